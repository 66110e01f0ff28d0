// SPDX-License-Identifier: Apache-2.0
// One query per entry, as text and in bound form.
#include "aqlgen/queries.hpp"

#include "aql/conversion.hpp"
#include "aql/query_driver.hpp"
#include "aql/read_document.hpp"

namespace aqlgen::aql {

Result<std::vector<std::string>> GenerateQueries(std::string_view document) {
    // EntrySink copies each block into its own string, because the view from the source's text(i)
    // lasts only until the next call.
    return generateInto<EntrySink>(document);
}

Result<BoundQueries> GenerateBoundQueries(std::string_view document) {
    // BoundSink gathers the entries' bound forms in one builder, so the result is a single
    // BoundQueries.
    return generateInto<BoundSink>(document);
}

Result<std::vector<std::string>> GenerateQueries(std::string_view document, QueryOptions options) {
    // With relations off, this is exactly the overload without options.
    return options.relations ? queriesWithRelations(document) : GenerateQueries(document);
}

Result<BoundQueries> GenerateBoundQueries(std::string_view document, QueryOptions options) {
    return options.relations ? boundQueriesWithRelations(document) : GenerateBoundQueries(document);
}

}  // namespace aqlgen::aql
