// SPDX-License-Identifier: Apache-2.0
// The calls that read a document once for all they give: Convert (output and
// warnings), DocumentWarnings, and the relations' forms of GenerateQueries
// and GenerateBoundQueries. Each reads the document into a workspace
// (warnings.hpp: one walk keeps the index and its marks, the relations where
// asked for, and gathers the warnings where asked for), rules out every
// failure of its output in writing order, and only then writes.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "aql/conversion.hpp"
#include "aql/prepared_query.hpp"
#include "aql/query_driver.hpp"
#include "aql/warnings.hpp"
#include "aql/workspace.hpp"
#include "aqlgen/convert.hpp"
#include "aqlgen/queries.hpp"

namespace aqlgen::aql {

namespace {

using State = PreparedQuery::State;

// Whether a warning of this code, at an error's own place, tells of the
// fault the error reports (so that only the error is shown): a value with
// no written form, and the relations' Types, indices, depths and directions. Other warnings
// there tell of something else (a condition's brace is the place of each of
// its unset fields).
bool restates(WarningCode warning, ErrorCode error) noexcept {
    switch (error) {
        case ErrorCode::InvalidValue:
            return warning == WarningCode::NoValue || warning == WarningCode::BareValueOfOtherKind ||
                   warning == WarningCode::InvalidValue;
        case ErrorCode::RelationIndexOutOfRange:
            return warning == WarningCode::RelationIndexOutOfRange;
        case ErrorCode::RelationEntityOutOfRange:
            return warning == WarningCode::EntityIndexOutOfRange;
        case ErrorCode::EmptyEdgeCollection:
            return warning == WarningCode::EmptyType;
        case ErrorCode::NegativeDepth:
            return warning == WarningCode::NegativeDepth;
        case ErrorCode::DepthMinAboveMax:
            return warning == WarningCode::DepthMinAboveMax;
        case ErrorCode::InvalidDirection:
            return warning == WarningCode::InvalidDirection;
        default:
            return false;
    }
}

struct Checked {
    std::unique_ptr<State> state;
    Status status;
    GatheredWarnings warnings;
};

// The document read once and its output checked; judge: the warnings'
// options, or nullptr for none; held: the caller holds the state after the
// call. A warning that restates the error is left out.
Checked check(std::string_view document, bool relations, const WarningOptions* judge, bool held = false) {
    auto state = std::make_unique<State>(document, relations, held);
    JudgedRead read = readAndJudge(document, *state->workspace, state->relations, judge);
    Status status = read.status ? checkOutput(*state) : std::move(read.status);
    if (!status) {
        const Error& error = status.error();
        read.warnings.eraseIf([&](std::size_t /*index*/, const GatheredWarning& warning) {
            return warning.offset == error.offset && restates(warning.code(), error.code);
        });
    }
    return {std::move(state), std::move(status), std::move(read.warnings)};
}

// Each entry's query, then the relations' where they are written, as texts
// or in bound form (Sink EntrySink or BoundSink); of a checked document.
template <class Sink>
typename Sink::Result entryQueries(State& state) {
    return state.withBlocks([](const auto& entries, auto& blocks) {
        Sink sink;
        writeEntries(entries, blocks, sink);
        return sink.take();
    });
}

template <class Sink>
Result<typename Sink::Result> relationForm(std::string_view document) {
    Checked checked = check(document, true, nullptr);
    if (!checked.status) {
        return unexpected(std::move(checked.status).error());
    }
    return entryQueries<Sink>(*checked.state);
}

}  // namespace

namespace {

// The output of a checked document in the form asked for.
Result<ConvertedOutput> output(Checked& checked, OutputForm form) {
    if (!checked.status) {
        return unexpected(std::move(checked.status).error());
    }
    ConvertedOutput output;
    switch (form) {
        case OutputForm::Text:
            output.query.emplace(std::move(checked.state));
            break;
        case OutputForm::Queries:
            output.queries = entryQueries<EntrySink>(*checked.state);
            break;
        case OutputForm::BoundQueries:
            output.boundQueries = entryQueries<BoundSink>(*checked.state);
            break;
    }
    return output;
}

Checked checkConversion(std::string_view document, ConvertOptions options) {
    const WarningOptions judge{.boundValues = options.form == OutputForm::BoundQueries, .relations = options.relations};
    return check(document, options.relations, &judge, options.form == OutputForm::Text);
}

}  // namespace

Conversion Convert(std::string_view document, ConvertOptions options) {
    Checked checked = checkConversion(document, options);
    std::vector<Warning> warnings = checked.warnings.take();
    checked.warnings = {};
    return {output(checked, options.form), std::move(warnings)};
}

Result<ConvertedOutput> Convert(std::string_view document, ConvertOptions options, WarningSink& sink) {
    Checked checked = checkConversion(document, options);
    checked.warnings.handTo(sink);
    checked.warnings = {};  // what they were judged on let go before the output is made
    return output(checked, options.form);
}

std::vector<Warning> DocumentWarnings(std::string_view document, WarningOptions options) {
    return check(document, options.relations, &options).warnings.take();
}

Result<std::vector<std::string>> queriesWithRelations(std::string_view document) {
    return relationForm<EntrySink>(document);
}

Result<BoundQueries> boundQueriesWithRelations(std::string_view document) {
    return relationForm<BoundSink>(document);
}

}  // namespace aqlgen::aql
