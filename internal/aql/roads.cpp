// SPDX-License-Identifier: Apache-2.0
#include "aql/roads.hpp"

#include "aql/records.hpp"
#include "json/consumer.hpp"
#include "json/reader.hpp"

namespace aqlgen::aql {

namespace {

// Reads the document with the walk's writer beside the return list's index.
Status readOnWalk(std::string_view document, Workspace& workspace, Form form) {
    workspace.writer.bind({workspace.text, workspace.filter, workspace.values, workspace.parameters}, form);
    // readOnTape fills this same object as a DocumentIndex; through this reference the walk drives
    // only its ReturnIndex part.
    ReturnIndex& returns = workspace.index;
    json::Tee<ReturnIndex, WalkWriter> consumer(returns, workspace.writer);
    return json::Reader<json::Tee<ReturnIndex, WalkWriter>>(document, consumer).read<parsedJSON>();
}

}  // namespace

// A document longer than kWalkDocumentLimit, or one the writer declines, goes to the tape; a
// failed walk is returned without a second try. The first read relies on the caller having bound
// the workspace.
Result<Road> readDocument(std::string_view document, Workspace& workspace, Form form) {
    if (document.size() <= kWalkDocumentLimit) {
        if (Status status = readOnWalk(document, workspace, form); !status) {
            return unexpected(std::move(status).error());
        }
        if (!workspace.writer.leavesToTape()) {
            return Road::Walk;
        }
        // The walk has already filled the index that readOnTape fills again, so the workspace is
        // bound anew.
        workspace.bind(document);
    }
    if (Status status = readOnTape(document, workspace); !status) {
        return unexpected(std::move(status).error());
    }
    return Road::Tape;
}

}  // namespace aqlgen::aql
