// SPDX-License-Identifier: Apache-2.0
// The library's per-entry forms and warnings: one query per returned entry,
// bind variables that put back give the block, and warnings with codes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "aqlgen/aql.hpp"
#include "aqlgen/queries.hpp"
#include "printers.hpp"

namespace {

using aqlgen::aql::WarningCode;

TEST(Queries, OneQueryPerEntryAndTheirBindVariables) {
    const std::string document = R"({"Return":{"Entities":[1,0,1]},"Entities":[{"Type":"A b"},)"
                                 R"({"Type":"B","Constraints":[{"Attribute":"x.`y","Value":"v","DataType":"text",)"
                                 R"("MatchType":"contains"},{"Attribute":"n","Value":"true","DataType":"bool"}]}]})";
    const auto text = aqlgen::aql::GenerateAQL(document);
    const auto queries = aqlgen::aql::GenerateQueries(document);
    const auto bound = aqlgen::aql::GenerateBoundQueries(document);
    ASSERT_TRUE(text && queries && bound);
    ASSERT_EQ(queries->size(), 3U);
    EXPECT_EQ(" \n" + (*queries)[0] + " \n" + (*queries)[1] + " \n" + (*queries)[2], *text);
    ASSERT_EQ(bound->size(), 3U);
    EXPECT_EQ((*bound)[0].query,
              "LET n1 = (\n\tFOR x IN @@collection \n\tFILTER \tx.@a0.@a1 LIKE @v0 AND\n\t\tx.@a2 == @v1\n\tRETURN "
              "x\n)\nFOR n in n1\nRETURN n");
    const std::vector<std::pair<std::string, std::string>> expected = {{"@collection", "\"B\""}, {"a0", "\"x\""},
                                                                       {"a1", "\"`y\""},         {"v0", "\"%v%\""},
                                                                       {"a2", "\"n\""},          {"v1", "true"}};
    ASSERT_EQ((*bound)[0].bindVars.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ((*bound)[0].bindVars[i].name, expected[i].first);
        EXPECT_EQ((*bound)[0].bindVars[i].value, expected[i].second);
    }
    EXPECT_EQ((*bound)[1].bindVars.front().value, "\"A b\"");
    EXPECT_EQ(aqlgen::aql::QueriesJSON({}), R"({"queries":[]})");
    EXPECT_EQ(aqlgen::aql::JSONString("a\"\\\n\x01\x7f\xC3\xA9"), "\"a\\\"\\\\\\n\\u0001\x7f\xC3\xA9\"");

    const auto failed = aqlgen::aql::GenerateBoundQueries(R"({"Return":{"Entities":[2]}})");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code, aqlgen::aql::ErrorCode::IndexOutOfRange);
}

// A value that needs escapes in its JSON text, short or past the length up
// to which it is written into room made for its longest form.
TEST(Queries, EscapedValuesAreTheirJSONStringsAtAnyLength) {
    for (const std::size_t repeats : {1U, 1365U, 1366U, 3000U}) {
        std::string written;  // as the document writes it
        std::string text;     // as it reads
        for (std::size_t i = 0; i < repeats; ++i) {
            written += R"(\u0001\"a)";
            text += "\x01\"a";
        }
        const std::string document = R"({"Return":{"Entities":[0]},"Entities":[{"Type":"T","Constraints":[)"
                                     R"({"Attribute":"a","Value":")" +
                                     written + R"(","DataType":"text","MatchType":"contains"}]}]})";
        const auto bound = aqlgen::aql::GenerateBoundQueries(document);
        ASSERT_TRUE(bound) << repeats;
        const std::string quoted = aqlgen::aql::JSONString(text);
        const std::string expected = "\"%" + quoted.substr(1, quoted.size() - 2) + "%\"";
        ASSERT_EQ(bound->front().bindVars.size(), 3U);
        EXPECT_EQ(bound->front().bindVars[2].value, expected) << repeats;
    }
}

// JSONStringText undoes JSONString for every text of valid UTF-8, and reads
// any other JSON string literal by JSON's rules.
TEST(Queries, AJSONStringsTextIsWhatItWasMadeOf) {
    const std::string texts[] = {"",
                                 "plain",
                                 "q\"t\\",
                                 std::string("\x01\n\t\b\f\r\x1f", 7),
                                 std::string("a\0b", 3),
                                 "\xC3\xA9\xF0\x9F\x98\x80",
                                 "50%_"};
    for (const std::string& text : texts) {
        EXPECT_EQ(aqlgen::aql::JSONStringText(aqlgen::aql::JSONString(text)), text) << text;
    }
    const std::pair<std::string, std::string> literals[] = {
        {R"("\u00e9\u00E9")", "\xC3\xA9\xC3\xA9"},
        {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
        {R"("\ud83d")", "\xEF\xBF\xBD"},  // a lone surrogate
        {R"("\/")", "/"},
        {"\"\xC3\"", "\xEF\xBF\xBD"},  // a byte that is no UTF-8
    };
    for (const auto& [literal, text] : literals) {
        EXPECT_EQ(aqlgen::aql::JSONStringText(literal), text) << literal;
    }
    std::string appended = "x";
    aqlgen::aql::AppendJSONStringText(appended, "\"y\\n\"");
    EXPECT_EQ(appended, "xy\n");
}

TEST(Queries, WarningsHaveCodesAndComeInDocumentOrder) {
    const std::string document = R"({"Entities":[{"Typ":"A"}],"Relations":[{"EntityTo":9}]})";
    const std::vector<aqlgen::aql::Warning> warnings = aqlgen::aql::DocumentWarnings(document);
    ASSERT_EQ(warnings.size(), 6U);
    EXPECT_EQ(warnings[0].code, WarningCode::NoReturn);
    EXPECT_EQ(warnings[0].offset, 0U);
    EXPECT_EQ(warnings[1].code, WarningCode::EmptyType);
    EXPECT_EQ(warnings[1].offset, document.find("{\"Typ\""));
    EXPECT_EQ(warnings[2].code, WarningCode::UnknownMember);
    EXPECT_EQ(warnings[2].offset, document.find("\"Typ\""));
    // The note, then the relation's own: it has no Type, and its end names no entity.
    EXPECT_EQ(warnings[3].code, WarningCode::RelationsNotWritten);
    EXPECT_EQ(warnings[3].offset, document.find("{\"EntityTo\""));
    EXPECT_EQ(warnings[4].code, WarningCode::EmptyType);
    EXPECT_EQ(warnings[4].offset, document.find("{\"EntityTo\""));
    EXPECT_EQ(warnings[5].code, WarningCode::EntityIndexOutOfRange);
    EXPECT_EQ(warnings[5].offset, document.find('9'));
    EXPECT_TRUE(aqlgen::aql::DocumentWarnings("{\"Typo\"").empty());  // no warnings without a valid text
}

}  // namespace
