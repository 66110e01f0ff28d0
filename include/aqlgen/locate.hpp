// Where a byte offset of a document stands, as a person counts: lines and
// columns from 1. Pairs with Error::offset:
//
//   aqlgen::aql::Position at = aqlgen::aql::Locate(document, error.offset);
//   std::fprintf(stderr, "%s:%zu:%zu: error: %s\n", name, at.line, at.column, error.message.c_str());
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "aqlgen/result.hpp"

namespace aqlgen::aql {

struct Position {
    std::size_t line = 1;
    std::size_t column = 1;
};

// line: one more than the line feeds before offset. column: one more than the
// characters between the line's start and offset, where a well-formed UTF-8
// sequence is one character and every other byte is one. An offset beyond the
// document counts as its end.
Position Locate(std::string_view document, std::size_t offset) noexcept;

}  // namespace aqlgen::aql
