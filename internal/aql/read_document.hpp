// SPDX-License-Identifier: Apache-2.0
// How a document becomes its result, whatever its size: one walk of the
// reader fills the entity model (entity_model.hpp), each condition judged
// as it is read; the driver (query_driver.hpp) then rules out every failure
// from the model's verdicts, and only then has each block written from the
// records into a sink, so a failure costs nothing in proportion to the text
// (the program's text is never held; a text returned whole is held at most
// up to 256 KiB beside its result).
#pragma once

#include <string_view>
#include <utility>

#include "aql/model_blocks.hpp"
#include "aql/query_driver.hpp"
#include "aql/workspace.hpp"
#include "support/status.hpp"

namespace aqlgen::aql {

// Reads the document into the workspace's model: the document's failure, or none.
Status readDocument(std::string_view document, Workspace& workspace);

// The document's result in a sink of type Sink (query_driver.hpp), or its
// first failure.
template <class Sink>
Result<typename Sink::Result> generateInto(std::string_view document) {
    WorkspaceLease workspace(document);
    if (Status status = readDocument(document, *workspace); !status) {
        return unexpected(std::move(status).error());
    }
    const IndexedReturnList entries(document, workspace->model);
    ModelBlocks blocks = workspace->blocks();
    return generate<Sink>(entries, blocks);
}

}  // namespace aqlgen::aql
