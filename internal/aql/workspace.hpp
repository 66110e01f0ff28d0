// SPDX-License-Identifier: Apache-2.0
// What one conversion needs beside the document: the index the reader
// fills, the reader of entities off its tape, the walk's writer and the
// buffers its blocks and values are written to. Each thread keeps one and lends it to one call
// at a time, so that calls on documents of server size reuse its memory and
// allocate nothing here after the first; after a larger document it is let
// go, so that no thread holds more than a small document's worth between
// calls.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "aql/bound_forms.hpp"
#include "aql/document_index.hpp"
#include "aql/indexed_entities.hpp"
#include "aql/query_text.hpp"
#include "aql/text_writer.hpp"
#include "aql/walk_writer.hpp"

namespace aqlgen::aql {

// Documents up to this size have their text written as the walk reads
// them (walk_writer.hpp), each failure found as it is written; larger ones
// are checked whole before the first byte, so that a failure costs nothing
// in proportion to the text and no text is held twice.
inline constexpr std::size_t kCheckedDocumentLimit = std::size_t{64} * 1024;

struct Workspace {
    Workspace() noexcept : entities({}, index) {}

    // Ready for document: empty, and reading from it.
    void bind(std::string_view document) noexcept {
        index.reset(true);
        entities.bind(document, index);
        text.clear();
        filter.clear();
        values.clear();
        parameters.clear();
        documentBytes = document.size();
    }

    DocumentIndex index;
    IndexedEntities entities;
    TextBuffer text;    // the blocks: of the walk's writer, or of one entry
    WalkWriter writer;  // a small document's text as the walk reads it
    TextBuffer filter;  // the writer's FILTER line of the entity being read
    TextBuffer values;  // the bound form's values, one after the other
    std::vector<ParameterMark> parameters;
    std::size_t documentBytes = 0;
};

// Reads a small document and writes its text with the workspace's writer
// as the walk goes (in the bound form with bound); false when the
// document's shape is left to the road through the tape, and the workspace
// is then ready for that road; else status tells whether the walk failed.
inline bool writeDuringWalk(std::string_view document, Workspace& workspace, bool bound, Status& status) {
    const WalkWriter::BoundParts parts{workspace.values, workspace.parameters};
    workspace.writer.bind(document, workspace.text, workspace.filter, bound ? &parts : nullptr);
    workspace.index.write(&workspace.writer);
    status = indexDocument(document, workspace.index, false);
    workspace.index.write(nullptr);
    if (status && workspace.writer.odd()) {
        workspace.index.reset(true);
        workspace.text.clear();
        workspace.values.clear();
        workspace.parameters.clear();
        return false;
    }
    return true;
}

// The thread's workspace while it is free, else one of the lease's own;
// bound to the document. A lease of the thread's workspace is ended on the
// thread that took it, before that thread ends.
class WorkspaceLease {
public:
    explicit WorkspaceLease(std::string_view document);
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
