// SPDX-License-Identifier: Apache-2.0
// The words of a condition's DataType and MatchType, in one table: the listed
// words and what each gives, the words that ask for == and get it, the usual
// other spellings and the word each stands for, and the data types that are
// neither text nor number on purpose. The operator choice (comparison.hpp)
// reads the listed rows; the warnings and the hints on errors read them all,
// through readWord().
#pragma once

#include <cstddef>
#include <string_view>

namespace aqlgen::aql {

enum class ValueForm {
    StringLiteral,  // "value"
    Prefix,         // "value%"   (starts with)
    Suffix,         // "%value"   (ends with)
    Substring,      // "%value%"  (contains)
    Bare,           // value, only if it is a JSON number, true, false or null
};

struct Comparison {
    std::string_view op;
    ValueForm form;
};

// The field a word is a value of.
enum class WordField : unsigned char { DataType, MatchType };

// The DataTypes' groups: under "text" and under "number" the MatchTypes of
// that group select their operators; every other DataType, none included,
// is in Other, where only the Other MatchTypes do.
enum class Group : unsigned char { Text, Number, Other };

enum class Role : unsigned char {
    Listed,     // a DataType that opens its group, or a MatchType that selects `gives` under its group
    Equality,   // a MatchType that asks for == and gets it under every DataType
    Spelling,   // another spelling of the word `means` (of the same field)
    OnPurpose,  // a DataType that is neither text nor number on purpose: never taken for a near miss
};

struct Word {
    WordField field;
    Role role;
    std::string_view text;
    Group group = Group::Other;
    Comparison gives = {"==", ValueForm::Bare};
    std::string_view means = {};
};

namespace vocabulary {

constexpr Word dataType(std::string_view text, Group group, ValueForm form) {
    return {WordField::DataType, Role::Listed, text, group, {"==", form}};
}
constexpr Word matchType(std::string_view text, Group group, std::string_view op, ValueForm form) {
    return {WordField::MatchType, Role::Listed, text, group, {op, form}};
}
constexpr Word equality(std::string_view text) {
    return {WordField::MatchType, Role::Equality, text};
}
constexpr Word spelling(WordField field, std::string_view text, std::string_view means) {
    return {field, Role::Spelling, text, Group::Other, {"==", ValueForm::Bare}, means};
}
constexpr Word onPurpose(std::string_view text) {
    return {WordField::DataType, Role::OnPurpose, text};
}

constexpr WordField D = WordField::DataType;
constexpr WordField M = WordField::MatchType;

}  // namespace vocabulary

// Listed words are compared whole and case-sensitively; the other rows are
// only read for warnings and hints, where letter case and surrounding blanks
// do not count.
inline constexpr Word kVocabulary[] = {
    vocabulary::dataType("text", Group::Text, ValueForm::StringLiteral),
    vocabulary::dataType("number", Group::Number, ValueForm::Bare),

    vocabulary::matchType("contains", Group::Text, "LIKE", ValueForm::Substring),
    vocabulary::matchType("startswith", Group::Text, "LIKE", ValueForm::Prefix),
    vocabulary::matchType("endswith", Group::Text, "LIKE", ValueForm::Suffix),
    vocabulary::matchType("GT", Group::Number, ">", ValueForm::Bare),
    vocabulary::matchType("LT", Group::Number, "<", ValueForm::Bare),
    vocabulary::matchType("GET", Group::Number, ">=", ValueForm::Bare),
    vocabulary::matchType("LET", Group::Number, "<=", ValueForm::Bare),
    vocabulary::matchType("NEQ", Group::Other, "!=", ValueForm::Bare),

    vocabulary::equality("EQ"),
    vocabulary::equality("eq"),
    vocabulary::equality("equals"),
    vocabulary::equality("=="),
    vocabulary::equality("="),
    vocabulary::equality(""),

    vocabulary::onPurpose("bool"),
    vocabulary::onPurpose("boolean"),

    vocabulary::spelling(vocabulary::D, "string", "text"),
    vocabulary::spelling(vocabulary::D, "str", "text"),
    vocabulary::spelling(vocabulary::D, "varchar", "text"),
    vocabulary::spelling(vocabulary::D, "char", "text"),
    vocabulary::spelling(vocabulary::D, "int", "number"),
    vocabulary::spelling(vocabulary::D, "integer", "number"),
    vocabulary::spelling(vocabulary::D, "float", "number"),
    vocabulary::spelling(vocabulary::D, "double", "number"),
    vocabulary::spelling(vocabulary::D, "decimal", "number"),
    vocabulary::spelling(vocabulary::D, "numeric", "number"),
    vocabulary::spelling(vocabulary::D, "long", "number"),
    vocabulary::spelling(vocabulary::D, "num", "number"),
    vocabulary::spelling(vocabulary::D, "real", "number"),
    vocabulary::spelling(vocabulary::D, "bigint", "number"),

    vocabulary::spelling(vocabulary::M, "includes", "contains"),
    vocabulary::spelling(vocabulary::M, "include", "contains"),
    vocabulary::spelling(vocabulary::M, "in", "contains"),
    vocabulary::spelling(vocabulary::M, "regex", "contains"),
    vocabulary::spelling(vocabulary::M, "=~", "contains"),
    vocabulary::spelling(vocabulary::M, "like", "contains"),
    vocabulary::spelling(vocabulary::M, "substring", "contains"),
    vocabulary::spelling(vocabulary::M, "starts_with", "startswith"),
    vocabulary::spelling(vocabulary::M, "startsWith", "startswith"),
    vocabulary::spelling(vocabulary::M, "starts with", "startswith"),
    vocabulary::spelling(vocabulary::M, "beginswith", "startswith"),
    vocabulary::spelling(vocabulary::M, "begins", "startswith"),
    vocabulary::spelling(vocabulary::M, "begins with", "startswith"),
    vocabulary::spelling(vocabulary::M, "begins_with", "startswith"),
    vocabulary::spelling(vocabulary::M, "prefix", "startswith"),
    vocabulary::spelling(vocabulary::M, "ends_with", "endswith"),
    vocabulary::spelling(vocabulary::M, "endsWith", "endswith"),
    vocabulary::spelling(vocabulary::M, "ends with", "endswith"),
    vocabulary::spelling(vocabulary::M, "suffix", "endswith"),
    vocabulary::spelling(vocabulary::M, ">", "GT"),
    vocabulary::spelling(vocabulary::M, "greater", "GT"),
    vocabulary::spelling(vocabulary::M, "greaterthan", "GT"),
    vocabulary::spelling(vocabulary::M, "greater_than", "GT"),
    vocabulary::spelling(vocabulary::M, "greater than", "GT"),
    vocabulary::spelling(vocabulary::M, "<", "LT"),
    vocabulary::spelling(vocabulary::M, "less", "LT"),
    vocabulary::spelling(vocabulary::M, "lessthan", "LT"),
    vocabulary::spelling(vocabulary::M, "less_than", "LT"),
    vocabulary::spelling(vocabulary::M, "less than", "LT"),
    vocabulary::spelling(vocabulary::M, "GTE", "GET"),
    vocabulary::spelling(vocabulary::M, "GE", "GET"),
    vocabulary::spelling(vocabulary::M, ">=", "GET"),
    vocabulary::spelling(vocabulary::M, "=>", "GET"),
    vocabulary::spelling(vocabulary::M, "greater_or_equal", "GET"),
    vocabulary::spelling(vocabulary::M, "greater or equal", "GET"),
    vocabulary::spelling(vocabulary::M, "LTE", "LET"),
    vocabulary::spelling(vocabulary::M, "LE", "LET"),
    vocabulary::spelling(vocabulary::M, "<=", "LET"),
    vocabulary::spelling(vocabulary::M, "=<", "LET"),
    vocabulary::spelling(vocabulary::M, "less_or_equal", "LET"),
    vocabulary::spelling(vocabulary::M, "less or equal", "LET"),
    vocabulary::spelling(vocabulary::M, "$gt", "GT"),
    vocabulary::spelling(vocabulary::M, "$lt", "LT"),
    vocabulary::spelling(vocabulary::M, "$gte", "GET"),
    vocabulary::spelling(vocabulary::M, "$lte", "LET"),
    vocabulary::spelling(vocabulary::M, "\u2265", "GET"),  // ≥
    vocabulary::spelling(vocabulary::M, "\u2264", "LET"),  // ≤
    vocabulary::spelling(vocabulary::M, "greaterthanorequal", "GET"),
    vocabulary::spelling(vocabulary::M, "greater_than_or_equal", "GET"),
    vocabulary::spelling(vocabulary::M, "greater than or equal", "GET"),
    vocabulary::spelling(vocabulary::M, "greater than or equal to", "GET"),
    vocabulary::spelling(vocabulary::M, "lessthanorequal", "LET"),
    vocabulary::spelling(vocabulary::M, "less_than_or_equal", "LET"),
    vocabulary::spelling(vocabulary::M, "less than or equal", "LET"),
    vocabulary::spelling(vocabulary::M, "less than or equal to", "LET"),
    vocabulary::spelling(vocabulary::M, "$regex", "contains"),
    vocabulary::spelling(vocabulary::M, "NE", "NEQ"),
    vocabulary::spelling(vocabulary::M, "!=", "NEQ"),
    vocabulary::spelling(vocabulary::M, "<>", "NEQ"),
    vocabulary::spelling(vocabulary::M, "!==", "NEQ"),
    vocabulary::spelling(vocabulary::M, "not", "NEQ"),
    vocabulary::spelling(vocabulary::M, "noteq", "NEQ"),
    vocabulary::spelling(vocabulary::M, "notequal", "NEQ"),
    vocabulary::spelling(vocabulary::M, "not_equal", "NEQ"),
    vocabulary::spelling(vocabulary::M, "not equal", "NEQ"),
    vocabulary::spelling(vocabulary::M, "$ne", "NEQ"),
    vocabulary::spelling(vocabulary::M, "\u2260", "NEQ"),  // ≠
    vocabulary::spelling(vocabulary::M, "equal", "EQ"),
    vocabulary::spelling(vocabulary::M, "equal_to", "EQ"),
    vocabulary::spelling(vocabulary::M, "is", "EQ"),
    vocabulary::spelling(vocabulary::M, "===", "EQ"),
    vocabulary::spelling(vocabulary::M, "$eq", "EQ"),
    vocabulary::spelling(vocabulary::M, "equal to", "EQ"),
};

inline constexpr std::size_t kVocabularySize = sizeof kVocabulary / sizeof kVocabulary[0];

// Every DataType that is not listed: == on bare values.
inline constexpr Comparison kOtherEquality = {"==", ValueForm::Bare};

namespace vocabulary {

// The index of the row of field with this exact text, or kVocabularySize.
constexpr std::size_t find(WordField field, std::string_view text) {
    for (std::size_t i = 0; i < kVocabularySize; ++i) {
        if (kVocabulary[i].field == field && kVocabulary[i].text == text) {
            return i;
        }
    }
    return kVocabularySize;
}

// The listed DataType that opens group (Text or Number).
constexpr std::size_t listedDataType(Group group) {
    for (std::size_t i = 0; i < kVocabularySize; ++i) {
        const Word& w = kVocabulary[i];
        if (w.field == WordField::DataType && w.role == Role::Listed && w.group == group) {
            return i;
        }
    }
    return kVocabularySize;
}

// Each text once per field; each spelling stands for a listed or equality
// word of its field; text and number each open their group.
constexpr bool wellFormed() {
    for (std::size_t i = 0; i < kVocabularySize; ++i) {
        const Word& w = kVocabulary[i];
        if (find(w.field, w.text) != i) {
            return false;
        }
        if (w.role == Role::Spelling) {
            const std::size_t m = find(w.field, w.means);
            if (m == kVocabularySize || kVocabulary[m].role == Role::Spelling ||
                kVocabulary[m].role == Role::OnPurpose) {
                return false;
            }
        }
    }
    return listedDataType(Group::Text) < kVocabularySize && listedDataType(Group::Number) < kVocabularySize &&
           listedDataType(Group::Other) == kVocabularySize;
}
static_assert(wellFormed(), "the vocabulary: one row per text and field, spellings of listed words");

}  // namespace vocabulary

// The group a DataType opens, compared whole and case-sensitively, as the
// operator choice compares it.
Group dataTypeGroup(std::string_view dataType) noexcept;

// How near a text is to the row it is read as.
enum class Closeness : unsigned char {
    Exact,               // the row's own text
    LetterCaseOrBlanks,  // the same but for letter case and blanks around it
    OtherSpelling,       // a Spelling row's text (letter case and blanks aside): read as the word it means
    Edits,               // at most two edits from a row's text (not a Spelling's), letter case and blanks
                         // aside: fewer than the text has letters, and one per three of them (at least one);
                         // a swap of two neighbouring letters is one edit
};

// What a DataType or MatchType text is read as: a Listed, Equality or
// OnPurpose row (never a Spelling: that is read as the word it means), or
// none when the text is near no row. The nearest row wins; of equally near
// ones, the first in the table. Texts are judged on their characters
// (UTF-8), each look-alike of an ASCII character (aql/letters.hpp) read as
// that character; the first such one is named in lookAlike.
struct Reading {
    const Word* word = nullptr;
    Closeness closeness = Closeness::Exact;
    char32_t lookAlike = 0;    // a look-alike the text holds, or 0
    char32_t lookAlikeAs = 0;  // ... and the character it looks like
};

Reading readWord(WordField field, std::string_view text);

// A MatchType that negates (not contains, does not contain, !contains, is
// not, $nin, NE, !=, <>, ≠ ...): the word it negates, read as readWord reads
// it (nullptr: it negates equality, or a word near none). negates is false
// for every other text, and for a listed word (NEQ is read by the operator
// choice).
struct Negation {
    bool negates = false;
    const Word* negated = nullptr;  // a Listed row, or nullptr for equality (or a word near none)
    bool equality = false;          // it negates equality (==)
};

Negation readNegation(std::string_view matchType);

// The listed MatchType that gives the opposite of what negated gives (of
// equality when negated is nullptr) under group, or nullptr when none does.
const Word* negationOf(const Word* negated, Group group) noexcept;

// Edits (insert, delete, replace a character, swap two neighbours) between
// a and b, letter case aside, look-alikes read as what they look like.
std::size_t editDistance(std::string_view a, std::string_view b);

// A relation's Direction as a traversal writes it: OUTBOUND, INBOUND or ANY
// for the word in any ASCII letter case, else empty; and the word a text
// at most two edits from one of them nearly is, else empty.
std::string_view directionWord(std::string_view text);
std::string_view nearDirection(std::string_view text);

}  // namespace aqlgen::aql
