// SPDX-License-Identifier: Apache-2.0
// One call for everything a front end shows of a document: its output in the
// form asked for and its warnings, from one read of the document.
//
//   aqlgen::aql::Conversion done = aqlgen::aql::Convert(document, {.form = aqlgen::aql::OutputForm::Queries});
//   for (const aqlgen::aql::Warning& warning : done.warnings) {
//       show(warning);                    // the same list DocumentWarnings gives
//   }
//   if (done.output) {
//       send(done.output->queries);
//   } else {
//       show(done.output.error());        // as GenerateQueries would fail
//   }
//
// The output is byte for byte what GenerateAQL, GenerateQueries and
// GenerateBoundQueries give (with QueryOptions::relations as asked); the
// warnings are DocumentWarnings' for the same options. No warning restates
// the error: where the error tells of a value (one with no written form, a
// relation's index or depth), the warning of the same fault is left out.
// Convert with a WarningSink hands the same warnings over one at a time, in
// the same order, before it returns the same output: a caller that writes
// them as they come never holds them all.
//
// PrepareQuery is what the program calls: the document checked, every failure of
// its text ruled out, and the text written later straight to a descriptor,
// never held whole. A PreparedQuery reads the document's bytes when it writes,
// so they must outlive it; it holds memory of its own (the document's index),
// so any thread may write it or end it. No state between calls that a caller
// could see; std::bad_alloc may propagate, nothing else.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "aqlgen/queries.hpp"
#include "aqlgen/result.hpp"

namespace aqlgen::aql {

// The query text of a checked document, written when asked for.
class PreparedQuery {
public:
    struct State;  // the document's index and the workspace it was read into

    explicit PreparedQuery(std::unique_ptr<State> state) noexcept;
    PreparedQuery(PreparedQuery&&) noexcept;
    PreparedQuery& operator=(PreparedQuery&&) noexcept;
    PreparedQuery(const PreparedQuery&) = delete;
    PreparedQuery& operator=(const PreparedQuery&) = delete;
    ~PreparedQuery();

    // The whole text, in one string of exactly its length.
    std::string text();

    // The text written to fd in pieces of a fixed size, then after: 0, or the
    // errno of the write that fd refused (what went before it stays written).
    int write(int fd, std::string_view after = {});

private:
    std::unique_ptr<State> state_;
};

// The query text of document with every failure ruled out, or the first
// failure, as GenerateAQL has it. No warnings are judged.
Result<PreparedQuery> PrepareQuery(std::string_view document);

enum class OutputForm : unsigned char {
    Text,          // the query text (GenerateAQL), prepared
    Queries,       // one query per entry (GenerateQueries)
    BoundQueries,  // the same in bound form (GenerateBoundQueries)
};

struct ConvertOptions {
    OutputForm form = OutputForm::Text;
    // The relations' queries after the entities' (QueryOptions::relations);
    // the warnings are judged as WarningOptions::relations says.
    bool relations = false;
};

// The output in its form; only the member of the form asked for is filled.
struct ConvertedOutput {
    std::optional<PreparedQuery> query;  // the text; with relations, their queries follow, each led in as a block is
    std::vector<std::string> queries;
    BoundQueries boundQueries;
};

struct Conversion {
    Result<ConvertedOutput> output;
    // In document order; with an error, those that go with it (DocumentWarnings).
    std::vector<Warning> warnings;
};

Conversion Convert(std::string_view document, ConvertOptions options = {});

// Convert with each warning handed to sink, in the same order, before the
// output is returned: the same warnings and the same output, without holding
// the warnings' messages all at once. While the document is judged a warning
// costs a few dozen bytes, its message made only as it is handed over (for
// the program, which writes millions of them for a document of millions of
// empty records).
Result<ConvertedOutput> Convert(std::string_view document, ConvertOptions options, WarningSink& sink);

}  // namespace aqlgen::aql
