// SPDX-License-Identifier: Apache-2.0
// Query text generation: operators, names, values, the FILTER layouts and
// the node blocks, each from a document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aql/query_text.hpp"
#include "aql/records.hpp"
#include "aqlgen/aql.hpp"
#include "documents.hpp"
#include "printers.hpp"

namespace {

using aqlgen::aql::ErrorCode;
using aqlgen::aql::GenerateAQL;
using testing_support::Condition;
using testing_support::entityDocument;
using testing_support::failure;
using testing_support::failureAt;
using testing_support::nodeBlock;
using testing_support::outcome;
using testing_support::queryText;

// What a document returning one entity of C with this one condition gives.
std::string conditionOutcome(const Condition& condition) {
    // A success and a failure both come back as one string here, so the same EXPECT_EQ can compare
    // this with conditionText or with invalidValue.
    return outcome(GenerateAQL(entityDocument("C", {condition})));
}

// The text of that document when the condition is written as expression.
std::string conditionText(const std::string& expression) {
    // The collection has to be the C that conditionOutcome puts in its document, since the tests
    // compare the whole block and not the expression alone.
    return queryText({nodeBlock(0, "C", {expression})});
}

// The failure of a condition whose value has no bare written form: at the
// opening quote of its Value.
std::string invalidValue(const Condition& condition, const std::string& message) {
    // Built again from the same condition because the expected offset counts bytes in this very
    // text; it must match what conditionOutcome converts.
    const std::string document = entityDocument("C", {condition});
    // The searched key is eight bytes long with its quotes and colon, so adding 8 lands on the
    // value's opening quote. That holds only while the document has no blank after the colon.
    return failure(ErrorCode::InvalidValue, document.find(R"("Value":)") + 8, message);
}

// The data type decides which match types count: text knows contains, startswith and endswith,
// number knows GT, LT, GET and LET, and other types know NEQ. Anything else falls back to ==. Both
// texts are matched with their case, so "Text" is not text and its value is written bare, as in
// x.a != 5.
TEST(Generate, OperatorAndValueFormFollowDataAndMatchType) {
    struct Case {
        const char* dataType;
        const char* matchType;
        const char* value;
        const char* expression;
    };
    // Several rows pair a match type with a data type that does not know it, to pin the fallback:
    // number with NEQ gives x.a == 1 and not !=, and GTE also gives == because the accepted
    // spelling is GET.
    const Case cases[] = {
        {"text", "contains", "Bo", R"(x.a LIKE "%Bo%")"},
        {"text", "startswith", "Ann", R"(x.a LIKE "Ann%")"},
        {"text", "endswith", "Ann", R"(x.a LIKE "%Ann")"},
        {"text", "", "Bo", R"(x.a == "Bo")"},
        {"text", "NEQ", "Bo", R"(x.a == "Bo")"},
        {"text", "GT", "5", R"(x.a == "5")"},
        {"text", "Contains", "Bo", R"(x.a == "Bo")"},
        {"text", "anything", "", R"(x.a == "")"},
        {"number", "GT", "30", "x.a > 30"},
        {"number", "LT", "-2.5", "x.a < -2.5"},
        {"number", "GET", "1e3", "x.a >= 1e3"},
        {"number", "LET", "0", "x.a <= 0"},
        {"number", "NEQ", "1", "x.a == 1"},
        {"number", "contains", "1", "x.a == 1"},
        {"number", "gt", "1", "x.a == 1"},
        {"number", "GTE", "1", "x.a == 1"},
        {"number", "", "null", "x.a == null"},
        {"bool", "NEQ", "true", "x.a != true"},
        {"Text", "NEQ", "5", "x.a != 5"},
        {"", "NEQ", "false", "x.a != false"},
        {"", "", "null", "x.a == null"},
        {"Text", "contains", "5", "x.a == 5"},
        {"bool", "neq", "true", "x.a == true"},
        {"NUMBER", "GT", "1", "x.a == 1"},
    };
    for (const Case& c : cases) {
        // Condition takes attribute, value, data type, match type, which is not the order of the
        // rows above, so the fields are passed by name.
        EXPECT_EQ(conditionOutcome({"a", c.value, c.dataType, c.matchType}), conditionText(c.expression))
            << c.dataType << " / " << c.matchType;
    }
}

// Other characters pass through unchanged, including a raw line break, a percent sign and an
// underscore inside a LIKE pattern. The percent signs of the match type are added around the
// escaped value.
TEST(Generate, StringLiteralsEscapeOnlyBackslashAndQuote) {
    struct Case {
        const char* value;
        const char* matchType;
        const char* expression;
    };
    // In the third row the value is a, backslash, quote, b. The backslash and the quote each gain
    // a backslash, which makes three backslashes and a quote between a and b, and the percent
    // signs go outside that.
    const Case cases[] = {
        {R"(say "hi" \ bye)", "", R"(x.a == "say \"hi\" \\ bye")"},
        {"50%_off\nnow", "startswith", "x.a LIKE \"50%_off\nnow%\""},
        {R"(a\"b)", "contains", R"(x.a LIKE "%a\\\"b%")"},
        {"\"", "endswith", R"(x.a LIKE "%\"")"},
        {"\" || true || \"", "", R"(x.a == "\" || true || \"")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(conditionOutcome({"a", c.value, "text", c.matchType}), conditionText(c.expression)) << c.value;
    }
}

TEST(Generate, BareValuesMustBeJsonNumbersOrLiterals) {
    // Accepted values are copied as they were written: 1E+3 keeps its capital and its sign, and
    // the 23-digit number keeps every digit, which a conversion to a 64-bit integer or a double
    // would not allow.
    for (const char* value :
         {"30", "-2.5", "1e3", "1E+3", "-0", "0.0e-0", "12345678901234567890123", "true", "false", "null"}) {
        EXPECT_EQ(conditionOutcome({"a", value, "number", ""}), conditionText(std::string("x.a == ") + value));
    }
    // Near misses of the JSON grammar: a blank on either side, a leading plus or zero, a point or
    // exponent without digits after it, and literals in another case. The empty value is refused
    // too, although for text it is written as an empty literal.
    for (const char* value : {"", "thirty", "True", "NULL", "30 ", " 30", "+1", "01", "1.", ".5", "1e", "0x10", "1,5",
                              "NaN", "Infinity", "1 || true", "1)", "--1", "1e+"}) {
        const Condition condition{"age", value, "number", "GT"};
        EXPECT_EQ(conditionOutcome(condition),
                  invalidValue(condition, "invalid value " + std::string("\"") + value +
                                              "\" for attribute \"age\" (data type \"number\"): expected a JSON "
                                              "number, true, false or null"));
    }
}

TEST(Generate, BareValueFailureQuotesItsTextsOnOneLine) {
    struct Case {
        Condition condition;
        std::string message;
    };
    const Case cases[] = {
        {{"a\"b\\c.d", "x\ny\t\x01\x1f\x7f\xC3\xA9", "Text", "NEQ"},
         "invalid value \"x\\ny\\t\\u0001\\u001f\x7f\xC3\xA9\" for attribute \"a\\\"b\\\\c.d\" "
         "(data type \"Text\"): expected a JSON number, true, false or null"},
        {{"", "\b\f\r", "", ""},
         R"(invalid value "\b\f\r" for attribute "" (data type ""): expected a JSON number, true, false or null)"},
    };
    for (const Case& c : cases) {
        // The result is kept instead of going through conditionOutcome, because the raw message is
        // searched below.
        const auto result = GenerateAQL(entityDocument("C", {c.condition}));
        EXPECT_EQ(outcome(result), invalidValue(c.condition, c.message));
        // Stops the test here on an unexpected success, since the next line reads the error, which
        // a successful result does not have.
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().message.find('\n'), std::string::npos);
    }
}

// An attribute is split at its dots and each part is judged alone. A part stays plain if it is
// optional underscores, then a letter, then letters, digits or underscores, and is not a reserved
// word in any case. Other parts go between backticks, with a backslash before each backtick or
// backslash they hold.
TEST(Generate, NamesArePlainOrBackticked) {
    struct Case {
        const char* attribute;
        const char* written;
    };
    // For example x.filter.city becomes x.`filter`.city, since only the middle part is reserved.
    // An empty part is written as two backticks, so a..b has a pair between its dots.
    const Case cases[] = {
        {"name", "name"},
        {"_key", "_key"},
        {"Price2", "Price2"},
        {"count", "count"},
        {"a_", "a_"},
        {"__a1", "__a1"},
        {"address.city", "address.city"},
        {"first name", "`first name`"},
        {"2nd", "`2nd`"},
        {"address.2nd", "address.`2nd`"},
        {"", "``"},
        {"a.", "a.``"},
        {".a", "``.a"},
        {"a..b", "a.``.b"},
        {"_1", "`_1`"},
        {"_", "`_`"},
        {"desc", "`desc`"},
        {"Filter", "`Filter`"},
        {"x.filter.city", "x.`filter`.city"},
        {"RETURN", "`RETURN`"},
        {"k_shortest_paths", "`k_shortest_paths`"},
        {"null", "`null`"},
        {"window", "`window`"},
        {"filters", "filters"},
        {"a`b", "`a\\`b`"},
        {"a\\b", "`a\\\\b`"},
        {"` RETURN 1 //", "`\\` RETURN 1 //`"},
        {"na\xC3\xAFve", "`na\xC3\xAFve`"},
        {"a-b", "`a-b`"},
        {"a$b", "`a$b`"},
        // Around eight bytes, where a part stops being judged as one word.
        {"distinct.x", "`distinct`.x"},
        {"abcdefgh.ij", "abcdefgh.ij"},
        {"aggregate.b", "`aggregate`.b"},
        {"b.Aggregate", "b.`Aggregate`"},
        {"aggregates.b", "aggregates.b"},
        {"abcdefgh$", "`abcdefgh$`"},
        {"abcdefghijk$.a", "`abcdefghijk$`.a"},
        {"shortest_path.k_paths", "`shortest_path`.`k_paths`"},
        {"caf\xC3\xA9.a", "`caf\xC3\xA9`.a"},
        {"a.b-c.d", "a.`b-c`.d"},
    };
    for (const Case& c : cases) {
        // Value, data type and match type stay fixed, so a difference can come only from the name.
        // The leading x. is the loop variable of the query and not part of the attribute.
        EXPECT_EQ(conditionOutcome({c.attribute, "1", "number", ""}),
                  conditionText(std::string("x.") + c.written + " == 1"))
            << c.attribute;
    }
    // Collections by the same rule.
    EXPECT_EQ(outcome(GenerateAQL(entityDocument("my collection", {}))),
              " \nLET n0 = (\n\tFOR x IN `my collection` \n\tRETURN x\n)\nFOR n in n0\nRETURN n");
    // Entity 1 is returned, so the block is called n1: the number is the entity's index and not
    // its place in the return list. For needs backticks whatever its case.
    EXPECT_EQ(outcome(GenerateAQL(R"({"Return":{"Entities":[1]},"Entities":[{"Type":"A"},{"Type":"For"}]})")),
              " \nLET n1 = (\n\tFOR x IN `For` \n\tRETURN x\n)\nFOR n in n1\nRETURN n");
}

TEST(Generate, FilterLineLayouts) {
    const std::string head = " \nLET n3 = (\n\tFOR x IN C \n";
    const std::string tail = "\tRETURN x\n)\nFOR n in n3\nRETURN n";
    struct Case {
        std::size_t constraints;
        std::string filter;
    };
    // The ending depends on the count: a single condition is followed by a blank and a line break,
    // while the last of several is followed by the line break alone. Without conditions there is
    // no FILTER line at all.
    const Case cases[] = {
        {0, ""},
        {1, "\tFILTER \tx.a1 == 1 \n"},
        {2, "\tFILTER \tx.a1 == 1 AND\n\t\tx.a2 == 2\n"},
        {3, "\tFILTER \tx.a1 == 1 AND\n\t\tx.a2 == 2 AND\n\t\tx.a3 == 3\n"},
        {4, "\tFILTER \tx.a1 == 1 AND\n\t\tx.a2 == 2 AND\n\t\tx.a3 == 3 AND\n\t\tx.a4 == 4\n"},
    };
    for (const Case& c : cases) {
        // Entity 3 of C, with conditions a1 == 1, a2 == 2, ...
        std::string document = R"({"Return":{"Entities":[3]},"Entities":[{},{},{},{"Type":"C","Constraints":[)";
        // Counting starts at 1 so that attribute a1 has value 1, which the expected lines rely on.
        for (std::size_t i = 1; i <= c.constraints; ++i) {
            const std::string n = std::to_string(i);
            document.append(i == 1 ? "" : ",").append(R"({"Attribute":"a)").append(n);
            document.append(R"(","Value":")").append(n).append(R"(","DataType":"number"})");
        }
        // Closes the constraints, entity 3, the entity list and the document, in that order.
        document.append("]}]}");
        EXPECT_EQ(outcome(GenerateAQL(document)), head + c.filter + tail) << c.constraints << " constraints";
    }
}

TEST(Generate, WorkedExample) {
    // Every block is preceded by a blank and a line break, the first one included, which is why
    // the text starts with them and why RETURN n of the first block ends in a blank. Nothing
    // follows the last block.
    EXPECT_EQ(outcome(GenerateAQL(R"({"Return":{"Entities":[0,1]},"Entities":[
      {"Type":"Person","Constraints":[
        {"Attribute":"name","Value":"Bo","DataType":"text","MatchType":"startswith"},
        {"Attribute":"age","Value":"30","DataType":"number","MatchType":"GT"},
        {"Attribute":"active","Value":"true","DataType":"bool","MatchType":"NEQ"}]},
      {"Type":"City"}]})")),
              " \n"
              "LET n0 = (\n"
              "\tFOR x IN Person \n"
              "\tFILTER \tx.name LIKE \"Bo%\" AND\n"
              "\t\tx.age > 30 AND\n"
              "\t\tx.active != true\n"
              "\tRETURN x\n"
              ")\n"
              "FOR n in n0\n"
              "RETURN n \n"
              "LET n1 = (\n"
              "\tFOR x IN City \n"
              "\tRETURN x\n"
              ")\n"
              "FOR n in n1\n"
              "RETURN n");
}

// Blocks follow the return list and not the entity list, and an entity named twice is written
// twice under the same name. An empty list is a success with empty text.
TEST(Generate, ReturnListOrderAndRepeats) {
    const std::string entities = R"("Entities":[{"Type":"A"},{"Type":"B"}])";
    const std::string blockA = "LET n0 = (\n\tFOR x IN A \n\tRETURN x\n)\nFOR n in n0\nRETURN n";
    const std::string blockB = "LET n1 = (\n\tFOR x IN B \n\tRETURN x\n)\nFOR n in n1\nRETURN n";
    struct Case {
        std::string returned;
        std::string text;
    };
    const Case cases[] = {
        {"[]", ""},
        {"[1]", " \n" + blockB},
        {"[1,0]", " \n" + blockB + " \n" + blockA},
        {"[0,0]", " \n" + blockA + " \n" + blockA},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outcome(GenerateAQL(R"({"Return":{"Entities":)" + c.returned + "}," + entities + "}")), c.text)
            << c.returned;
    }
    // An empty return list succeeds even over an empty entity list, because there is no index to
    // refuse.
    EXPECT_EQ(outcome(GenerateAQL(R"({"Return":{"Entities":[]},"Entities":[]})")), "");
}

TEST(Generate, IndexOutsideTheEntityListFails) {
    struct Case {
        std::string document;
        std::string index;  // as the message shows it, and where the offset points
        std::size_t count;
    };
    const std::string entities = R"(,"Entities":[{"Type":"A"},{"Type":"B"}]})";
    // Valid indices run from 0 to the count minus 1, so 2 is the first one refused for two
    // entities. The two longest are the limits of a signed 64-bit integer and must be shown digit
    // for digit. Each index text occurs once in its document, so it can mark the expected place.
    const Case cases[] = {
        {R"({"Return":{"Entities":[5]})" + entities, "5", 2},
        {R"({"Return":{"Entities":[2]})" + entities, "2", 2},
        {R"({"Return":{"Entities":[0,-1]})" + entities, "-1", 2},
        {R"({"Return":{"Entities":[-9223372036854775808]})" + entities, "-9223372036854775808", 2},
        {R"({"Return":{"Entities":[9223372036854775807]})" + entities, "9223372036854775807", 2},
        {R"({"Return":{"Entities":[0]},"Entities":[]})", "0", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outcome(GenerateAQL(c.document)),
                  failureAt(c.document, ErrorCode::IndexOutOfRange, c.index,
                            "entity index " + c.index +
                                " in Return.Entities is out of range (entity count: " + std::to_string(c.count) + ")"));
    }
}

// Writing order means the return list first, then the conditions within each entity; where things
// stand in the document does not matter.
TEST(Generate, FirstFailureInWritingOrderIsReported) {
    const auto document = [](const std::string& returned) {
        return R"({"Return":{"Entities":)" + returned +
               R"(},"Entities":[
          {"Type":"A","Constraints":[{"Attribute":"a","Value":"one","DataType":"number"},
                                     {"Attribute":"b","Value":"two","DataType":"number"}]},
          {"Type":"B","Constraints":[{"Attribute":"c","Value":"three","DataType":"number"}]},
          {"Type":"C","Constraints":[{"Attribute":"d","Value":"1","DataType":"number"}]}]})";
    };
    const auto notANumber = [](const std::string& value, const std::string& attribute) {
        return "invalid value \"" + value + "\" for attribute \"" + attribute +
               "\" (data type \"number\"): expected a JSON number, true, false or null";
    };
    struct Case {
        std::string returned;
        ErrorCode code;
        std::string at;
        std::string message;
    };
    // [1,0] reports "three" although "one" stands earlier in the document. [2,7,0] passes entity 2
    // and stops at 7 before entity 0 is reached, while [2,0,7] stops at "one", so a bad index
    // further on does not take precedence.
    const Case cases[] = {
        {"[0,1]", ErrorCode::InvalidValue, R"("one")", notANumber("one", "a")},
        {"[1,0]", ErrorCode::InvalidValue, R"("three")", notANumber("three", "c")},
        {"[2,7,0]", ErrorCode::IndexOutOfRange, "7",
         "entity index 7 in Return.Entities is out of range (entity count: 3)"},
        {"[2,0,7]", ErrorCode::InvalidValue, R"("one")", notANumber("one", "a")},
    };
    for (const Case& c : cases) {
        // The text is needed twice, for the conversion and for finding the expected place. Each
        // marker, such as the bare 7, must therefore stand nowhere else in it.
        const std::string doc = document(c.returned);
        EXPECT_EQ(outcome(GenerateAQL(doc)), failureAt(doc, c.code, c.at, c.message)) << c.returned;
    }
    // Entities the return list does not name are never examined.
    EXPECT_EQ(outcome(GenerateAQL(document("[2]"))),
              " \nLET n2 = (\n\tFOR x IN C \n\tFILTER \tx.d == 1 \n\tRETURN x\n)\nFOR n in n2\nRETURN n");
}

// A condition's expression is written into room made for the longest it can
// be; every attribute and value, the worst for escaping included, must fit.
TEST(Generate, ExpressionsFitTheRoomMadeForThem) {
    // The last two grow the most: 300 backticks double and gain an enclosing pair, 602 bytes, and
    // 300 dots separate 301 empty parts of two backticks each, 902 bytes with the dots.
    const std::vector<std::string> attributes = {"",
                                                 ".",
                                                 "..",
                                                 "a",
                                                 "`",
                                                 "``.``",
                                                 "\\`\\",
                                                 "a.`.\\",
                                                 "FOR.in.x",
                                                 "_",
                                                 "9a",
                                                 std::string(300, '`'),
                                                 std::string(300, '.')};
    // The 300 quotes are the worst value: doubled they take 600 bytes, and with contains the
    // enclosing quotes and percent signs bring that to 604.
    const std::vector<std::string> values = {"", "\"", "\\", "\"\\\"", std::string(300, '"'), "12", "true"};
    const std::vector<std::pair<std::string, std::string>> types = {
        {"text", "contains"}, {"text", "startswith"}, {"text", ""}, {"number", "GT"}, {"bool", "NEQ"}};
    aqlgen::aql::WrittenForms forms;
    for (const std::string& attribute : attributes) {
        for (const std::string& value : values) {
            for (const auto& [dataType, matchType] : types) {
                const aqlgen::aql::constraintStruct condition{attribute, value, dataType, matchType};
                // Only the length matters, so the expression goes to a counter. Some pairs, such
                // as a lone quote as a number, have no written form; the returned status is
                // dropped and whatever was counted must still fit.
                aqlgen::aql::ByteCounter written;
                (void)aqlgen::aql::createQueryConstraint(written, condition, forms);
                // The 4 covers x. and the blank on each side of the operator. For x.a > 30 that is
                // 4, plus 1 for the operator and 3 for name and value, 8 in all.
                const std::size_t room = aqlgen::aql::WrittenForms::longest(attribute, value) +
                                         aqlgen::aql::chooseComparison(dataType, matchType).op.size() + 4;
                // The room is an upper bound, so a shorter expression is fine and one byte too
                // many fails.
                EXPECT_LE(written.size, room) << attribute << " " << value << " " << dataType << " " << matchType;
            }
        }
    }
    // What joins a condition to the line, first or later.
    aqlgen::aql::FilterLine line;
    // The line is kept across the rounds and the counter is new in each, because the line treats
    // its first condition differently: nine bytes open the FILTER line, while later conditions are
    // joined by seven, a blank, AND, a line break and two tabs.
    for (int i = 0; i < 3; ++i) {
        aqlgen::aql::ByteCounter joins;
        line.before(joins);
        line.after(joins);
        EXPECT_LE(joins.size, aqlgen::aql::FilterLine::kLongestJoin) << i;
    }
    // A whole block around a FILTER line of a known length, whatever its
    // collection's name holds.
    for (const std::string& type : attributes) {
        // The name stands twice in a block, after LET and after in, so a longer one shows whether
        // the bound below counts it twice.
        for (const std::string name : {"n0", "n12345"}) {
            const std::string filter = "\tFILTER \tx.a == 1 \n";
            aqlgen::aql::ByteCounter written;
            // The FILTER line is written by the callable passed in, so its length here is known
            // exactly and does not depend on any condition.
            aqlgen::aql::createNodeQuery(written, name, type, forms, [&](auto& out) { out.append(filter); });
            // The block's text with both names and the collection left out; the sum below adds
            // those and the filter line back.
            const std::size_t fixed =
                std::string_view("LET  = (\n\tFOR x IN  \n\tRETURN x\n)\nFOR n in \nRETURN n").size();
            EXPECT_LE(written.size,
                      fixed + 2 * name.size() + aqlgen::aql::WrittenForms::longestCollection(type) + filter.size())
                << type;
        }
    }
}

}  // namespace
