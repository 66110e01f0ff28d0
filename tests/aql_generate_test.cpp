// Query text generation: operators, names, values, the FILTER layouts and
// the node blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printers.hpp"
#include "reference/generate.hpp"

namespace {

using aqlgen::aql::constraintStruct;
using aqlgen::aql::entityStruct;
using aqlgen::reference::createAllNodesQuery;
using aqlgen::reference::createNodeQuery;
using aqlgen::reference::createQueryConstraint;

std::string expression(const constraintStruct& constraint) {
    return testing_support::textOrError(createQueryConstraint(constraint));
}

TEST(Generate, OperatorAndValueFormFollowDataAndMatchType) {
    struct Case {
        const char* dataType;
        const char* matchType;
        const char* value;
        const char* expression;
    };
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
        EXPECT_EQ(expression({"a", c.value, c.dataType, c.matchType}), c.expression)
            << c.dataType << " / " << c.matchType;
    }
}

TEST(Generate, StringLiteralsEscapeOnlyBackslashAndQuote) {
    EXPECT_EQ(expression({"a", R"(say "hi" \ bye)", "text", ""}), R"(x.a == "say \"hi\" \\ bye")");
    EXPECT_EQ(expression({"a", "50%_off\nnow", "text", "startswith"}), "x.a LIKE \"50%_off\nnow%\"");
    EXPECT_EQ(expression({"a", R"(a\"b)", "text", "contains"}), R"(x.a LIKE "%a\\\"b%")");
    EXPECT_EQ(expression({"a", "\"", "text", "endswith"}), R"(x.a LIKE "%\"")");
    EXPECT_EQ(expression({"a", "\" || true || \"", "text", ""}), R"(x.a == "\" || true || \"")");
}

TEST(Generate, BareValuesMustBeJsonNumbersOrLiterals) {
    for (const char* value :
         {"30", "-2.5", "1e3", "1E+3", "-0", "0.0e-0", "12345678901234567890123", "true", "false", "null"}) {
        EXPECT_EQ(expression({"a", value, "number", ""}), std::string("x.a == ") + value);
    }
    for (const char* value : {"", "thirty", "True", "NULL", "30 ", " 30", "+1", "01", "1.", ".5", "1e", "0x10", "1,5",
                              "NaN", "Infinity", "1 || true", "1)", "--1", "1e+"}) {
        const auto result = createQueryConstraint({"age", value, "number", "GT"});
        ASSERT_FALSE(result.has_value()) << value;
        EXPECT_EQ(result.error().message, "invalid value " + std::string("\"") + value +
                                              "\" for attribute \"age\" (data type \"number\"): expected a JSON "
                                              "number, true, false or null");
    }
}

TEST(Generate, BareValueFailureQuotesItsTextsOnOneLine) {
    const auto result = createQueryConstraint({"a\"b\\c.d", "x\ny\t\x01\x1f\x7f\xC3\xA9", "Text", "NEQ"});
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().message,
              "invalid value \"x\\ny\\t\\u0001\\u001f\x7f\xC3\xA9\" for attribute \"a\\\"b\\\\c.d\" "
              "(data type \"Text\"): expected a JSON number, true, false or null");
    EXPECT_EQ(result.error().message.find('\n'), std::string::npos);
    const auto controls = createQueryConstraint({"", "\b\f\r", "", ""});
    ASSERT_FALSE(controls.has_value());
    EXPECT_EQ(controls.error().message,
              R"(invalid value "\b\f\r" for attribute "" (data type ""): expected a JSON number, true, false or null)");
}

TEST(Generate, NamesArePlainOrBackticked) {
    struct Case {
        const char* attribute;
        const char* written;
    };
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
    };
    for (const Case& c : cases) {
        EXPECT_EQ(expression({c.attribute, "1", "number", ""}), std::string("x.") + c.written + " == 1") << c.attribute;
    }
    const auto block = createNodeQuery({"my collection", {}}, "n0");
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(block.value(), "LET n0 = (\n\tFOR x IN `my collection` \n\tRETURN x\n)\nFOR n in n0\nRETURN n");
    EXPECT_EQ(createNodeQuery({"For", {}}, "n1").value().substr(0, 26), "LET n1 = (\n\tFOR x IN `For`");
}

entityStruct entityWith(std::size_t constraintCount) {
    entityStruct entity{"C", {}};
    for (std::size_t i = 0; i < constraintCount; ++i) {
        const std::string number = std::to_string(i + 1);
        entity.Constraints.push_back({std::string("a").append(number), number, "number", ""});
    }
    return entity;
}

TEST(Generate, FilterLineLayouts) {
    const std::string head = "LET n3 = (\n\tFOR x IN C \n";
    const std::string tail = "\tRETURN x\n)\nFOR n in n3\nRETURN n";
    struct Case {
        std::size_t constraints;
        std::string filter;
    };
    const Case cases[] = {
        {0, ""},
        {1, "\tFILTER \tx.a1 == 1 \n"},
        {2, "\tFILTER \tx.a1 == 1 AND\n\t\tx.a2 == 2\n"},
        {3, "\tFILTER \tx.a1 == 1 AND\n\t\tx.a2 == 2 AND\n\t\tx.a3 == 3\n"},
        {4, "\tFILTER \tx.a1 == 1 AND\n\t\tx.a2 == 2 AND\n\t\tx.a3 == 3 AND\n\t\tx.a4 == 4\n"},
    };
    for (const Case& c : cases) {
        const auto block = createNodeQuery(entityWith(c.constraints), "n3");
        ASSERT_TRUE(block.has_value());
        EXPECT_EQ(block.value(), head + c.filter + tail) << c.constraints << " constraints";
    }
}

TEST(Generate, WorkedExample) {
    const std::vector<entityStruct> entities = {
        {"Person",
         {{"name", "Bo", "text", "startswith"}, {"age", "30", "number", "GT"}, {"active", "true", "bool", "NEQ"}}},
        {"City", {}},
    };
    const auto query = createAllNodesQuery({0, 1}, entities);
    ASSERT_TRUE(query.has_value());
    EXPECT_EQ(query.value(),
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

TEST(Generate, ReturnListOrderAndRepeats) {
    const std::vector<entityStruct> entities = {{"A", {}}, {"B", {}}};
    const std::string blockA = "LET n0 = (\n\tFOR x IN A \n\tRETURN x\n)\nFOR n in n0\nRETURN n";
    const std::string blockB = "LET n1 = (\n\tFOR x IN B \n\tRETURN x\n)\nFOR n in n1\nRETURN n";
    EXPECT_EQ(createAllNodesQuery({}, entities).value(), "");
    EXPECT_EQ(createAllNodesQuery({}, {}).value(), "");
    EXPECT_EQ(createAllNodesQuery({1}, entities).value(), " \n" + blockB);
    EXPECT_EQ(createAllNodesQuery({1, 0}, entities).value(), " \n" + blockB + " \n" + blockA);
    EXPECT_EQ(createAllNodesQuery({0, 0}, entities).value(), " \n" + blockA + " \n" + blockA);
}

TEST(Generate, IndexOutsideTheEntityListFails) {
    const std::vector<entityStruct> entities = {{"A", {}}, {"B", {}}};
    struct Case {
        std::vector<std::int64_t> indices;
        const char* message;
    };
    const Case cases[] = {
        {{5}, "entity index 5 in Return.Entities is out of range (entity count: 2)"},
        {{2}, "entity index 2 in Return.Entities is out of range (entity count: 2)"},
        {{0, -1}, "entity index -1 in Return.Entities is out of range (entity count: 2)"},
        {{INT64_MIN}, "entity index -9223372036854775808 in Return.Entities is out of range (entity count: 2)"},
        {{INT64_MAX}, "entity index 9223372036854775807 in Return.Entities is out of range (entity count: 2)"},
    };
    for (const Case& c : cases) {
        const auto query = createAllNodesQuery(c.indices, entities);
        ASSERT_FALSE(query.has_value());
        EXPECT_EQ(query.error().message, c.message);
    }
    EXPECT_EQ(createAllNodesQuery({0}, {}).error().message,
              "entity index 0 in Return.Entities is out of range (entity count: 0)");
}

TEST(Generate, FirstFailureInWritingOrderIsReported) {
    const std::vector<entityStruct> entities = {
        {"A", {{"a", "one", "number", ""}, {"b", "two", "number", ""}}},
        {"B", {{"c", "three", "number", ""}}},
        {"C", {{"d", "1", "number", ""}}},
    };
    const auto message = [&](std::vector<std::int64_t> indices) {
        const auto query = createAllNodesQuery(indices, entities);
        return query.has_value() ? query.value() : query.error().message;
    };
    EXPECT_NE(message({0, 1}).find("\"one\""), std::string::npos);
    EXPECT_NE(message({1, 0}).find("\"three\""), std::string::npos);
    EXPECT_NE(message({2, 7, 0}).find("entity index 7"), std::string::npos);
    EXPECT_NE(message({2, 0, 7}).find("\"one\""), std::string::npos);
    // Entities the return list does not name are never examined.
    EXPECT_EQ(message({2}), " \nLET n2 = (\n\tFOR x IN C \n\tFILTER \tx.d == 1 \n\tRETURN x\n)\nFOR n in n2\nRETURN n");
}

}  // namespace
