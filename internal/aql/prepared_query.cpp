// SPDX-License-Identifier: Apache-2.0
// The program's text (aqlgen/convert.hpp): PrepareQuery checks a document
// and rules out every failure of its text; the PreparedQuery writes the text
// to a descriptor in pieces of a fixed size, or into one string. A unit of
// its own, so that a program that writes prepared queries links only the
// reader they need (the one that fills the model, read_document.cpp).
#include <memory>
#include <string>
#include <utility>

#include "aql/prepared_query.hpp"
#include "aql/query_driver.hpp"
#include "aql/read_document.hpp"
#include "aqlgen/convert.hpp"
#include "support/output.hpp"
#include "support/status.hpp"

namespace aqlgen::aql {

Status checkOutput(PreparedQuery::State& state) {
    return state.withBlocks([](const auto& entries, auto& blocks) { return checkEntries(entries, blocks); });
}

PreparedQuery::PreparedQuery(std::unique_ptr<PreparedQuery::State> state) noexcept : state_(std::move(state)) {}
PreparedQuery::PreparedQuery(PreparedQuery&&) noexcept = default;
PreparedQuery& PreparedQuery::operator=(PreparedQuery&&) noexcept = default;
PreparedQuery::~PreparedQuery() = default;

std::string PreparedQuery::text() {
    return state_->withBlocks([](const auto& entries, auto& blocks) {
        TextSink sink;
        writeEntries(entries, blocks, sink);
        return sink.take();
    });
}

int PreparedQuery::write(int fd, std::string_view after) {
    const auto out = std::make_unique<OutputBuffer>(fd);
    state_->withBlocks([&](const auto& entries, auto& blocks) {
        StreamSink<OutputBuffer> sink(*out);
        writeEntries(entries, blocks, sink);
    });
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
