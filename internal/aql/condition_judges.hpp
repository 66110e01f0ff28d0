// SPDX-License-Identifier: Apache-2.0
// The judges of one condition's warnings, each over one part of it (its
// words, its attribute path, its value), called in order by conditionWarnings
// (condition_warnings.cpp), and what they share: how a message shows query
// text and tells the condition's written form. Each appends what it finds to
// found.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "aql/comparison.hpp"
#include "aql/condition_warnings.hpp"
#include "aql/vocabulary.hpp"
#include "aqlgen/queries.hpp"

namespace aqlgen::aql::judges {

// did you mean "word"?
std::string didYouMean(std::string_view word);

// Query text shown inside a one-line message: each control character as
// the escape a JSON string would give it, every other byte as it is.
std::string shownOnOneLine(std::string_view text);

// Whether the value has a written form under comparison, by the one rule
// the generation refuses by.
bool writable(const DecodedCondition& decoded, const Comparison& comparison);

// x.<attribute> <op> <value>, as the query text holds the condition under
// comparison, shown on one line; a relation's over every edge of its path.
std::string writtenCondition(const DecodedCondition& decoded, const Comparison& comparison);

// "; it is written as x.a == 1" (lead, then the claim) for a condition of
// the query text whose value has a written form, else nothing.
std::string writtenTail(const DecodedCondition& decoded, std::string_view lead = "; ");

// The words (condition_words.cpp): a DataType near text or number or near
// no word; returns the DataType the condition most likely means, under which
// its MatchType is judged: one that selects == while it asks for another
// operator, negates, or is near no word.
std::string_view judgeDataType(const DecodedCondition& decoded, std::vector<Warning>& found);
void judgeMatchType(const DecodedCondition& decoded, Group group, std::vector<Warning>& found);

// The attribute path (condition_paths.cpp): missing, empty parts, blanks
// around a part, look-alike letters, the loop variable, brackets.
void judgeAttribute(const DecodedCondition& decoded, std::vector<Warning>& found);

// The value (condition_values.cpp), each where the value form makes it mean
// something: no value, a bare value of another kind, a pattern's wildcards,
// a pattern that matches every text or holds another language's wildcards,
// a placeholder text, a bound number a double cannot hold.
void judgeNoValue(const DecodedCondition& decoded, ValueForm form, std::vector<Warning>& found);
void judgeBareKind(const DecodedCondition& decoded, std::vector<Warning>& found);
void judgeLikePattern(const DecodedText& value, std::vector<Warning>& found);
void judgePatternMatchesAll(const DecodedCondition& decoded, std::vector<Warning>& found);
void judgePlaceholder(const DecodedCondition& decoded, std::vector<Warning>& found);
void judgeBoundNumber(const DecodedText& value, std::vector<Warning>& found);

// What a text value is when a serialiser wrote it for no value:
// JavaScript's undefined, NaN and [object Object], or null as text; empty
// for any other text. Inline: surelyQuiet asks it of every quiet value.
inline std::string_view placeholderReading(std::string_view text) noexcept {
    if (text.size() != 3 && text.size() != 4 && text.size() != 9 && text.size() != 15) {
        return {};  // by its length, no placeholder (most values)
    }
    if (text == "undefined") {
        return "what JavaScript writes for a missing value";
    }
    if (text == "null") {
        return "null as text";
    }
    if (text == "NaN") {
        return "what JavaScript writes for a number that failed";
    }
    if (text == "[object Object]") {
        return "what JavaScript writes for an object turned into text";
    }
    return {};
}

}  // namespace aqlgen::aql::judges
