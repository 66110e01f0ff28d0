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

// Texts up to this length are written once, checked as they go, into the
// workspace and copied out; longer ones are measured first and written
// into a string of their exact length, so that no text is held twice.
constexpr std::size_t kCheckedTextLimit = std::size_t{256} * 1024;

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

namespace {

// Indexes the document into workspace (bound to it) and, for a small one,
// writes its whole text there (workspace.text), each failure found as the
// text is written; whole is false when the document or its text was too
// large for that, and nothing failed so far.
Status writeCheckedText(std::string_view document, Workspace& workspace, bool& whole) {
    whole = false;
    const bool large = document.size() > kCheckedDocumentLimit;
    if (Status status = indexDocument(document, workspace.index, large); !status) {
        return status;
    }
    if (large) {
        return {};
    }
    return createCheckedQuery(workspace.text, IndexedReturnList(document, workspace.index), workspace.entities,
                              workspace.places, kCheckedTextLimit, whole);
}

}  // namespace

Result<std::string> GenerateAQL(std::string_view jsonMsg) {
    WorkspaceLease workspace(jsonMsg);
    if (Status status; jsonMsg.size() <= kCheckedDocumentLimit && writeDuringWalk(jsonMsg, *workspace, false, status)) {
        if (!status) {
            return unexpected(std::move(status).error());
        }
        return workspace->writer.query(IndexedReturnList(jsonMsg, workspace->index));
    }
    bool whole = false;
    if (Status status = writeCheckedText(jsonMsg, *workspace, whole); !status) {
        return unexpected(std::move(status).error());
    }
    if (whole) {
        return std::string(workspace->text.view());
    }
    workspace->text.release();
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
