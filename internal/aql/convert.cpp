// SPDX-License-Identifier: Apache-2.0
#include <unistd.h>

#include "aql/query.hpp"
#include "aql/query_text.hpp"
#include "support/status.hpp"

namespace aqlgen::aql {

namespace {

// The converter writes a failure once, as one line on standard output. The
// run fails either way, so a refused write of that line changes nothing the
// caller could act on.
void writeErrorLine(const Error& error) {
    (void)writeAll(STDOUT_FILENO, {error.message, "\n"});
}

}  // namespace

void Query::write(OutputBuffer& out) {
    createAllNodesQuery(out, IndexedReturnList(document_, workspace_->index), workspace_->entities);
}

Result<Query> prepareQuery(std::string_view jsonMsg) {
    WorkspaceLease workspace(jsonMsg);
    if (Status status = indexDocument(jsonMsg, workspace->index, true); !status) {
        return unexpected(std::move(status).error());
    }
    if (Status status = checkQuery(IndexedReturnList(jsonMsg, workspace->index), workspace->entities); !status) {
        return unexpected(std::move(status).error());
    }
    return Query(jsonMsg, std::move(workspace));
}

Result<Query> convertJSONToQuery(std::string_view jsonMsg) {
    Result<Query> query = prepareQuery(jsonMsg);
    if (!query) {
        writeErrorLine(query.error());
    }
    return query;
}

Result<std::string> GenerateAQL(std::string_view jsonMsg) {
    WorkspaceLease workspace(jsonMsg);
    if (Status status; jsonMsg.size() <= kCheckedDocumentLimit && writeDuringWalk(jsonMsg, *workspace, false, status)) {
        if (!status) {
            return unexpected(std::move(status).error());
        }
        return workspace->writer.query(IndexedReturnList(jsonMsg, workspace->index));
    }
    // Larger documents, and small ones of a shape the walk's writer leaves
    // to the tape: checked whole, then measured and written.
    if (Status status = indexDocument(jsonMsg, workspace->index, true); !status) {
        return unexpected(std::move(status).error());
    }
    const IndexedReturnList returned(jsonMsg, workspace->index);
    if (Status status = checkQuery(returned, workspace->entities); !status) {
        return unexpected(std::move(status).error());
    }
    return queryString(returned, workspace->entities);
}

Result<std::string> ConvertJSONToAQL(std::string_view jsonMsg) {
    Result<std::string> result = GenerateAQL(jsonMsg);
    if (!result) {
        writeErrorLine(result.error());
    }
    return result;
}

}  // namespace aqlgen::aql
