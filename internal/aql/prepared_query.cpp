// SPDX-License-Identifier: Apache-2.0
// The program's text (aqlgen/convert.hpp): PrepareQuery checks a document
// and rules out every failure of its text; the PreparedQuery writes the text
// to a descriptor in pieces of a fixed size, or into one string. A unit of
// its own, so that a program that writes prepared queries links only the
// reader they need (the one that fills the model, read_document.cpp).
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "aql/prepared_query.hpp"
#include "aql/query_driver.hpp"
#include "aql/read_document.hpp"
#include "aql/relation_queries.hpp"
#include "aqlgen/convert.hpp"
#include "support/output.hpp"
#include "support/status.hpp"

namespace aqlgen::aql {

Status checkOutput(PreparedQuery::State& state) {
    ModelBlocks blocks = state.workspace->blocks();
    if (Status status = checkEntries(state.entries(), blocks); !status) {
        return status;
    }
    if (state.writesRelations()) {
        return checkRelations(state.relations, state.workspace->entities);
    }
    return {};
}

namespace {

// After the entities' blocks, the relations' queries where the state writes
// them, each led in as a block is.
template <class Out>
void appendRelations(PreparedQuery::State& state, Out& out) {
    if (!state.writesRelations()) {
        return;
    }
    std::vector<std::string> relations;
    appendRelationQueries(state.relations, state.workspace->entities, relations);
    for (const std::string& query : relations) {
        out.append(kBlockLeadIn);
        out.append(query);
    }
}

}  // namespace

PreparedQuery::PreparedQuery(std::unique_ptr<PreparedQuery::State> state) noexcept : state_(std::move(state)) {}
PreparedQuery::PreparedQuery(PreparedQuery&&) noexcept = default;
PreparedQuery& PreparedQuery::operator=(PreparedQuery&&) noexcept = default;
PreparedQuery::~PreparedQuery() = default;

std::string PreparedQuery::text() {
    ModelBlocks blocks = state_->workspace->blocks();
    TextSink sink;
    writeEntries(state_->entries(), blocks, sink);
    std::string text = sink.take();
    appendRelations(*state_, text);
    return text;
}

int PreparedQuery::write(int fd, std::string_view after) {
    const auto out = std::make_unique<OutputBuffer>(fd);
    ModelBlocks blocks = state_->workspace->blocks();
    StreamSink<OutputBuffer> sink(*out);
    writeEntries(state_->entries(), blocks, sink);
    appendRelations(*state_, *out);
    out->append(after);
    return out->finish() ? 0 : out->error();
}

Result<PreparedQuery> PrepareQuery(std::string_view document) {
    auto state = std::make_unique<PreparedQuery::State>(document, false, true);
    if (Status status = readDocument(document, *state->workspace); !status) {
        return unexpected(std::move(status).error());
    }
    if (Status status = checkOutput(*state); !status) {
        return unexpected(std::move(status).error());
    }
    return PreparedQuery(std::move(state));
}

}  // namespace aqlgen::aql
