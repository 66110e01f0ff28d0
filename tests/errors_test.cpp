// SPDX-License-Identifier: Apache-2.0
// Errors carry a kind and a place: the code and the byte offset of every
// failure the conversion reports, and the line and column a person counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aqlgen/aql.hpp"
#include "aqlgen/locate.hpp"
#include "printers.hpp"

namespace {

using aqlgen::aql::ErrorCode;

struct Case {
    std::string document;
    ErrorCode code;
    std::string at;    // the offset is where this text first occurs in the document...
    std::size_t skip;  // ...after this many bytes; npos: the document's length
};

constexpr std::size_t kEnd = std::string::npos;

TEST(Errors, CodeAndOffsetOfEveryKind) {
    const std::string bigIndex = R"({"Return":{"Entities":[0, 7]},"Entities":[{"Type":"A"}]})";
    const Case cases[] = {
        {"", ErrorCode::UnexpectedEnd, "", kEnd},
        {R"({"Entities":[{"Type":"A")", ErrorCode::UnexpectedEnd, "", kEnd},
        {R"({"Entities":[{} {}]})", ErrorCode::InvalidCharacter, "{}]", 0},
        {"{\"a\":\"x\ty\"}", ErrorCode::InvalidCharacter, "\t", 0},
        {R"({"Return":{"Entities":[0]},"Entities":[]} x)", ErrorCode::InvalidCharacter, "x", 0},
        {"[" + std::string(10000, '['), ErrorCode::DepthExceeded, "[", 10000},
        {R"({"Entities":[{"Constraints":[{"Value":30}]}]})", ErrorCode::TypeMismatch, "30", 0},
        {R"({"Entities":[{"Constraints":[{"Value": "x"}], "Type": 5}]})", ErrorCode::TypeMismatch, "5}", 0},
        {"  [1]", ErrorCode::TypeMismatch, "[", 0},
        {R"({"Return":{"Entities":[2.0]}})", ErrorCode::TypeMismatch, "2.0", 0},
        // A type mismatch early and a syntax error late: the syntax error, where it stands.
        {R"({"Entities":{}, "x": [1,]})", ErrorCode::InvalidCharacter, "]}", 0},
        {bigIndex, ErrorCode::IndexOutOfRange, "7", 0},
        {R"({"Return":{"Entities":[5]},"Return":{"Entities":[null]},"Entities":[]})", ErrorCode::IndexOutOfRange, "5",
         0},
        {R"({"Return":{"Entities":[null]},"Entities":[]})", ErrorCode::IndexOutOfRange, "null", 0},
        // The string that last set the Value...
        {R"({"Return":{"Entities":[0]},"Entities":[{"Constraints":[{"Value":"a","Value":"b"}]}]})",
         ErrorCode::InvalidValue, "\"b\"", 0},
        // ...and it stays the place when a later object fills the condition without one...
        {R"({"Return":{"Entities":[0]},"Entities":[{"Constraints":[{"Value":"a"}],"Constraints":[{"Type":1}]}]})",
         ErrorCode::InvalidValue, "\"a\"", 0},
        // ...else the opening brace of the object that last filled the condition...
        {R"({"Return":{"Entities":[0]},"Entities":[{"Constraints":[{}, {"Attribute":"b"}]}]})", ErrorCode::InvalidValue,
         "{}", 0},
        {R"({"Return":{"Entities":[0]},"Entities":[{"Constraints":[{"Value":null}],"Constraints":[{ }]}]})",
         ErrorCode::InvalidValue, "{ }", 0},
        // ...else the null that made it.
        {R"({"Return":{"Entities":[0]},"Entities":[{"Constraints":[null]}]})", ErrorCode::InvalidValue, "null", 0},
        {R"({"Return":{"Entities":[0]},"Entities":[{"Constraints":[{"Value":"1"}],"Constraints":[null,{}]}]})",
         ErrorCode::InvalidValue, "{}", 0},
    };
    for (const Case& c : cases) {
        const auto result = aqlgen::aql::GenerateAQL(c.document);
        ASSERT_FALSE(result) << c.document;
        const std::size_t offset = c.skip == kEnd ? c.document.size() : c.document.find(c.at, c.skip);
        EXPECT_EQ(result.error().code, c.code) << c.document << "\n" << result.error().message;
        EXPECT_EQ(result.error().offset, offset) << c.document << "\n" << result.error().message;
        if (c.code != ErrorCode::TypeMismatch) {
            EXPECT_EQ(result.error().path, "") << c.document;
        }
    }
}

TEST(Errors, TypeMismatchCarriesItsPathWithListPositions) {
    const struct {
        const char* document;
        const char* path;
    } cases[] = {
        {R"({"Entities":[{"Constraints":[{"Value":30}]}]})", "Entities[0].Constraints[0].Value"},
        {R"({"entities":[{"Type":"A"},{"Constraints":[{}, {"value":"x"}], "TYPE": 5}]})", "Entities[1].Type"},
        {R"({"Return":{"Entities":[0, 2.0]}})", "Return.Entities[1]"},
        {R"({"Relations":[{}, {"Depth":{"Min":"1"}}]})", "Relations[1].Depth.Min"},
        {R"({"Entities":{}})", "Entities"},
        {R"({"Return":[]})", "Return"},
        {"  [1]", ""},  // the top level
    };
    for (const auto& c : cases) {
        const auto result = aqlgen::aql::GenerateAQL(c.document);
        ASSERT_FALSE(result) << c.document;
        EXPECT_EQ(result.error().code, ErrorCode::TypeMismatch) << c.document;
        EXPECT_EQ(result.error().path, c.path) << c.document;
    }
}

TEST(Errors, LocateCountsLinesAndCharacters) {
    struct Place {
        std::string document;
        std::size_t offset;
        std::size_t line;
        std::size_t column;
    };
    const Place places[] = {
        {"", 0, 1, 1},
        {"abc", 2, 1, 3},
        {"ab\ncd", 3, 2, 1},
        {"ab\ncd", 4, 2, 2},
        {"ab\r\ncd", 5, 2, 2},  // a carriage return is a character of the line before
        {"ab\r\ncd", 3, 1, 4},
        {"\xC3\xA9t\xC3\xA9 x", 6, 1, 5},  // two-byte letters count once
        {"\xF0\x9F\x98\x80!", 4, 1, 2},    // so does a four-byte one
        {"\xE2\x82 x", 3, 1, 4},           // a cut sequence counts byte by byte
        {"\xFF\xC0\x80x", 3, 1, 4},        // as do bytes that begin no sequence
        {"a\n\n\nb", 4, 4, 1},
        {"abc", 99, 1, 4},  // beyond the end: the end
    };
    for (const Place& p : places) {
        const aqlgen::aql::Position at = aqlgen::aql::Locate(p.document, p.offset);
        EXPECT_EQ(at.line, p.line) << p.document << " @" << p.offset;
        EXPECT_EQ(at.column, p.column) << p.document << " @" << p.offset;
    }
}

// LocateAll and a Locator walk once where Locate starts over for each
// offset; every offset of documents with long lines, multi-byte and cut
// sequences and stray bytes, in ascending, descending and mixed order with
// repeats (and one beyond the end), must land where Locate puts it,
// including offsets inside a character (a Locator asked for an earlier
// offset reads from the start again).
TEST(Errors, LocateAllAgreesWithLocateAtEveryOffset) {
    const std::string documents[] = {
        "",
        "{\"a\": [1,\n 2],\r\n \"b\":\n\n\"x\"}",
        "\xC3\xA9t\xC3\xA9\n\xF0\x9F\x98\x80!\xE2\x82 x\n\xFF\xC0\x80x\xE2\x82\xAC",
        "\xEF\xBB\xBF{}\n\xEF\xBB\xBF",
        std::string(300, 'a') + "\xC3\xA9\n" + std::string(5, '\n') + "\xF0\x9F\x98",
    };
    for (const std::string& document : documents) {
        std::vector<std::size_t> ascending;
        for (std::size_t offset = 0; offset <= document.size() + 1; ++offset) {
            ascending.push_back(offset);
        }
        const std::vector<std::size_t> descending(ascending.rbegin(), ascending.rend());
        std::vector<std::size_t> mixed;
        for (std::size_t i = 0; i < ascending.size(); ++i) {
            mixed.push_back(ascending[(i * 7) % ascending.size()]);
            mixed.push_back(ascending[i / 2]);
        }
        const std::vector<const std::vector<std::size_t>*> orders = {&ascending, &descending, &mixed};
        for (const std::vector<std::size_t>* offsets : orders) {
            const std::vector<aqlgen::aql::Position> all = aqlgen::aql::LocateAll(document, *offsets);
            ASSERT_EQ(all.size(), offsets->size());
            aqlgen::aql::Locator locator(document);
            for (std::size_t i = 0; i < offsets->size(); ++i) {
                const aqlgen::aql::Position one = aqlgen::aql::Locate(document, (*offsets)[i]);
                EXPECT_EQ(all[i].line, one.line) << document << " @" << (*offsets)[i];
                EXPECT_EQ(all[i].column, one.column) << document << " @" << (*offsets)[i];
                const aqlgen::aql::Position walked = locator.at((*offsets)[i]);
                EXPECT_EQ(walked.line, one.line) << document << " @" << (*offsets)[i];
                EXPECT_EQ(walked.column, one.column) << document << " @" << (*offsets)[i];
            }
        }
    }
    EXPECT_TRUE(aqlgen::aql::LocateAll("abc", {}).empty());
}

}  // namespace
