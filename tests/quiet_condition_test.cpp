// SPDX-License-Identifier: Apache-2.0
// The warnings pass over a condition that surelyQuiet calls quiet without
// judging it. A condition it calls quiet that the judge would warn of, or
// that has no written form, would be a warning lost or a document marked
// that fails: held to the judge on every pairing of the vocabulary's words
// with paths and values of every shape, wherever the condition stands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aql/condition_warnings.hpp"
#include "aql/vocabulary.hpp"
#include "aqlgen/queries.hpp"

namespace {

using aqlgen::aql::conditionWarnings;
using aqlgen::aql::DecodedCondition;
using aqlgen::aql::hasWrittenForm;
using aqlgen::aql::kVocabulary;
using aqlgen::aql::PlainCondition;
using aqlgen::aql::surelyQuiet;
using aqlgen::aql::Warning;
using aqlgen::aql::WordField;

// Every word of the field, and a few near ones or none; "-" stands for a
// field not given.
std::vector<std::string> words(WordField field) {
    std::vector<std::string> out = {"-", "", "TEXT", "Number", "x", " text", "not contains", "!contains", "≥"};
    for (const auto& word : kVocabulary) {
        if (word.field == field) {
            out.emplace_back(word.text);
        }
    }
    return out;
}

const std::vector<std::string> kPaths = {"name",    "address.city", "",   ".a",  "a.",     "a..b", "x.age", "x",
                                         "tags[0]", "a b",          " a", "a\t", "Pеrson", "xy.z", "a.x.b", "ä"};
const std::vector<std::string> kValues = {"abc",
                                          "",
                                          "5",
                                          "-12",
                                          "1.5",
                                          "1e400",
                                          "12345678901234567",
                                          "123456789012345",
                                          "true",
                                          "false",
                                          "null",
                                          "undefined",
                                          "NaN",
                                          "[object Object]",
                                          "a%b",
                                          "a_b",
                                          "a\\b",
                                          "*x*",
                                          "x?",
                                          "007",
                                          "1,5",
                                          "True",
                                          "yes",
                                          "value 92"};

DecodedCondition decodedOf(const PlainCondition& plain, bool returned, bool written, std::string_view over) {
    DecodedCondition decoded;
    decoded.returned = returned;
    decoded.written = written;
    decoded.over = over;
    const auto set = [](aqlgen::aql::DecodedText& text, std::string_view value, bool present, std::size_t at) {
        text.present = present;
        text.text = std::string(value);
        text.at = at;
    };
    set(decoded.attribute, plain.attribute, true, 10);
    set(decoded.value, plain.value, true, 20);
    set(decoded.dataType, plain.dataType, plain.dataTypeSet, 30);
    set(decoded.matchType, plain.matchType, plain.matchTypeSet, 40);
    return decoded;
}

TEST(QuietCondition, NothingCalledQuietDrawsAWarningOrFails) {
    std::size_t quiet = 0;
    for (const std::string& dataType : words(WordField::DataType)) {
        for (const std::string& matchType : words(WordField::MatchType)) {
            for (const std::string& path : kPaths) {
                for (const std::string& value : kValues) {
                    const std::string_view none;
                    const PlainCondition plain{path,
                                               value,
                                               dataType == "-" ? none : std::string_view(dataType),
                                               matchType == "-" ? none : std::string_view(matchType),
                                               dataType != "-",
                                               matchType != "-"};
                    for (const bool bound : {false, true}) {
                        if (!surelyQuiet(plain, bound)) {
                            continue;
                        }
                        ++quiet;
                        for (const auto& [returned, written, over] :
                             {std::tuple{false, false, "x"}, std::tuple{true, false, "x"}, std::tuple{true, true, "x"},
                              std::tuple{true, true, "v"}, std::tuple{true, true, "p"}}) {
                            const DecodedCondition decoded = decodedOf(plain, returned, written, over);
                            std::vector<Warning> found;
                            conditionWarnings(decoded, bound, found);
                            EXPECT_TRUE(found.empty()) << "Attribute " << path << ", Value " << value << ", DataType "
                                                       << dataType << ", MatchType " << matchType
                                                       << (bound ? ", bound" : "") << ": " << found.front().message;
                            EXPECT_TRUE(hasWrittenForm(decoded))
                                << path << " " << value << " " << dataType << " " << matchType;
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(quiet, 1000u);  // the common case is quiet, else the warnings judge it all again
}

// The everyday conditions are told quiet, so they cost no judging.
TEST(QuietCondition, EverydayConditionsAreQuiet) {
    const PlainCondition cases[] = {
        {"price", "222836", "number", "LET", true, true},
        {"address.city", "value 23476", "text", "contains", true, true},
        {"name", "Ann", "text", "", true, true},
        {"tags", "5", "", "", false, false},
        {"age", "-5", "number", "GT", true, true},
    };
    for (const PlainCondition& condition : cases) {
        EXPECT_TRUE(surelyQuiet(condition, true)) << condition.attribute << " " << condition.value;
    }
}

// A list of quiet conditions is let go once its record is read; a later
// list that fills over it (a list of entities or relations given twice, a
// record's Constraints given twice) must still be judged on what the two
// leave together: GTX is judged with the earlier Attribute, Value and
// DataType, not as a condition without them.
TEST(QuietCondition, ListsFilledOverQuietOnesAreJudgedOnWhatBothLeave) {
    struct Case {
        std::string document;
        std::vector<std::pair<aqlgen::aql::WarningCode, std::string>> warnings;  // code, the text at its place
    };
    using Code = aqlgen::aql::WarningCode;
    const std::string quiet = R"({"Attribute":"a","Value":"1","DataType":"number","MatchType":"GT"})";
    const Case cases[] = {
        {R"({"Entities":[{"Type":"A","Constraints":[)" + quiet +
             R"(]}],"Entities":[{"Constraints":[{"MatchType":"GTX"}]}],)"
             R"("Return":{"Entities":[0]}})",
         {{Code::MemberNamedTwice, "[{\"Type\""}, {Code::NearMissMatchType, "\"GTX\""}}},
        {R"({"Entities":[{"Type":"A","Constraints":[)" + quiet +
             R"(],"Constraints":[{"MatchType":"GTX"}]}],)"
             R"("Return":{"Entities":[0]}})",
         {{Code::MemberNamedTwice, "[{\"Attribute\""}, {Code::NearMissMatchType, "\"GTX\""}}},
        {R"({"Entities":[{"Type":"A"}],"Relations":[{"Type":"r","EntityFrom":0,"EntityTo":0,"Constraints":[)" + quiet +
             R"(]}],"Relations":[{"Constraints":[{"MatchType":"GTX"}]}],"Return":{"Entities":[0]}})",
         {{Code::MemberNamedTwice, "[{\"Type\""},
          {Code::RelationsNotWritten, "{\"Constraints\""},
          {Code::NearMissMatchType, "\"GTX\""}}},
        // Nulls leave the quiet condition as it is, a shorter list drops it: nothing to tell.
        {R"({"Entities":[{"Type":"A","Constraints":[)" + quiet + "," + quiet +
             R"(]}],"Entities":[{"Constraints":[null]}],"Return":{"Entities":[0]}})",
         {{Code::MemberNamedTwice, "[{\"Type\""}}},
    };
    for (const Case& c : cases) {
        const std::vector<Warning> warnings = aqlgen::aql::DocumentWarnings(c.document);
        ASSERT_EQ(warnings.size(), c.warnings.size()) << c.document;
        for (std::size_t i = 0; i < warnings.size(); ++i) {
            EXPECT_EQ(warnings[i].code, c.warnings[i].first) << c.document << ": " << warnings[i].message;
            EXPECT_EQ(c.document.substr(warnings[i].offset, c.warnings[i].second.size()), c.warnings[i].second)
                << c.document << ": " << warnings[i].message;
        }
    }
}

}  // namespace
