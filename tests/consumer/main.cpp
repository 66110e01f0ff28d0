// SPDX-License-Identifier: Apache-2.0
// Converts the document given as the first argument and prints its query,
// or the error with its line and column, as a service built on the library
// would.
#include <aqlgen/aql.hpp>
#include <aqlgen/locate.hpp>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DOCUMENT\n", argv[0]);
        return 2;
    }
    const std::string_view document = argv[1];
    const aqlgen::aql::Result<std::string> query = aqlgen::aql::GenerateAQL(document);
    if (!query) {
        const aqlgen::aql::Error& error = query.error();
        const aqlgen::aql::Position at = aqlgen::aql::Locate(document, error.offset);
        std::printf("%zu:%zu: error %d: %s\n", at.line, at.column, static_cast<int>(error.code), error.message.c_str());
        return 1;
    }
    std::printf("%s\n", query.value().c_str());
    return 0;
}
