// SPDX-License-Identifier: Apache-2.0
// The vocabulary's lookups: how a DataType or MatchType text is read (exact,
// letter case and blanks, other spellings, slips), the operator choice
// agreeing with the table it reads, and the man page's list of spellings
// agreeing with it too.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "aql/comparison.hpp"
#include "aql/vocabulary.hpp"

namespace {

using aqlgen::aql::Closeness;
using aqlgen::aql::Group;
using aqlgen::aql::kVocabulary;
using aqlgen::aql::readWord;
using aqlgen::aql::Role;
using aqlgen::aql::WordField;

TEST(Vocabulary, ReadingsOfDataTypesAndMatchTypes) {
    struct Case {
        WordField field;
        std::string_view text;
        std::string_view word;  // the row it is read as; "-" for none
        Closeness closeness;
    };
    constexpr WordField D = WordField::DataType;
    constexpr WordField M = WordField::MatchType;
    const Case cases[] = {
        {D, "text", "text", Closeness::Exact},
        {D, "number", "number", Closeness::Exact},
        {D, "Text", "text", Closeness::LetterCaseOrBlanks},
        {D, " NUMBER\t", "number", Closeness::LetterCaseOrBlanks},
        {D, "string", "text", Closeness::OtherSpelling},
        {D, "VarChar", "text", Closeness::OtherSpelling},
        {D, "integer", "number", Closeness::OtherSpelling},
        {D, "Double", "number", Closeness::OtherSpelling},
        {D, "txt", "text", Closeness::Edits},
        {D, "numbr", "number", Closeness::Edits},
        {D, "Nmbers", "number", Closeness::Edits},
        {D, "bool", "bool", Closeness::Exact},
        {D, "Boolean", "boolean", Closeness::LetterCaseOrBlanks},
        {D, "date", "-", Closeness::Exact},
        {D, "json", "-", Closeness::Exact},
        {D, "list", "-", Closeness::Exact},  // two edits from int, but spellings are only taken whole
        {D, "", "-", Closeness::Exact},
        {M, "GT", "GT", Closeness::Exact},
        {M, "gt", "GT", Closeness::LetterCaseOrBlanks},
        {M, "Contains ", "contains", Closeness::LetterCaseOrBlanks},
        {M, "GTE", "GET", Closeness::OtherSpelling},
        {M, "gte", "GET", Closeness::OtherSpelling},
        {M, ">=", "GET", Closeness::OtherSpelling},
        {M, "LE", "LET", Closeness::OtherSpelling},
        {M, "<>", "NEQ", Closeness::OtherSpelling},
        {M, "NE", "NEQ", Closeness::OtherSpelling},
        {M, "starts_with", "startswith", Closeness::OtherSpelling},
        {M, "startsWith", "startswith", Closeness::OtherSpelling},
        {M, "ENDS_WITH", "endswith", Closeness::OtherSpelling},
        {M, "like", "contains", Closeness::OtherSpelling},
        {M, "startwith", "startswith", Closeness::Edits},
        {M, "contians", "contains", Closeness::Edits},
        {M, "NOQ", "NEQ", Closeness::Edits},
        {M, "G", "GT", Closeness::Edits},
        {M, "EQ", "EQ", Closeness::Exact},
        {M, "", "", Closeness::Exact},
        {M, "Equals", "equals", Closeness::LetterCaseOrBlanks},
        {M, "equal", "EQ", Closeness::OtherSpelling},
        {M, "equls", "equals", Closeness::Edits},
        {M, "IN", "contains", Closeness::OtherSpelling},
        {M, "greater than", "GT", Closeness::OtherSpelling},
        {M, "Not Equal", "NEQ", Closeness::OtherSpelling},
        {M, "=~", "contains", Closeness::OtherSpelling},
        {M, "ON", "-", Closeness::Exact},   // two edits from GT and LT, but GT has only two letters
        {M, "TL", "LT", Closeness::Edits},  // a swap of neighbours
        {D, "txet", "text", Closeness::Edits},
        {D, "etxt", "text", Closeness::Edits},
        {D, "nubmer", "number", Closeness::Edits},
        {D, "t\xD0\xB5xt", "text", Closeness::LetterCaseOrBlanks},             // a Cyrillic е
        {M, "G\xD0\xA2", "GT", Closeness::LetterCaseOrBlanks},                 // a Cyrillic Т
        {M, "\xEF\xBC\xA7\xEF\xBC\xB4", "GT", Closeness::LetterCaseOrBlanks},  // full-width
        {M, "GT\xC2\xA0", "GT", Closeness::LetterCaseOrBlanks},                // a no-break space
        {M, "G\xC3\x89T", "GET", Closeness::LetterCaseOrBlanks},               // an accented É
        {M, "G\xD0\x95\xD0\xA2", "GET", Closeness::LetterCaseOrBlanks},        // Cyrillic Е and Т
        {M, "\xE2\x89\xA5", "GET", Closeness::OtherSpelling},                  // ≥ is a spelling, no look-alike
        {M, "between", "-", Closeness::Exact},
        {M, "text", "-", Closeness::Exact},  // a DataType word is no MatchType
    };
    for (const Case& c : cases) {
        const aqlgen::aql::Reading reading = readWord(c.field, c.text);
        if (c.word == "-") {
            EXPECT_EQ(reading.word, nullptr) << c.text << " read as " << reading.word->text;
            continue;
        }
        ASSERT_NE(reading.word, nullptr) << c.text;
        EXPECT_EQ(reading.word->text, c.word) << c.text;
        EXPECT_EQ(reading.word->field, c.field) << c.text;
        EXPECT_NE(reading.word->role, Role::Spelling) << c.text;
        EXPECT_EQ(static_cast<int>(reading.closeness), static_cast<int>(c.closeness)) << c.text;
    }
}

// Every listed MatchType selects its operator under its own group's DataType
// and == under the others; every other row selects == everywhere.
TEST(Vocabulary, TheOperatorChoiceFollowsTheTable) {
    const std::string_view dataTypes[] = {"text", "number", "bool", ""};
    const Group groups[] = {Group::Text, Group::Number, Group::Other, Group::Other};
    for (const aqlgen::aql::Word& word : kVocabulary) {
        if (word.field != WordField::MatchType) {
            continue;
        }
        for (std::size_t d = 0; d < std::size(dataTypes); ++d) {
            const aqlgen::aql::Comparison chosen = aqlgen::aql::chooseComparison(dataTypes[d], word.text);
            const aqlgen::aql::Comparison equality = aqlgen::aql::chooseComparison(dataTypes[d], "EQ");
            EXPECT_EQ(aqlgen::aql::dataTypeGroup(dataTypes[d]), groups[d]);
            if (word.role == Role::Listed && word.group == groups[d]) {
                EXPECT_EQ(chosen.op, word.gives.op) << word.text << " / " << dataTypes[d];
                EXPECT_EQ(static_cast<int>(chosen.form), static_cast<int>(word.gives.form)) << word.text;
            } else {
                EXPECT_EQ(chosen.op, "==") << word.text << " / " << dataTypes[d];
                EXPECT_EQ(static_cast<int>(chosen.form), static_cast<int>(equality.form)) << word.text;
            }
        }
    }
    EXPECT_EQ(static_cast<int>(aqlgen::aql::chooseComparison("text", "").form),
              static_cast<int>(aqlgen::aql::ValueForm::StringLiteral));
    EXPECT_EQ(static_cast<int>(aqlgen::aql::chooseComparison("number", "").form),
              static_cast<int>(aqlgen::aql::ValueForm::Bare));
}

TEST(Vocabulary, EditDistanceAsideLetterCase) {
    EXPECT_EQ(aqlgen::aql::editDistance("Constraint", "Constraints"), 1U);
    EXPECT_EQ(aqlgen::aql::editDistance("GTE", "get"), 1U);  // a swap of neighbours is one edit
    EXPECT_EQ(aqlgen::aql::editDistance("txet", "text"), 1U);
    EXPECT_EQ(aqlgen::aql::editDistance("ca", "abc"), 3U);                   // no edit of a swapped pair again
    EXPECT_EQ(aqlgen::aql::editDistance("G\xC3\x89T", "GET"), 0U);           // letters, not bytes; É read as E
    EXPECT_EQ(aqlgen::aql::editDistance("\xD0\xA2\xD0\x95XT", "text"), 0U);  // Cyrillic Т and Е
    EXPECT_EQ(aqlgen::aql::editDistance("", "text"), 4U);
    EXPECT_EQ(aqlgen::aql::editDistance("NUMBER", "number"), 0U);
}

// The table of other spellings in aqlgen-convert(1)'s WARNINGS: one row per
// listed word, its spellings after a tab, comma-separated; a row led by \^
// goes on with the row above.
std::map<std::string, std::set<std::string>> manPageSpellings() {
    std::ifstream in(AQLGEN_SOURCE_DIR "/aqlgen-convert.1");
    std::string line;
    while (std::getline(in, line) && line != ".SH WARNINGS") {
    }
    while (std::getline(in, line) && line != ".TS") {
    }
    std::getline(in, line);  // the format
    std::map<std::string, std::set<std::string>> rows;
    std::string word;
    while (std::getline(in, line) && line != ".TE") {
        const std::size_t tab = line.find('\t');
        if (line.substr(0, tab) != "\\^") {
            word = line.substr(0, tab);
        }
        // The page spells the characters groff would not take raw as its escapes.
        for (const auto& [escape, character] :
             {std::pair<std::string, std::string>{"\\(!=", "\u2260"}, {"\\(>=", "\u2265"}, {"\\(<=", "\u2264"}}) {
            for (std::size_t at = line.find(escape); at != std::string::npos; at = line.find(escape, at)) {
                line.replace(at, escape.size(), character);
            }
        }
        std::stringstream spellings(line.substr(tab + 1));
        std::string spelling;
        while (std::getline(spellings, spelling, ',')) {
            rows[word].insert(spelling.substr(spelling.find_first_not_of(' ')));
        }
    }
    return rows;
}

TEST(Vocabulary, TheManPageListsEveryOtherSpelling) {
    std::map<std::string, std::set<std::string>> table;
    for (const aqlgen::aql::Word& word : kVocabulary) {
        if (word.role == Role::Spelling) {
            table[std::string(word.means)].insert(std::string(word.text));
        }
    }
    EXPECT_EQ(manPageSpellings(), table);
}

}  // namespace
