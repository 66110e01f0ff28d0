// SPDX-License-Identifier: Apache-2.0
// The warnings of one condition (of an entity or of a relation), judged from
// what the document holds for it once decoded: a pure function, so any
// gathering of a condition can feed it. A condition that takes part in the
// query text (of a returned entity) is told what its text is; one that takes
// no part (of a relation, or of an entity no entry of the return list names)
// only what its words are, never a claim about text that is not written;
// nor is one of a document that fails to convert (no text is written).
// Every claim of a written form ends its message, as "it is written as X"
// with X the condition's text as the query holds it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "aqlgen/queries.hpp"

namespace aqlgen::aql {

// What decoding left in one field of the condition.
struct DecodedText {
    bool present = false;    // a string set it: the last string named it
    std::string text;        // its decoded text
    std::size_t at = 0;      // offset of that string's opening quote
    bool null = false;       // no string named it, a null did
    bool otherKind = false;  // no string named it, a value of another kind did (an error)
    std::size_t nullAt = 0;  // offset of the last null that named it
};

struct DecodedCondition {
    std::size_t brace = 0;  // the condition's first opening brace, or the null that made it
    bool cutShort = false;  // closed early before a syntax error: judge nothing it lacks
    bool returned = false;  // it takes part in the query text: its entity is returned
    bool written = false;   // ... and the document converts, so the text is written
    // The variable it is written over: x (an entity's block or a relation's
    // start), v (a relation's end vertex), or p: over every edge of a path.
    std::string_view over = "x";
    DecodedText attribute, value, dataType, matchType;
};

// A text of the document as a message quotes it: a JSON string, cut after
// 60 characters with … before its closing quote (the warning's place tells
// where it stands whole). Hints and written forms are never cut.
std::string shownQuoted(std::string_view text);

// Appends the condition's warnings to out, in document order of their
// places. boundValues: the values go out as bind parameters, read by JSON
// readers that may hold numbers as doubles.
void conditionWarnings(const DecodedCondition& decoded, bool boundValues, std::vector<Warning>& out);

// Whether the generation writes the condition: its value has a written form
// under the operator its words choose (else the conversion fails).
bool hasWrittenForm(const DecodedCondition& decoded);

// A condition whose Attribute and Value strings set, each text as written
// (no escapes), and whose DataType and MatchType are absent or set so too.
struct PlainCondition {
    std::string_view attribute, value, dataType, matchType;
    bool dataTypeSet = false;
    bool matchTypeSet = false;
};

// Whether conditionWarnings surely finds nothing in it wherever it stands
// (returned or not, written or not, over any variable, its object read to
// its end) and it has a written form: the common case, told in a few
// comparisons while its bytes are at hand, so that only the others are
// decoded and judged in full. False is no verdict. A new judge of
// conditionWarnings is taught here too, or its warning is never given.
bool surelyQuiet(const PlainCondition& condition, bool boundValues) noexcept;

// A member named twice in one condition object: the warning at the one
// decoding drops (the earlier string, or a later null, which leaves the field
// as it is).
Warning memberNamedTwice(std::string_view field, std::size_t droppedAt, bool droppedIsNull);

}  // namespace aqlgen::aql
