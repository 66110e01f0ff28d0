// SPDX-License-Identifier: Apache-2.0
// Which operator and which value form a condition gets, chosen by its data
// type and match type (both compared whole and case-sensitively; unknown
// texts choose the default row of their group), as the Listed rows of the
// vocabulary (vocabulary.hpp) say. Defined here so that the generation's
// loops inline it: it runs twice for every condition written. The rows are
// unrolled when it compiles, so each text is compared with each word of its
// group as with a constant: no loop, no table read at run time.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "aql/vocabulary.hpp"

namespace aqlgen::aql {

// Which row's operator and form a condition gets: a row of the vocabulary,
// or kOtherRule for the == on bare values of every DataType not listed. A
// byte, so that the entity model keeps a condition's choice in one.
using Rule = std::uint8_t;
inline constexpr Rule kOtherRule = 0xFF;
static_assert(kVocabularySize < kOtherRule, "a rule is a row of the vocabulary in one byte");

inline Comparison comparisonOf(Rule rule) noexcept {
    return rule == kOtherRule ? kOtherEquality : kVocabulary[rule].gives;
}

namespace detail {

// text is the word of row I (a constant, so its length and bytes are too).
template <std::size_t I>
inline bool isRow(std::string_view text) noexcept {
    constexpr std::string_view word = kVocabulary[I].text;
    return text.size() == word.size() && std::memcmp(text.data(), word.data(), word.size()) == 0;
}

// The rule of == under group: the group's DataType row says.
template <Group group>
inline constexpr Rule kEqualityUnder = vocabulary::listedDataType(group) < kVocabularySize
                                           ? static_cast<Rule>(vocabulary::listedDataType(group))
                                           : kOtherRule;

// The rule that the first row from I on selects under group, else ==: the
// rows of group as one chain of ifs, in table order.
template <Group group, std::size_t I>
inline Rule chooseFrom(std::string_view matchType) noexcept {
    if constexpr (I == kVocabularySize) {
        return kEqualityUnder<group>;
    } else {
        constexpr Word row = kVocabulary[I];
        if constexpr (row.field == WordField::MatchType && row.role == Role::Listed && row.group == group) {
            if (isRow<I>(matchType)) {
                return static_cast<Rule>(I);
            }
        }
        return chooseFrom<group, I + 1>(matchType);
    }
}

}  // namespace detail

// The table, by group (vocabulary.hpp holds it):
//   "text":   contains -> LIKE "%v%", startswith -> LIKE "v%", endswith -> LIKE "%v", else == "v"
//   "number": GT -> >, LT -> <, GET -> >=, LET -> <=, else ==; bare values
//   others:   NEQ -> != (only these have a not-equal), else ==; bare values
inline Rule chooseRule(std::string_view dataType, std::string_view matchType) noexcept {
    if (detail::isRow<vocabulary::listedDataType(Group::Text)>(dataType)) {
        return detail::chooseFrom<Group::Text, 0>(matchType);
    }
    if (detail::isRow<vocabulary::listedDataType(Group::Number)>(dataType)) {
        return detail::chooseFrom<Group::Number, 0>(matchType);
    }
    return detail::chooseFrom<Group::Other, 0>(matchType);
}

inline Comparison chooseComparison(std::string_view dataType, std::string_view matchType) noexcept {
    return comparisonOf(chooseRule(dataType, matchType));
}

}  // namespace aqlgen::aql
