// SPDX-License-Identifier: Apache-2.0
// What one conversion needs beside the document: the entity model the
// reader fills, its reader, and the buffers blocks and values are written
// to. Each thread keeps one and lends it to one call at a time, so that
// calls on documents of server size reuse its memory and allocate nothing
// here after the first; after a larger document it is let go, so that no
// thread holds more than a small document's worth between calls.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "aql/bound_forms.hpp"
#include "aql/entity_model.hpp"
#include "aql/model_blocks.hpp"
#include "aql/query_driver.hpp"
#include "aql/text_writer.hpp"

namespace aqlgen::aql {

struct Workspace {
    Workspace() noexcept : entities(model) {}

    // Ready for document: empty, and reading from it.
    void bind(std::string_view document) noexcept {
        model.bind(document);
        text.clear();
        values.clear();
        parameters.clear();
        documentBytes = document.size();
    }

    // The blocks of a document read into the model.
    ModelBlocks blocks() noexcept { return {entities, text, values, parameters, marks}; }

    EntityModel model;
    KeptEntities entities;  // the model read back
    TextBuffer text;        // one entry's block, or the text before it is copied out
    TextBuffer values;      // the bound form's values, one after the other
    std::vector<ParameterMark> parameters;
    BlockMarks marks;  // the entities' checks and first blocks while a text is written
    std::size_t documentBytes = 0;
};

// The thread's workspace while it is free, else one of the lease's own;
// bound to the document. A lease of the thread's workspace is ended on the
// thread that took it, before that thread ends; one that a caller may hold
// beyond the call is made with Own.
class WorkspaceLease {
public:
    explicit WorkspaceLease(std::string_view document);
    // A workspace of the lease's own, whatever the thread's: for what a
    // caller holds and may end on another thread.
    struct Own {};
    WorkspaceLease(std::string_view document, Own /*own*/);
    WorkspaceLease(WorkspaceLease&& other) noexcept
        : workspace_(std::exchange(other.workspace_, nullptr)), own_(std::move(other.own_)) {}
    WorkspaceLease& operator=(WorkspaceLease&&) = delete;
    WorkspaceLease(const WorkspaceLease&) = delete;
    WorkspaceLease& operator=(const WorkspaceLease&) = delete;
    ~WorkspaceLease();

    Workspace& operator*() const noexcept { return *workspace_; }
    Workspace* operator->() const noexcept { return workspace_; }

private:
    Workspace* workspace_;
    std::unique_ptr<Workspace> own_;  // when the thread's was lent already
};

}  // namespace aqlgen::aql
