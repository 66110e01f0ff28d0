// SPDX-License-Identifier: Apache-2.0
// The calls that read a document once for all they give: Convert (output and
// warnings), DocumentWarnings, the relations' forms of GenerateQueries and
// GenerateBoundQueries, and PrepareQuery, the program's. Each reads the
// document into a workspace (warnings.hpp: one walk keeps the index, the
// vouch, the relations where asked for, and gathers the warnings where
// asked for), rules out every failure of its output in writing order, and
// only then writes.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "aql/query_driver.hpp"
#include "aql/relation_index.hpp"
#include "aql/relation_queries.hpp"
#include "aql/roads.hpp"
#include "aql/warnings.hpp"
#include "aql/workspace.hpp"
#include "aqlgen/convert.hpp"
#include "aqlgen/queries.hpp"
#include "support/output.hpp"

namespace aqlgen::aql {

struct PreparedQuery::State {
    State(std::string_view text, bool withRelations) : document(text), workspace(text), relations(withRelations) {}

    [[nodiscard]] bool writesRelations() const noexcept { return relations.keeps(); }
    [[nodiscard]] IndexedReturnList entries() const noexcept { return {document, workspace->index}; }

    std::string_view document;
    WorkspaceLease workspace;
    RelationIndex relations;
};

namespace {

using State = PreparedQuery::State;

// The first failure of a read document's output: its entries', then, where
// they are written, its relations' queries'.
Status checkOutput(State& state) {
    TapeBlocks blocks = state.workspace->tapeBlocks();
    if (Status status = checkEntries(state.entries(), blocks); !status) {
        return status;
    }
    if (state.writesRelations()) {
        return checkRelations(state.relations, state.workspace->entities);
    }
    return {};
}

// Whether a warning of this code, at an error's own place, tells of the
// fault the error reports (so that only the error is shown): a value with
// no written form, and the relations' indices and depths. Other warnings
// there tell of something else (a condition's brace is the place of each of
// its unset fields).
bool restates(WarningCode warning, ErrorCode error) noexcept {
    switch (error) {
        case ErrorCode::InvalidValue:
            return warning == WarningCode::NoValue || warning == WarningCode::BareValueOfOtherKind;
        case ErrorCode::RelationIndexOutOfRange:
            return warning == WarningCode::RelationIndexOutOfRange;
        case ErrorCode::RelationEntityOutOfRange:
            return warning == WarningCode::EntityIndexOutOfRange;
        case ErrorCode::DepthMinAboveMax:
            return warning == WarningCode::DepthMinAboveMax;
        default:
            return false;
    }
}

struct Checked {
    std::unique_ptr<State> state;
    Status status;
    std::vector<Warning> warnings;
};

// The document read once and its output checked; judge: the warnings'
// options, or nullptr for none. A warning that restates the error is left
// out.
Checked check(std::string_view document, bool relations, const WarningOptions* judge) {
    auto state = std::make_unique<State>(document, relations);
    JudgedRead read = readAndJudge(document, *state->workspace, state->relations, judge);
    Status status = read.status ? checkOutput(*state) : std::move(read.status);
    if (!status) {
        const Error& error = status.error();
        std::erase_if(read.warnings, [&](const Warning& warning) {
            return warning.offset == error.offset && restates(warning.code, error.code);
        });
    }
    return {std::move(state), std::move(status), std::move(read.warnings)};
}

// Each entry's query, then the relations' where they are written, in the
// form of Block (std::string or BoundQuery); of a checked document.
template <class Block>
std::vector<Block> entryQueries(State& state) {
    TapeBlocks blocks = state.workspace->tapeBlocks();
    EntrySink<Block> sink;
    writeEntries(state.entries(), blocks, sink);
    std::vector<Block> queries = sink.take();
    if (state.writesRelations()) {
        appendRelationQueries(state.relations, state.workspace->entities, queries);
    }
    return queries;
}

template <class Block>
Result<std::vector<Block>> queriesWithRelations(std::string_view document) {
    Checked checked = check(document, true, nullptr);
    if (!checked.status) {
        return unexpected(std::move(checked.status).error());
    }
    return entryQueries<Block>(*checked.state);
}

}  // namespace

PreparedQuery::PreparedQuery(std::unique_ptr<State> state) noexcept : state_(std::move(state)) {}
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
    auto state = std::make_unique<State>(document, false);
    if (Status status = readOnTape(document, *state->workspace); !status) {
        return unexpected(std::move(status).error());
    }
    if (Status status = checkOutput(*state); !status) {
        return unexpected(std::move(status).error());
    }
    return PreparedQuery(std::move(state));
}

Conversion Convert(std::string_view document, ConvertOptions options) {
    const WarningOptions judge{.boundValues = options.form == OutputForm::BoundQueries, .relations = options.relations};
    Checked checked = check(document, options.relations, &judge);
    if (!checked.status) {
        return {unexpected(std::move(checked.status).error()), std::move(checked.warnings)};
    }
    ConvertedOutput output;
    switch (options.form) {
        case OutputForm::Text:
            output.text.emplace(std::move(checked.state));
            break;
        case OutputForm::Queries:
            output.queries = entryQueries<std::string>(*checked.state);
            break;
        case OutputForm::BoundQueries:
            output.boundQueries = entryQueries<BoundQuery>(*checked.state);
            break;
    }
    return {std::move(output), std::move(checked.warnings)};
}

std::vector<Warning> DocumentWarnings(std::string_view document, WarningOptions options) {
    return check(document, options.relations, &options).warnings;
}

Result<std::vector<std::string>> GenerateQueries(std::string_view document, QueryOptions options) {
    return options.relations ? queriesWithRelations<std::string>(document) : GenerateQueries(document);
}

Result<std::vector<BoundQuery>> GenerateBoundQueries(std::string_view document, QueryOptions options) {
    return options.relations ? queriesWithRelations<BoundQuery>(document) : GenerateBoundQueries(document);
}

}  // namespace aqlgen::aql
