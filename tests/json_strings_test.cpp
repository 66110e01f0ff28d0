// SPDX-License-Identifier: Apache-2.0
// Decoding strings: escapes, surrogate pairs and the repair of ill-formed
// UTF-8, seen in the bound form, which shows each decoded text as a JSON
// string.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aqlgen/aql.hpp"
#include "aqlgen/queries.hpp"
#include "documents.hpp"
#include "printers.hpp"

namespace {

// U+FFFD, the replacement character, in UTF-8. As a std::string rather than a literal it lets the
// tables join it with + to what follows.
const std::string kFFFD = "\xEF\xBF\xBD";

// The collection's bind value of the entity whose Type is written as body
// (between the quotes).
std::string boundType(const std::string& body) {
    // The body goes into the document unescaped, so its backslash sequences reach the parser as
    // JSON escapes. A bare quote in it would end the string early.
    const auto queries =
        aqlgen::aql::GenerateBoundQueries(R"({"Return":{"Entities":[0]},"Entities":[{"Type":")" + body + R"("}]})");
    EXPECT_TRUE(queries.has_value()) << body;
    // EXPECT_TRUE lets the function run on, so this guard keeps the failed or empty result from
    // being dereferenced. The fallback text has no opening quote and so equals no JSON string,
    // which makes the row fail.
    if (!queries.has_value() || queries->size() != 1 || queries->front().bindVars.empty() ||
        queries->front().bindVars.front().name != "@collection") {
        return "<no collection bound>";
    }
    return std::string(queries->front().bindVars.front().value);
}

struct Case {
    std::string body;
    std::string text;
};

void expectDecoded(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(boundType(c.body), testing_support::jsonString(c.text)) << "body: " << c.body;
    }
}

TEST(Strings, EscapesYieldTheirCharacters) {
    expectDecoded({
        {"", ""},
        {R"(\"\\\/\b\f\n\r\t)", "\"\\/\b\f\n\r\t"},
        {R"(\u0041\u00e9\u20AC)", "A\xC3\xA9\xE2\x82\xAC"},
        {R"(a\u0000b)", std::string("a\0b", 3)},
        {R"(\u007f\u0080\u07FF\u0800\uFFFF)", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
        {"plain text is copied as it stands, blanks  and all", "plain text is copied as it stands, blanks  and all"},
        {"0123456789abcdef0123456789abcdef\\n0123456789abcdef", "0123456789abcdef0123456789abcdef\n0123456789abcdef"},
    });
}

// A high and a low half combine: D83D and DE00 give 0x10000 + 0x3D * 0x400 + 0x200 = U+1F600. A
// half without its partner costs one replacement and consumes nothing after it, so in D83D D83D
// DE00 the second half still pairs.
TEST(Strings, SurrogateEscapesPairOrBecomeReplacement) {
    expectDecoded({
        {R"(\uD83D\uDE00)", "\xF0\x9F\x98\x80"},
        {R"(\ud800\udc00)", "\xF0\x90\x80\x80"},
        {R"(\uDBFF\uDFFF)", "\xF4\x8F\xBF\xBF"},
        {R"(\uD83D)", kFFFD},
        {R"(\uDE00)", kFFFD},
        {R"(\uD83Dx)", kFFFD + "x"},
        {R"(\uD83D\n)", kFFFD + "\n"},
        {R"(\uD83D\u0041)", kFFFD + "A"},
        {R"(\uD83D\uD83D\uDE00)", kFFFD + "\xF0\x9F\x98\x80"},
        {R"(\uDE00\uD83D)", kFFFD + kFFFD},
    });
}

// E2 82 is a sound start cut short and yields one replacement, while E0 80 80 yields three, since
// 80 may not follow E0 and each byte then stands alone. Literals are split after a hex escape
// where the next letter would be read as another hex digit.
TEST(Strings, IllFormedUtf8BecomesOneReplacementPerMaximalSubpart) {
    expectDecoded({
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"\xFF", kFFFD},
        {"\x80", kFFFD},
        {"\xF5\x80", kFFFD + kFFFD},
        {"\xC3"
         "a",
         kFFFD + "a"},
        {"\xC3", kFFFD},
        {"\xE2\x82", kFFFD},
        {"\xE2\x82"
         "a",
         kFFFD + "a"},
        {"\xF0\x9F\x98", kFFFD},
        {"\xF0\x9F\x98\\n", kFFFD + "\n"},
        {"\xC0\xAF", kFFFD + kFFFD},
        {"\xC1\xBF", kFFFD + kFFFD},
        {"\xE0\x80\x80", kFFFD + kFFFD + kFFFD},
        {"\xE0\xA0\x80", "\xE0\xA0\x80"},
        {"\xED\xA0\x80", kFFFD + kFFFD + kFFFD},
        {"\xED\x9F\xBF", "\xED\x9F\xBF"},
        {"\xF0\x80\x80\x80", kFFFD + kFFFD + kFFFD + kFFFD},
        {"\xF4\x90\x80\x80", kFFFD + kFFFD + kFFFD + kFFFD},
        {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"\xE2\x82\xE2\x82\xAC", kFFFD + "\xE2\x82\xAC"},
        {"a\xFE"
         "b\xFF"
         "c",
         "a" + kFFFD + "b" + kFFFD + "c"},
        {"0123456789abcdef0123\xFF"
         "456789",
         "0123456789abcdef0123" + kFFFD + "456789"},
    });
}

// The escapes spell E, i and p, so the keys read Entities and Type, and the query must be the one
// for the plain spelling.
TEST(Strings, KeysAreDecodedBeforeMatching) {
    EXPECT_EQ(testing_support::outcome(
                  aqlgen::aql::GenerateAQL(R"({"\u0045nt\u0069ties":[{"Ty\u0070e":"A"}],"Return":{"Entities":[0]}})")),
              testing_support::queryText({testing_support::nodeBlock(0, "A", {})}));
}

}  // namespace
