// SPDX-License-Identifier: Apache-2.0
// Deterministic query description documents for the benchmarks, in three
// shapes, each grown to about a requested size.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace aqlgen::bench {

enum class Shape {
    ManyEntities,  // many entities with 3-5 constraints each, all returned
    LongStrings,   // few entities whose values are long strings with escapes and non-ASCII text
    SkippedNoise,  // mostly members that match no field, holding deeply nested values
};

std::string_view shapeName(Shape shape);

// A document of about targetBytes bytes (never less); the same bytes for the
// same arguments on every run.
std::string makeDocument(Shape shape, std::size_t targetBytes);

// A document as a server gets it from a client: entities of conditions
// each (realistic keys and values of every data type, some values with an
// escape or a two-byte character), all returned, and one relation.
std::string makeServerDocument(std::size_t entities, std::size_t conditions);

}  // namespace aqlgen::bench
