// SPDX-License-Identifier: Apache-2.0
// BoundQueries, the bound form's result held in one block: its views stay
// with the queries when they are moved, a copy views its own bytes, and
// every way of making it (a small document, one past 64 KiB, Convert)
// holds the same queries, names past every short number included.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "aqlgen/convert.hpp"
#include "aqlgen/queries.hpp"
#include "printers.hpp"

namespace {

using aqlgen::aql::BoundQueries;
using aqlgen::aql::BoundQuery;

// Each query, name and value of got against the owning form.
void expectHolds(const BoundQueries& got, const std::vector<BoundQuery>& expected, const std::string& what) {
    ASSERT_EQ(got.size(), expected.size()) << what;
    std::size_t i = 0;
    for (const aqlgen::aql::BoundQueryView& query : got) {
        EXPECT_EQ(query.query, expected[i].query) << what << ", query " << i;
        ASSERT_EQ(query.bindVars.size(), expected[i].bindVars.size()) << what << ", query " << i;
        for (std::size_t v = 0; v < query.bindVars.size(); ++v) {
            EXPECT_EQ(query.bindVars[v].name, expected[i].bindVars[v].name) << what << ", query " << i;
            EXPECT_EQ(query.bindVars[v].value, expected[i].bindVars[v].value) << what << ", query " << i;
        }
        ++i;
    }
}

TEST(BoundQueries, ViewsStayWithTheQueriesWhenMovedAndCopied) {
    const std::string document =
        R"({"Return":{"Entities":[1,0,1]},"Entities":[{"Type":"A b"},)"
        R"({"Type":"B","Constraints":[{"Attribute":"x.y","Value":"v\"w","DataType":"text","MatchType":"contains"},)"
        R"({"Attribute":"n","Value":"12","DataType":"number","MatchType":"GT"}]}]})";
    auto made = aqlgen::aql::GenerateBoundQueries(document);
    ASSERT_TRUE(made);
    const std::vector<BoundQuery> expected = aqlgen::aql::OwningCopy(*made);
    ASSERT_EQ(expected.size(), 3U);
    ASSERT_EQ(expected[0].bindVars.size(), 6U);
    EXPECT_EQ(expected[0].bindVars[3].name, "v0");
    EXPECT_EQ(expected[0].bindVars[3].value, R"("%v\"w%")");
    EXPECT_EQ(expected[2].query, expected[0].query);  // an entity returned twice: the same query twice

    const char* const text = (*made)[0].query.data();
    BoundQueries moved = std::move(*made);
    EXPECT_EQ(moved[0].query.data(), text);  // moved, not copied
    EXPECT_TRUE(made->empty());
    expectHolds(moved, expected, "moved");

    BoundQueries copy = moved;
    EXPECT_NE(copy[0].query.data(), text);
    EXPECT_NE(copy[0].bindVars.data(), moved[0].bindVars.data());
    BoundQueries assigned;
    assigned = copy;
    const BoundQueries& same = assigned;
    assigned = same;         // onto itself
    moved = BoundQueries();  // the first block is gone
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(moved.begin(), moved.end());
    expectHolds(copy, expected, "copied");
    expectHolds(assigned, expected, "assigned");
    assigned = std::move(copy);
    expectHolds(assigned, expected, "moved onto a copy");
    EXPECT_EQ(aqlgen::aql::BoundQueriesJSON(BoundQueries()), R"({"queries":[]})");
}

// An entity of many conditions, each of a two-part attribute (more names
// than the short ones kept ready, "a0"... "v99"), and a long value, read in
// the three ways a document's bound queries are made.
TEST(BoundQueries, EveryWayOfMakingThemHoldsTheSameNamesAndValues) {
    constexpr std::size_t kConditions = 130;
    std::string constraints;
    for (std::size_t i = 0; i < kConditions; ++i) {
        constraints += (i == 0 ? "" : ",");
        constraints += R"({"Attribute":"p.q)" + std::to_string(i) + R"(","Value":")" + std::to_string(i) +
                       R"(","DataType":"number","MatchType":"GT"})";
    }
    // and one long value: a query larger than the blocks the queries are gathered in
    const std::string longText(50000, 'x');
    constraints += R"(,{"Attribute":"long","Value":")" + longText + R"(","DataType":"text","MatchType":"contains"})";
    const std::string entity = R"({"Type":"T","Constraints":[)" + constraints + "]}";
    const std::string small = R"({"Return":{"Entities":[0,1,0]},"Entities":[)" + entity + R"(,{"Type":"U"}]})";
    // The same queries from a document past 64 KiB.
    const std::string large = R"({"Return":{"Entities":[0,1,0]},"Padding":")" + std::string(100 * 1024, ' ') +
                              R"(","Entities":[)" + entity + R"(,{"Type":"U"}]})";

    const auto fromSmall = aqlgen::aql::GenerateBoundQueries(small);
    ASSERT_TRUE(fromSmall);
    const std::vector<BoundQuery> expected = aqlgen::aql::OwningCopy(*fromSmall);
    ASSERT_EQ(expected.size(), 3U);
    const std::vector<aqlgen::aql::BindVariable>& variables = expected[0].bindVars;
    ASSERT_LT(small.size(), std::size_t{64} * 1024);
    ASSERT_EQ(variables.size(), 1 + 3 * kConditions + 2);
    EXPECT_EQ(variables[0].name, "@collection");
    const auto named = [](char kind, std::size_t number) {
        return std::string(1, kind).append(std::to_string(number));
    };
    for (std::size_t i = 0; i < kConditions; ++i) {
        EXPECT_EQ(variables[1 + 3 * i].name, named('a', 2 * i));
        EXPECT_EQ(variables[2 + 3 * i].name, named('a', 2 * i + 1));
        EXPECT_EQ(variables[2 + 3 * i].value, std::string("\"q").append(std::to_string(i)).append("\""));
        EXPECT_EQ(variables[3 + 3 * i].name, named('v', i));
        EXPECT_EQ(variables[3 + 3 * i].value, std::to_string(i));
    }
    EXPECT_EQ(variables.back().name, "v130");
    EXPECT_EQ(variables.back().value, "\"%" + longText + "%\"");
    EXPECT_NE(expected[0].query.find("x.@a258.@a259 > @v129"), std::string::npos);

    const auto fromLarge = aqlgen::aql::GenerateBoundQueries(large);
    ASSERT_TRUE(fromLarge);
    expectHolds(*fromLarge, expected, "from a document past 64 KiB");
    const aqlgen::aql::Conversion converted =
        aqlgen::aql::Convert(small, {.form = aqlgen::aql::OutputForm::BoundQueries});
    ASSERT_TRUE(converted.output);
    expectHolds(converted.output->boundQueries, expected, "Convert");
    expectHolds(BoundQueries(converted.output->boundQueries), expected, "a copy of Convert's");
}

}  // namespace
