// SPDX-License-Identifier: Apache-2.0
// The warnings of one condition (of an entity or of a relation), judged from
// what a walk over the document saw of it: a pure function, so any walk can
// feed it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "aqlgen/queries.hpp"

namespace aqlgen::aql {

struct SeenText {          // the member that last set the field, as decoding fills it
    bool present = false;  // a member named the field with a string value
    std::string text;      // its decoded text
    std::size_t at = 0;    // offset of its opening quote
};

struct SeenCondition {
    std::size_t brace = 0;  // the condition object's opening brace
    bool cutShort = false;  // closed early before a syntax error: judge nothing it lacks
    SeenText attribute, value, dataType, matchType;
    bool valueMember = false;     // any member named Value at all (null included)
    std::size_t valueNullAt = 0;  // the last null a member named Value held; 0 when none did
};

// Appends the condition's warnings to out, in document order of their
// places. boundValues: the values go out as bind parameters, read by JSON
// readers that may hold numbers as doubles.
void conditionWarnings(const SeenCondition& seen, bool boundValues, std::vector<Warning>& out);

}  // namespace aqlgen::aql
