// SPDX-License-Identifier: Apache-2.0
// The text's calls: GenerateAQL and ConvertJSONToAQL, and the program's
// PrepareQuery, whose text is written to a descriptor in pieces.
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "aql/prepared_query.hpp"
#include "aql/query_driver.hpp"
#include "aql/relation_queries.hpp"
#include "aql/roads.hpp"
#include "aqlgen/aql.hpp"
#include "aqlgen/convert.hpp"
#include "support/output.hpp"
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

Status checkOutput(PreparedQuery::State& state) {
    TapeBlocks blocks = state.workspace->tapeBlocks();
    if (Status status = checkEntries(state.entries(), blocks); !status) {
        return status;
    }
    if (state.writesRelations()) {
        return checkRelations(state.relations, state.workspace->entities);
    }
    return {};
}

PreparedQuery::PreparedQuery(std::unique_ptr<PreparedQuery::State> state) noexcept : state_(std::move(state)) {}
PreparedQuery::PreparedQuery(PreparedQuery&&) noexcept = default;
PreparedQuery& PreparedQuery::operator=(PreparedQuery&&) noexcept = default;
PreparedQuery::~PreparedQuery() = default;

std::string PreparedQuery::text() {
    TapeBlocks blocks = state_->workspace->tapeBlocks();
    TextSink sink;
    writeEntries(state_->entries(), blocks, sink);
    std::string text = sink.take();
    if (state_->writesRelations()) {
        std::vector<std::string> relations;
        appendRelationQueries(state_->relations, state_->workspace->entities, relations);
        for (const std::string& query : relations) {
            text.append(kBlockLeadIn).append(query);
        }
    }
    return text;
}

int PreparedQuery::write(int fd, std::string_view after) {
    const auto out = std::make_unique<OutputBuffer>(fd);
    TapeBlocks blocks = state_->workspace->tapeBlocks();
    StreamSink<OutputBuffer> sink(*out);
    writeEntries(state_->entries(), blocks, sink);
    if (state_->writesRelations()) {
        std::vector<std::string> relations;
        appendRelationQueries(state_->relations, state_->workspace->entities, relations);
        for (const std::string& query : relations) {
            out->append(kBlockLeadIn);
            out->append(query);
        }
    }
    out->append(after);
    return out->finish() ? 0 : out->error();
}

Result<PreparedQuery> PrepareQuery(std::string_view document) {
    auto state = std::make_unique<PreparedQuery::State>(document, false);
    if (Status status = readOnTape(document, *state->workspace); !status) {
        return unexpected(std::move(status).error());
    }
    if (Status status = checkOutput(*state); !status) {
        return unexpected(std::move(status).error());
    }
    return PreparedQuery(std::move(state));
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
