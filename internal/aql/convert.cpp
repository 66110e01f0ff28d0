// SPDX-License-Identifier: Apache-2.0
#include <unistd.h>

#include "aql/query.hpp"
#include "aql/query_driver.hpp"
#include "aql/roads.hpp"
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
    const IndexedReturnList entries(document_, workspace_->index);
    TapeBlocks blocks = workspace_->tapeBlocks();
    StreamSink<OutputBuffer> sink(out);
    writeEntries(entries, blocks, sink);
}

Result<Query> prepareQuery(std::string_view jsonMsg) {
    WorkspaceLease workspace(jsonMsg);
    if (Status status = readOnTape(jsonMsg, *workspace); !status) {
        return unexpected(std::move(status).error());
    }
    TapeBlocks blocks = workspace->tapeBlocks();
    if (Status status = checkEntries(IndexedReturnList(jsonMsg, workspace->index), blocks); !status) {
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
    return generateInto<TextSink>(jsonMsg, Form::Text);
}

Result<std::string> ConvertJSONToAQL(std::string_view jsonMsg) {
    Result<std::string> result = GenerateAQL(jsonMsg);
    if (!result) {
        writeErrorLine(result.error());
    }
    return result;
}

}  // namespace aqlgen::aql
