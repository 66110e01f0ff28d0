// SPDX-License-Identifier: Apache-2.0
// Where a byte offset of a document stands, as a person counts: lines and
// columns from 1. Pairs with Error::offset:
//
//   aqlgen::aql::Position at = aqlgen::aql::Locate(document, error.offset);
//   std::fprintf(stderr, "%s:%zu:%zu: error: %s\n", name, at.line, at.column, error.message.c_str());
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// Locate for many offsets in one pass over the document: element i is
// Locate(document, offsets[i]). Offsets may come in any order and repeat; in
// ascending order (as warnings come) the cost is linear in the document's
// length plus their number, else sorting them is added. For a program that
// reports many places of one document, where a Locate for each would read
// the document from its start each time.
std::vector<Position> LocateAll(std::string_view document, std::span<const std::size_t> offsets);

// Locate for offsets that come in ascending order (as warnings come), one
// at a time, in one pass over the document: for a program that writes each
// place as soon as it has it. at(offset) is Locate(document, offset) for an
// offset at or after the one before (beyond the end: the end); an earlier
// offset is read from the document's start again.
class Locator {
public:
    explicit Locator(std::string_view document) noexcept;
    Position at(std::size_t offset) noexcept;

private:
    std::string_view document_;
    std::size_t offset_ = 0;  // where the walk stands
    Position position_;       // ... and its line and column
};

// The length of the well-formed UTF-8 sequence at p (p < end), one for an
// ASCII byte, or 0 when none begins there: the rule by which Locate counts
// characters and the decoding replaces ill-formed bytes with U+FFFD.
std::size_t WellFormedLength(const unsigned char* p, const unsigned char* end) noexcept;

}  // namespace aqlgen::aql
