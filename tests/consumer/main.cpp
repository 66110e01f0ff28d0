// SPDX-License-Identifier: Apache-2.0
// Converts the document given as the first argument and prints its query,
// or the error with its line and column, as a service built on the library
// would; with --bound first, each query in bound form, then a line of
// name=value for each of its bind variables.
#include <aqlgen/aql.hpp>
#include <aqlgen/locate.hpp>
#include <aqlgen/queries.hpp>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

int failed(std::string_view document, const aqlgen::aql::Error& error) {
    const aqlgen::aql::Position at = aqlgen::aql::Locate(document, error.offset);
    std::printf("%zu:%zu: error %d: %s\n", at.line, at.column, static_cast<int>(error.code), error.message.c_str());
    return 1;
}

int printBound(std::string_view document) {
    aqlgen::aql::Result<aqlgen::aql::BoundQueries> queries = aqlgen::aql::GenerateBoundQueries(document);
    if (!queries) {
        return failed(document, queries.error());
    }
    // Held beyond the call's result, as a service keeps them: the views move with the queries.
    const aqlgen::aql::BoundQueries held = std::move(*queries);
    for (const aqlgen::aql::BoundQueryView& query : held) {
        std::printf("%.*s\n", static_cast<int>(query.query.size()), query.query.data());
        for (const aqlgen::aql::BindVariableView& variable : query.bindVars) {
            std::printf("%.*s=%.*s\n", static_cast<int>(variable.name.size()), variable.name.data(),
                        static_cast<int>(variable.value.size()), variable.value.data());
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool bound = argc > 1 && std::strcmp(argv[1], "--bound") == 0;
    if (argc < (bound ? 3 : 2)) {
        std::fprintf(stderr, "usage: %s [--bound] DOCUMENT\n", argv[0]);
        return 2;
    }
    const std::string_view document = argv[bound ? 2 : 1];
    if (bound) {
        return printBound(document);
    }
    const aqlgen::aql::Result<std::string> query = aqlgen::aql::GenerateAQL(document);
    if (!query) {
        return failed(document, query.error());
    }
    std::printf("%s\n", query.value().c_str());
    return 0;
}
