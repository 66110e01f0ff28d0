// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "json/reader.hpp"
#include "support/status.hpp"

namespace {

using aqlgen::json::validate;

// Both members are std::string, so an input may hold a NUL byte when its row gives the length.
struct Case {
    std::string input;
    std::string message;  // empty: the text is valid
};

void expectCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        const aqlgen::Status status = validate(c.input);
        if (c.message.empty()) {
            // gtest evaluates the streamed operands only when the expectation fails, so error() is
            // read only when there is an error.
            EXPECT_TRUE(status.has_value()) << "input: " << c.input << "\nmessage: " << status.error().message;
        } else {
            // The next line reads error(), which a valid status does not have, so this must be an
            // ASSERT. It leaves only this function: the rest of the table is skipped, and the
            // calling test goes on.
            ASSERT_FALSE(status.has_value()) << "input: " << c.input;
            EXPECT_EQ(status.error().message, c.message) << "input: " << c.input;
        }
    }
}

// The one message here that names no character, as the input ran out before an offending one was
// met.
const std::string kEnd = "unexpected end of JSON input";

// The scan judges syntax alone. Bytes that are not UTF-8 pass inside a string, and numbers are
// checked for their form, not converted. Blanks may stand before, after and between tokens.
TEST(Validate, AcceptsWellFormedTexts) {
    expectCases({
        {"{}", ""},
        {"null", ""},
        {" [ ] ", ""},
        {"\t\r\n1\n", ""},
        {"-0", ""},
        {"0.5", ""},
        {"1.5e+3", ""},
        {"-12E-07", ""},
        {"\"a\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\uABCD\"", ""},
        {"\"\xff\xfe invalid UTF-8 is no syntax error\"", ""},
        {R"({"a":[1,{"b":null},true,false,"x"],"c":{}})", ""},
        {"\"a string longer than sixteen bytes, to pass the fast path with \\n escapes\"", ""},
        // The grammar sets no range: exponents beyond any floating-point type are valid.
        {"-12.34e67890", ""},
        {"[1E-99999, 123456789012345678901234567890]", ""},
    });
}

// Each input could still be continued to a valid text, which sets these rows apart from a syntax
// error. Blanks alone count as a missing value. A number such as 1 may end with the input, but not
// directly after its minus sign, decimal point, exponent letter or exponent sign, and not while a
// container around it is open.
TEST(Validate, IncompleteInputEndsUnexpectedly) {
    expectCases({
        {"", kEnd},       {"   ", kEnd},     {"\n\t", kEnd},     {"[", kEnd},     {"[1,", kEnd},  {"{", kEnd},
        {"{\"a\"", kEnd}, {"{\"a\":", kEnd}, {"{\"a\":1", kEnd}, {"\"abc", kEnd}, {"\"\\", kEnd}, {"\"\\u12", kEnd},
        {"tru", kEnd},    {"f", kEnd},       {"nul", kEnd},      {"-", kEnd},     {"1.", kEnd},   {"1e", kEnd},
        {"1e+", kEnd},    {"[1", kEnd},      {"[-", kEnd},
    });
}

// The message depends on what the scan was expecting when it met the first character that cannot
// continue the text. In 01 the zero is already a whole number, so the 1 comes after the top-level
// value, or after an array element in [01]. After a comma an array wants a value and an object
// wants a key, hence the two messages for [1,] and {"a":1,}. A minus sign commits the scan to a
// number, so -.5 fails inside the literal while .5 fails at the start of a value.
TEST(Validate, ReportsEachPlaceOfTheGrammar) {
    expectCases({
        {"{} {}", "invalid character '{' after top-level value"},
        {"1 x", "invalid character 'x' after top-level value"},
        {"01", "invalid character '1' after top-level value"},
        {"{\"a\":1}}", "invalid character '}' after top-level value"},
        {"]", "invalid character ']' looking for beginning of value"},
        {"[1,]", "invalid character ']' looking for beginning of value"},
        {"[}", "invalid character '}' looking for beginning of value"},
        {"{\"a\":}", "invalid character '}' looking for beginning of value"},
        {"+1", "invalid character '+' looking for beginning of value"},
        {".5", "invalid character '.' looking for beginning of value"},
        {"True", "invalid character 'T' looking for beginning of value"},
        {"{,}", "invalid character ',' looking for beginning of object key string"},
        {"{]", "invalid character ']' looking for beginning of object key string"},
        {"{\"a\":1,}", "invalid character '}' looking for beginning of object key string"},
        {"{a:1}", "invalid character 'a' looking for beginning of object key string"},
        {"{\"a\" 1}", "invalid character '1' after object key"},
        {"{\"a\",1}", "invalid character ',' after object key"},
        {"{\"a\":1 \"b\":2}", "invalid character '\"' after object key:value pair"},
        {"{\"a\":1]", "invalid character ']' after object key:value pair"},
        {"[1 2]", "invalid character '2' after array element"},
        {"[01]", "invalid character '1' after array element"},
        {"[1}", "invalid character '}' after array element"},
        {"\"a\tb\"", "invalid character '\\t' in string literal"},
        {"\"a\nb\"", "invalid character '\\n' in string literal"},
        {"\"\x01\"", "invalid character '\\x01' in string literal"},
        {"\"\\x\"", "invalid character 'x' in string escape code"},
        {"\"\\U0041\"", "invalid character 'U' in string escape code"},
        {"\"\\'\"", "invalid character '\\'' in string escape code"},
        {"\"\\u12G4\"", "invalid character 'G' in \\u hexadecimal character escape"},
        {"\"\\u\"", "invalid character '\"' in \\u hexadecimal character escape"},
        {"-a", "invalid character 'a' in numeric literal"},
        {"-.5", "invalid character '.' in numeric literal"},
        {"1.a", "invalid character 'a' after decimal point in numeric literal"},
        {"1.e3", "invalid character 'e' after decimal point in numeric literal"},
        {"1ex", "invalid character 'x' in exponent of numeric literal"},
        {"1e+x", "invalid character 'x' in exponent of numeric literal"},
        {"1E-]", "invalid character ']' in exponent of numeric literal"},
        {"tx", "invalid character 'x' in literal true (expecting 'r')"},
        {"tRue", "invalid character 'R' in literal true (expecting 'r')"},
        {"trx", "invalid character 'x' in literal true (expecting 'u')"},
        {"trux", "invalid character 'x' in literal true (expecting 'e')"},
        {"fxlse", "invalid character 'x' in literal false (expecting 'a')"},
        {"faxse", "invalid character 'x' in literal false (expecting 'l')"},
        {"falxe", "invalid character 'x' in literal false (expecting 's')"},
        {"falsx", "invalid character 'x' in literal false (expecting 'e')"},
        {"nxll", "invalid character 'x' in literal null (expecting 'u')"},
        {"nuxl", "invalid character 'x' in literal null (expecting 'l')"},
        {"nulx", "invalid character 'x' in literal null (expecting 'l')"},
        {"truex", "invalid character 'x' after top-level value"},
    });
}

// Printable characters appear as they are, except that the single quote and the backslash get a
// backslash. Tab, newline and carriage return have short names, and other bytes show as \x with
// two lowercase hex digits. A byte-order mark is not skipped: its first byte, EF, is the one
// reported. The row with the NUL passes its length, 3; without it the input would be the valid
// text {}.
TEST(Validate, ShowsBytesPrintablyInMessages) {
    expectCases({
        {"\xEF\xBB\xBF{}", "invalid character '\\xef' looking for beginning of value"},
        {"'a'", "invalid character '\\'' looking for beginning of value"},
        {"\\", "invalid character '\\\\' looking for beginning of value"},
        {"[\x7f]", "invalid character '\\x7f' looking for beginning of value"},
        {std::string("{}\0", 3), "invalid character '\\x00' after top-level value"},
        {"\"\r\"", "invalid character '\\r' in string literal"},
        {"\"\x1f\"", "invalid character '\\x1f' in string literal"},
        {" ~", "invalid character '~' looking for beginning of value"},
    });
}

TEST(Validate, CapsNestingAtTenThousandOpenContainers) {
    // Exactly 10000 arrays are open at the deepest point, the most that is allowed; the next text
    // opens one more.
    const std::string deepest = std::string(10000, '[') + std::string(10000, ']');
    const std::string tooDeep = std::string(10001, '[') + std::string(10001, ']');
    // Leaves 10000 objects open, each waiting for the value of its key. A number with 10000
    // closing braces completes the text, whereas a further { or [ is container 10001, so both
    // kinds count towards one limit.
    std::string objects;
    for (int i = 0; i < 10000; ++i) {
        objects += "{\"a\":";
    }
    expectCases({
        {deepest, ""},
        {tooDeep, "invalid character '[' exceeded max depth"},
        {objects + "1" + std::string(10000, '}'), ""},
        {objects + "{}", "invalid character '{' exceeded max depth"},
        {objects + "[]", "invalid character '[' exceeded max depth"},
        // A syntax error before the limit is reached wins.
        {std::string(50, '[') + "x" + std::string(20000, '['), "invalid character 'x' looking for beginning of value"},
    });
}

// The brackets are never closed, so a scan that read to the end would report the end of input. The
// depth message shows that it stopped at bracket 10001.
TEST(Validate, DeepInputNeedsNoStack) {
    // Far beyond the limit: the scan stops at the first bracket too many.
    const std::string million(1000000, '[');
    const aqlgen::Status status = validate(million);
    ASSERT_FALSE(status.has_value());
    EXPECT_EQ(status.error().message, "invalid character '[' exceeded max depth");
}

// In the second row two arrays and an object have closed before the 3, so the message must speak
// of the object's key:value pair. The third row is the reverse, with objects closing inside an
// array. A scan that kept the inner container's kind would give the wrong one of the two messages.
TEST(Validate, ClosingContainersRestoreOuterKind) {
    // Mixed nesting: after an inner array closes, the object's rules apply again.
    expectCases({
        {"{\"a\":[1,[2,{}]],\"b\":{\"c\":[]}}", ""},
        {"{\"a\":[1,[2,{}]] 3}", "invalid character '3' after object key:value pair"},
        {"[{\"a\":1},{\"b\":2} 3]", "invalid character '3' after array element"},
    });
}

}  // namespace
