// SPDX-License-Identifier: Apache-2.0
// The relations' queries (QueryOptions::relations): exact texts and bound
// forms for a table of documents, each error with its code and place, the
// decoding rules they follow, and the default forms untouched by relations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "aql/model_blocks.hpp"
#include "aql/relation_queries.hpp"
#include "aql/written_forms.hpp"
#include "aqlgen/aql.hpp"
#include "aqlgen/convert.hpp"
#include "aqlgen/queries.hpp"
#include "json/reader.hpp"
#include "printers.hpp"
#include "query_checker.hpp"
#include "reference/decode.hpp"

namespace {

using aqlgen::aql::ErrorCode;
using aqlgen::aql::GenerateBoundQueries;
using aqlgen::aql::GenerateQueries;
using aqlgen::aql::QueryOptions;

constexpr QueryOptions kRelations{.relations = true};

// Person (0, with a condition), City (1), Tag (2, not returned).
const std::string kEntities =
    R"("Entities":[{"Type":"Person","Constraints":[{"Attribute":"age","Value":"30","DataType":"number",)"
    R"("MatchType":"GT"}]},{"Type":"City"},{"Type":"Tag"}])";

const std::string kPerson = "LET n0 = (\n\tFOR x IN Person \n\tFILTER \tx.age > 30 \n\tRETURN x\n)\n";
const std::string kCity = "LET n1 = (\n\tFOR x IN City \n\tRETURN x\n)\n";
const std::string kTag = "LET n2 = (\n\tFOR x IN Tag \n\tRETURN x\n)\n";

std::string document(std::string_view returned, std::string_view relations) {
    return "{\"Return\":{\"Entities\":[0],\"Relations\":" + std::string(returned) + "}," + kEntities +
           ",\"Relations\":" + std::string(relations) + "}";
}

// The bound query with every parameter put back: collections and attribute
// parts as names, string values as string literals, bare values as they are.
std::string substituted(const aqlgen::aql::BoundQueryView& bound) {
    std::string out;
    const std::string_view query = bound.query;
    for (std::size_t i = 0; i < query.size(); ++i) {
        if (query[i] != '@') {
            out.push_back(query[i]);
            continue;
        }
        std::size_t end = i + 1;
        while (end < query.size() && (query[end] == '@' || std::isalnum(static_cast<unsigned char>(query[end])))) {
            ++end;
        }
        const std::string_view name = query.substr(i + 1, end - i - 1);
        const auto variable = std::find_if(bound.bindVars.begin(), bound.bindVars.end(),
                                           [&](const aqlgen::aql::BindVariableView& v) { return v.name == name; });
        if (variable == bound.bindVars.end()) {
            ADD_FAILURE() << "no value for " << name;
            return out;
        }
        if (name[0] == '@' || name[0] == 'a') {
            aqlgen::aql::appendName(out, aqlgen::aql::JSONStringText(variable->value));
        } else if (variable->value[0] == '"') {
            out.push_back('"');
            aqlgen::aql::appendStringContent(out, aqlgen::aql::JSONStringText(variable->value));
            out.push_back('"');
        } else {
            out.append(variable->value);
        }
        i = end - 1;
    }
    return out;
}

// The relations' queries alone, after the entities'.
std::vector<std::string> relationQueries(const std::string& doc) {
    const auto all = GenerateQueries(doc, kRelations);
    const auto entities = GenerateQueries(doc);
    if (!all) {
        ADD_FAILURE() << doc << ": " << all.error().message;
        return {};
    }
    EXPECT_TRUE(entities);
    EXPECT_EQ(std::vector<std::string>(all->begin(), all->begin() + static_cast<std::ptrdiff_t>(entities->size())),
              *entities)
        << "the entities' queries come first, as without relations";
    std::vector<std::string> relations(all->begin() + static_cast<std::ptrdiff_t>(entities->size()), all->end());
    const auto bound = GenerateBoundQueries(doc, kRelations);
    EXPECT_TRUE(bound && bound->size() == all->size());
    for (std::size_t i = 0; i < relations.size() && bound; ++i) {
        EXPECT_EQ(aqlgen::fuzz::checkRelationQuery(relations[i]), "") << relations[i];
        EXPECT_EQ(substituted((*bound)[entities->size() + i]), relations[i]);
    }
    return relations;
}

// The traversal after the start's subquery: filters over the edges, then
// the end vertex kept in the end's collection (to) and its conditions (ends).
std::string traversal(std::string_view name, std::string_view from, std::string_view steps, std::string_view filters,
                      std::string_view to, std::string_view ends = "") {
    return "LET " + std::string(name) + " = (\n\tFOR s IN " + std::string(from) + "\n\t\tFOR v, e, p IN " +
           std::string(steps) + "\n" + std::string(filters) + "\t\tFILTER IS_SAME_COLLECTION(" + std::string(to) +
           ", v)\n" + std::string(ends) + "\t\tRETURN p\n)\nFOR r in " + std::string(name) + "\nRETURN r";
}

TEST(RelationQueries, ExactTextsOfTheTable) {
    struct Case {
        std::string returned;
        std::string relations;
        std::vector<std::string> queries;
    };
    const Case cases[] = {
        // One relation: both entities' subqueries (City is not returned but
        // used), the depth as written, a condition over every edge.
        {"[0]",
         R"([{"Type":"livesIn","EntityFrom":0,"EntityTo":1,"Depth":{"Min":1,"Max":2},"Constraints":[)"
         R"({"Attribute":"since","Value":"2000","DataType":"number","MatchType":"GET"}]}])",
         {"WITH Person, City\n" + kPerson +
          traversal("r0", "n0", "1..2 OUTBOUND s livesIn", "\t\tFILTER p.edges[*].since ALL >= 2000\n", "\"City\"")}},
        // Both ends the same entity: one subquery. No Depth: one step.
        {"[0]",
         R"([{"Type":"knows","EntityFrom":0,"EntityTo":0}])",
         {"WITH Person\n" + kPerson +
          traversal("r0", "n0", "1..1 OUTBOUND s knows", "", "\"Person\"", "\t\tFILTER v.age > 30\n")}},
        // Depth from 0; entities in the relation's order, not the list's.
        {"[0]",
         R"([{"Type":"in","EntityFrom":2,"EntityTo":1,"Depth":{"Max":3}}])",
         {"WITH Tag, City\n" + kTag + traversal("r0", "n2", "0..3 OUTBOUND s `in`", "", "\"City\"")}},
        // Several entries, one repeated, in Return.Relations' order; an empty list gives none.
        {"[1,0,1]",
         R"([{"Type":"a","EntityFrom":1,"EntityTo":2},{"Type":"b","EntityFrom":2,"EntityTo":1,)"
         R"("Depth":{"Min":2,"Max":2}}])",
         {"WITH Tag, City\n" + kTag + traversal("r1", "n2", "2..2 OUTBOUND s b", "", "\"City\""),
          "WITH City, Tag\n" + kCity + traversal("r0", "n1", "1..1 OUTBOUND s a", "", "\"Tag\""),
          "WITH Tag, City\n" + kTag + traversal("r1", "n2", "2..2 OUTBOUND s b", "", "\"City\"")}},
        {"[]", R"([{"Type":"a","EntityFrom":1,"EntityTo":2}])", {}},
        // Names that need backticks, in the edge collection and the attribute path.
        {"[0]",
         R"([{"Type":"lives in","EntityFrom":1,"EntityTo":1,"Constraints":[)"
         R"({"Attribute":"filter.first name","Value":"x\"y","DataType":"text"}]}])",
         {"WITH City\n" + kCity +
          traversal("r0", "n1", "1..1 OUTBOUND s `lives in`",
                    "\t\tFILTER p.edges[*].`filter`.`first name` ALL == \"x\\\"y\"\n", "\"City\"")}},
    };
    for (const Case& c : cases) {
        const std::string doc = document(c.returned, c.relations);
        SCOPED_TRACE(doc);
        EXPECT_EQ(relationQueries(doc), c.queries);
    }
}

// Each operator of an entity's condition, over every edge of the path; LIKE
// through the projection of each edge's match.
TEST(RelationQueries, ConditionsOfEachKind) {
    struct Case {
        std::string condition;
        std::string filter;
    };
    const Case cases[] = {
        {R"("Value":"home","DataType":"text","MatchType":"startswith")",
         R"(p.edges[* RETURN CURRENT.a LIKE "home%"] ALL == true)"},
        {R"("Value":"ome","DataType":"text","MatchType":"endswith")",
         R"(p.edges[* RETURN CURRENT.a LIKE "%ome"] ALL == true)"},
        {R"("Value":"o\\m","DataType":"text","MatchType":"contains")",
         R"(p.edges[* RETURN CURRENT.a LIKE "%o\\m%"] ALL == true)"},
        {R"("Value":"home","DataType":"text")", R"(p.edges[*].a ALL == "home")"},
        {R"("Value":"-1.5e3","DataType":"number","MatchType":"LT")", "p.edges[*].a ALL < -1.5e3"},
        {R"("Value":"7","DataType":"number","MatchType":"LET")", "p.edges[*].a ALL <= 7"},
        {R"("Value":"7","DataType":"number","MatchType":"GT")", "p.edges[*].a ALL > 7"},
        {R"("Value":"7","DataType":"number","MatchType":"NEQ")", "p.edges[*].a ALL == 7"},
        {R"("Value":"false","DataType":"bool","MatchType":"NEQ")", "p.edges[*].a ALL != false"},
        {R"("Value":"null")", "p.edges[*].a ALL == null"},
    };
    for (const Case& c : cases) {
        const std::string doc =
            document("[0]", R"([{"Type":"on","EntityFrom":1,"EntityTo":1,"Constraints":[{"Attribute":"a",)" +
                                c.condition + "}]}]");
        SCOPED_TRACE(doc);
        EXPECT_EQ(relationQueries(doc),
                  std::vector<std::string>{
                      "WITH City\n" + kCity +
                      traversal("r0", "n1", "1..1 OUTBOUND s on", "\t\tFILTER " + c.filter + "\n", "\"City\"")});
    }
    // Several conditions: a FILTER line each, in order.
    const std::string doc =
        document("[0]", R"([{"Type":"on","EntityFrom":1,"EntityTo":1,"Constraints":[)"
                        R"({"Attribute":"a","Value":"1","DataType":"number"},)"
                        R"({"Attribute":"b.c","Value":"x","DataType":"text","MatchType":"contains"}]}])");
    EXPECT_EQ(relationQueries(doc),
              std::vector<std::string>{"WITH City\n" + kCity +
                                       traversal("r0", "n1", "1..1 OUTBOUND s on",
                                                 "\t\tFILTER p.edges[*].a ALL == 1\n\t\tFILTER p.edges[* "
                                                 "RETURN CURRENT.b.c LIKE \"%x%\"] ALL == true\n",
                                                 "\"City\"")});
}

// The bound form: the entities' collections @@collection0, @@collection1,
// the edges @@edges, attribute parts and values numbered through the query;
// each value put back gives the text.
TEST(RelationQueries, BoundForm) {
    const std::string doc =
        document("[0]", R"([{"Type":"lives in","EntityFrom":0,"EntityTo":1,"Constraints":[)"
                        R"({"Attribute":"since","Value":"2000","DataType":"number","MatchType":"GET"},)"
                        R"({"Attribute":"kind","Value":"ho\"me","DataType":"text","MatchType":"startswith"}]}])");
    const auto bound = GenerateBoundQueries(doc, kRelations);
    const auto plain = GenerateBoundQueries(doc);
    ASSERT_TRUE(bound && plain);
    ASSERT_EQ(bound->size(), 2U);
    EXPECT_EQ((*bound)[0].query, (*plain)[0].query);
    const aqlgen::aql::BoundQueryView& q = (*bound)[1];
    EXPECT_EQ(q.query,
              "WITH @@collection0, @@collection1\n"
              "LET n0 = (\n\tFOR x IN @@collection0 \n\tFILTER \tx.@a0 > @v0 \n\tRETURN x\n)\n"
              "LET r0 = (\n\tFOR s IN n0\n\t\tFOR v, e, p IN 1..1 OUTBOUND s @@edges\n"
              "\t\tFILTER p.edges[*].@a1 ALL >= @v1\n"
              "\t\tFILTER p.edges[* RETURN CURRENT.@a2 LIKE @v2] ALL == true\n"
              "\t\tFILTER IS_SAME_COLLECTION(@v3, v)\n\t\tRETURN p\n)\nFOR r in r0\nRETURN r");
    const std::vector<std::pair<std::string, std::string>> expected = {{"@collection0", R"("Person")"},
                                                                       {"@collection1", R"("City")"},
                                                                       {"a0", R"("age")"},
                                                                       {"v0", "30"},
                                                                       {"@edges", R"("lives in")"},
                                                                       {"a1", R"("since")"},
                                                                       {"v1", "2000"},
                                                                       {"a2", R"("kind")"},
                                                                       {"v2", R"("ho\"me%")"},
                                                                       {"v3", R"("City")"}};
    ASSERT_EQ(q.bindVars.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(q.bindVars[i].name, expected[i].first);
        EXPECT_EQ(q.bindVars[i].value, expected[i].second);
    }
    EXPECT_EQ(aqlgen::aql::BoundQueriesJSON(*bound).find("\"@edges\":\"lives in\"") != std::string::npos, true);
}

// Every variable differs from the query's three collection names: one that
// would be one of them takes underscores until it is none.
TEST(RelationQueries, NoCollectionReadAsAVariable) {
    struct Case {
        std::string from, to, edges;  // the two entities' Types and the relation's
        std::string n0, x, s, v, e, p, r0, r;
    };
    const Case cases[] = {
        {"n0", "n1", "s", "n0_", "x", "s_", "v", "e", "p", "r0", "r"},
        {"v", "e", "p", "n0", "x", "s", "v_", "e_", "p_", "r0", "r"},
        {"r0", "r", "x", "n0", "x_", "s", "v", "e", "p", "r0_", "r_"},
        {"x", "x_", "x__", "n0", "x___", "s", "v", "e", "p", "r0", "r"},
        {"N0", "V", "S", "n0", "x", "s", "v", "e", "p", "r0", "r"},  // names differ in letter case
    };
    for (const Case& c : cases) {
        const std::string doc = R"({"Return":{"Relations":[0]},"Entities":[{"Type":")" + c.from +
                                R"(","Constraints":[{"Attribute":"a","Value":"1","DataType":"number"}]},{"Type":")" +
                                c.to +
                                R"(","Constraints":[{"Attribute":"b","Value":"2","DataType":"number"}]}],)"
                                R"("Relations":[{"Type":")" +
                                c.edges + R"(","EntityFrom":0,"EntityTo":1}]})";
        SCOPED_TRACE(doc);
        EXPECT_EQ(relationQueries(doc),
                  std::vector<std::string>{
                      "WITH " + c.from + ", " + c.to + "\nLET " + c.n0 + " = (\n\tFOR " + c.x + " IN " + c.from +
                      " \n\tFILTER \t" + c.x + ".a == 1 \n\tRETURN " + c.x + "\n)\nLET " + c.r0 + " = (\n\tFOR " + c.s +
                      " IN " + c.n0 + "\n\t\tFOR " + c.v + ", " + c.e + ", " + c.p + " IN 1..1 OUTBOUND " + c.s + " " +
                      c.edges + "\n\t\tFILTER IS_SAME_COLLECTION(\"" + c.to + "\", " + c.v + ")\n\t\tFILTER " + c.v +
                      ".b == 2\n\t\tRETURN " + c.p + "\n)\nFOR " + c.r + " in " + c.r0 + "\nRETURN " + c.r});
    }
    // The reader of query texts finds the fault this rules out.
    EXPECT_EQ(
        aqlgen::fuzz::checkRelationQuery("WITH s\nLET n0 = (\n\tFOR x IN s \n\tRETURN x\n)\nLET r0 = (\n\tFOR s IN "
                                         "n0\n\t\tFOR v, e, p IN 1..1 OUTBOUND s k\n\t\tFILTER "
                                         "IS_SAME_COLLECTION(\"s\", v)\n\t\tRETURN p\n)\nFOR r in r0\nRETURN r"),
        "a variable named as a collection: s at offset 171");
}

// The end entity's conditions of each kind, on the end vertex as its
// subquery writes them on x.
TEST(RelationQueries, EndConditionsOnTheVertex) {
    struct Case {
        std::string condition;
        std::string filter;
    };
    const Case cases[] = {
        {R"("Attribute":"name","Value":"Bo","DataType":"text","MatchType":"startswith")", R"(v.name LIKE "Bo%")"},
        {R"("Attribute":"name","Value":"o","DataType":"text","MatchType":"endswith")", R"(v.name LIKE "%o")"},
        {R"("Attribute":"name","Value":"5\"","DataType":"text","MatchType":"contains")", R"(v.name LIKE "%5\"%")"},
        {R"("Attribute":"first name","Value":"Bo","DataType":"text")", R"(v.`first name` == "Bo")"},
        {R"("Attribute":"a.b","Value":"2.5","DataType":"number","MatchType":"LET")", "v.a.b <= 2.5"},
        {R"("Attribute":"ok","Value":"true","DataType":"bool","MatchType":"NEQ")", "v.ok != true"},
        {R"("Attribute":"gone","Value":"null")", "v.gone == null"},
    };
    for (const Case& c : cases) {
        const std::string doc =
            R"({"Return":{"Relations":[0]},"Entities":[{"Type":"A"},{"Type":"B","Constraints":[{"Attribute":"n",)"
            R"("Value":"1","DataType":"number","MatchType":"GT"},{)" +
            c.condition + R"(}]}],"Relations":[{"Type":"E","EntityFrom":0,"EntityTo":1,"Depth":{"Max":2}}]})";
        SCOPED_TRACE(doc);
        EXPECT_EQ(relationQueries(doc),
                  std::vector<std::string>{"WITH A, B\nLET n0 = (\n\tFOR x IN A \n\tRETURN x\n)\n" +
                                           traversal("r0", "n0", "0..2 OUTBOUND s E", "", "\"B\"",
                                                     "\t\tFILTER v.n > 1\n\t\tFILTER " + c.filter + "\n")});
    }
}

// The whole text, the texts per entry and the bound queries tell the same
// queries, the relations' after the entities', whatever the text's length:
// a long text is written straight into its result from some entry on, in
// the entities' part or in the relations'.
TEST(RelationQueries, EveryFormTellsTheSameQueries) {
    const auto repeated = [](std::string_view entry, std::size_t count) {
        std::string list = "[";
        for (std::size_t i = 0; i < count; ++i) {
            if (i != 0) {
                list.push_back(',');
            }
            list.append(entry);
        }
        list.push_back(']');
        return list;
    };
    const std::string relations =
        R"([{"Type":"livesIn","EntityFrom":0,"EntityTo":1,"Constraints":[{"Attribute":"since","Value":"2000",)"
        R"("DataType":"number","MatchType":"GET"}]},{"Type":"in","EntityFrom":2,"EntityTo":0}])";
    for (const auto& [entities, returned] : {std::pair<std::size_t, std::size_t>{1, 2}, {2000, 2000}, {6000, 10}}) {
        const std::string doc = "{\"Return\":{\"Entities\":" + repeated("0", entities) +
                                ",\"Relations\":" + repeated("1,0", returned) + "}," + kEntities +
                                ",\"Relations\":" + relations + "}";
        SCOPED_TRACE(std::to_string(entities) + " entities' entries, " + std::to_string(2 * returned) + " relations'");
        const auto queries = GenerateQueries(doc, kRelations);
        const auto bound = GenerateBoundQueries(doc, kRelations);
        aqlgen::aql::Conversion converted = aqlgen::aql::Convert(doc, {.relations = true});
        ASSERT_TRUE(queries && bound && converted.output && converted.output->query);
        ASSERT_EQ(queries->size(), entities + 2 * returned);
        ASSERT_EQ(bound->size(), queries->size());
        std::string text;
        for (std::size_t i = 0; i < queries->size(); ++i) {
            text += " \n" + (*queries)[i];
            EXPECT_EQ(substituted((*bound)[i]), (*queries)[i]);
        }
        EXPECT_EQ((*queries)[entities],
                  "WITH Tag, Person\n" + kTag +
                      traversal("r1", "n2", "1..1 OUTBOUND s `in`", "", "\"Person\"", "\t\tFILTER v.age > 30\n"));
        EXPECT_EQ(converted.output->query->text(), text);
    }
}

// The direction: OUTBOUND unless the relation names another, in any letter
// case; a later value over an earlier one, null as no change.
TEST(RelationQueries, Directions) {
    struct Case {
        std::string direction;  // the members that set it
        std::string word;
    };
    const Case cases[] = {
        {"", "OUTBOUND"},
        {R"(,"Direction":"OUTBOUND")", "OUTBOUND"},
        {R"(,"Direction":"INBOUND")", "INBOUND"},
        {R"(,"Direction":"ANY")", "ANY"},
        {R"(,"direction":"inbound")", "INBOUND"},
        {R"(,"DIRECTION":"aNy")", "ANY"},
        {R"(,"Direction":"Outbound")", "OUTBOUND"},
        {R"(,"Direction":"\u0041NY")", "ANY"},
        {R"(,"Direction":null)", "OUTBOUND"},
        {R"(,"Direction":"ANY","Direction":null)", "ANY"},
        {R"(,"Direction":"ANY","Direction":"INBOUND")", "INBOUND"},
        {R"(,"Direction":7,"Direction":"INBOUND")", "INBOUND"},
    };
    for (const Case& c : cases) {
        const std::string doc =
            document("[0]", R"([{"Type":"livesIn","EntityFrom":0,"EntityTo":1,"Depth":{"Max":2})" + c.direction + "}]");
        SCOPED_TRACE(doc);
        EXPECT_EQ(relationQueries(doc),
                  std::vector<std::string>{"WITH Person, City\n" + kPerson +
                                           traversal("r0", "n0", "0..2 " + c.word + " s livesIn", "", "\"City\"")});
    }
}

// Each error at its place: the first failure in Return.Relations' order, and
// for each relation its Type, ends, depth, then the values it writes. The
// entities' own errors come first.
TEST(RelationQueries, ErrorsWithTheirCodesAndPlaces) {
    struct Case {
        std::string returned;
        std::string relations;
        ErrorCode code;
        std::string at;  // the text the offset points at, its first occurrence in the relations
        std::string message;
    };
    const Case cases[] = {
        {"[0,4]", R"([{"Type":"e","EntityFrom":0,"EntityTo":1}])", ErrorCode::RelationIndexOutOfRange, "4",
         "relation index 4 in Return.Relations is out of range (relation count: 1)"},
        {"[-1]", "[]", ErrorCode::RelationIndexOutOfRange, "-1",
         "relation index -1 in Return.Relations is out of range (relation count: 0)"},
        {"[0]", R"([{"Type":"","EntityFrom":0,"EntityTo":1}])", ErrorCode::EmptyEdgeCollection, R"("")",
         "relation 0 has an empty Type: its traversal needs an edge collection"},
        {"[0]", R"([{"EntityFrom":0,"EntityTo":1}])", ErrorCode::EmptyEdgeCollection, "{",
         "relation 0 has an empty Type: its traversal needs an edge collection"},
        {"[0]", "[null]", ErrorCode::EmptyEdgeCollection, "null",
         "relation 0 has an empty Type: its traversal needs an edge collection"},
        {"[0]", R"([{"Type":"e","EntityFrom":3,"EntityTo":1}])", ErrorCode::RelationEntityOutOfRange, "3",
         "relation 0: EntityFrom 3 is out of range (entity count: 3)"},
        {"[0]", R"([{"Type":"e","EntityFrom":0,"EntityTo":-2}])", ErrorCode::RelationEntityOutOfRange, "-2",
         "relation 0: EntityTo -2 is out of range (entity count: 3)"},
        {"[0]", R"([{"Type":"e","Depth":{"Min":-1,"Max":-3}}])", ErrorCode::NegativeDepth, "-1",
         "relation 0: Depth.Min -1 is negative"},
        {"[0]", R"([{"Type":"e","Depth":{"Max":-3}}])", ErrorCode::NegativeDepth, "-3",
         "relation 0: Depth.Max -3 is negative"},
        {"[0]", R"([{"Type":"e","Depth":{"Min":3,"Max":2}}])", ErrorCode::DepthMinAboveMax, "{\"Min\"",
         "relation 0: Depth.Min 3 exceeds Depth.Max 2"},
        {"[0]", R"([{"Type":"e","Depth":{"Min":1}}])", ErrorCode::DepthMinAboveMax, "{\"Min\"",
         "relation 0: Depth.Min 1 exceeds Depth.Max 0"},
        {"[0]", R"([{"Type":"e","Constraints":[{"Attribute":"a","Value":"soon","DataType":"number"}]}])",
         ErrorCode::InvalidValue, R"("soon")",
         R"(invalid value "soon" for attribute "a" (data type "number"): expected a JSON number, true, false or null)"},
        {"[0]", R"([{"Type":"e","Direction":"UP"}])", ErrorCode::InvalidDirection, R"("UP")",
         R"(relation 0: Direction "UP" is not OUTBOUND, INBOUND or ANY)"},
        {"[0]", R"([{"Type":"e","Direction":"INBOUD"}])", ErrorCode::InvalidDirection, R"("INBOUD")",
         R"(relation 0: Direction "INBOUD" is not OUTBOUND, INBOUND or ANY)"},
        {"[0]", R"([{"Type":"e","Direction":""}])", ErrorCode::InvalidDirection, R"("")",
         R"(relation 0: Direction "" is not OUTBOUND, INBOUND or ANY)"},
        {"[0]", R"([{"Type":"e","Direction":"OUTBOUND","Direction":["ANY"]}])", ErrorCode::InvalidDirection,
         R"(["ANY"])", "relation 0: Direction is not a string and not OUTBOUND, INBOUND or ANY"},
        {"[0]", R"([{"Type":"e","Direction":2}])", ErrorCode::InvalidDirection, "2",
         "relation 0: Direction is not a string and not OUTBOUND, INBOUND or ANY"},
        // The depth is checked before the direction.
        {"[0]", R"([{"Type":"e","Direction":"UP","Depth":{"Max":-1}}])", ErrorCode::NegativeDepth, "-1",
         "relation 0: Depth.Max -1 is negative"},
        // The second relation fails; the first is fine.
        {"[0,1]", R"([{"Type":"e"},{"Type":"f","EntityTo":9}])", ErrorCode::RelationEntityOutOfRange, "9",
         "relation 1: EntityTo 9 is out of range (entity count: 3)"},
    };
    for (const Case& c : cases) {
        const std::string doc = document(c.returned, c.relations);
        SCOPED_TRACE(doc);
        for (const auto& error :
             {GenerateQueries(doc, kRelations).error(), GenerateBoundQueries(doc, kRelations).error()}) {
            EXPECT_EQ(error.code, c.code);
            EXPECT_EQ(error.message, c.message);
            const std::size_t relations =
                c.code == ErrorCode::RelationIndexOutOfRange ? doc.find("\"Relations\":") : doc.rfind("\"Relations\":");
            EXPECT_EQ(error.offset, doc.find(c.at, relations)) << error.message;
            EXPECT_EQ(aqlgen::aql::StageOf(error.code), aqlgen::aql::ErrorStage::Generation);
        }
        // Without relations the same document converts.
        EXPECT_TRUE(GenerateQueries(doc)) << doc;
        EXPECT_TRUE(GenerateQueries(doc, QueryOptions{})) << doc;
    }

    // A near miss of a word has a hint.
    for (const auto& [direction, hint] :
         std::vector<std::pair<std::string, std::string>>{{"INBOUD", R"(did you mean Direction "INBOUND"?)"},
                                                          {"outbond", R"(did you mean Direction "OUTBOUND"?)"},
                                                          {"AN", ""},
                                                          {"UP", ""}}) {
        const std::string doc = document("[0]", R"([{"Type":"e","Direction":")" + direction + "\"}]");
        EXPECT_EQ(GenerateQueries(doc, kRelations).error().hint, hint) << doc;
    }

    // An entity that only a relation uses is checked too.
    const std::string unreturned =
        R"({"Return":{"Entities":[1],"Relations":[0]},"Entities":[{"Type":"A","Constraints":[{"Attribute":"n",)"
        R"("Value":"x","DataType":"number"}]},{"Type":"B"}],"Relations":[{"Type":"e","EntityFrom":1,"EntityTo":0}]})";
    EXPECT_TRUE(GenerateQueries(unreturned));
    const auto failed = GenerateQueries(unreturned, kRelations);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code, ErrorCode::InvalidValue);
    EXPECT_EQ(failed.error().offset, unreturned.find("\"x\""));

    // The entities' errors come first.
    const std::string both = R"({"Return":{"Entities":[5],"Relations":[3]},"Entities":[]})";
    EXPECT_EQ(GenerateQueries(both, kRelations).error().code, ErrorCode::IndexOutOfRange);
    // A document that does not decode fails as it does without relations,
    // whatever comes after the value of the wrong kind (the relations are
    // read in the same walk, which goes on past it: an element of another
    // kind still takes its position).
    for (const std::string broken : {
             R"({"Return":{"Relations":[0]},"Relations":[{"Type":"e","EntityFrom":"0"}]})",
             R"({"Return":{"Relations":[1]},"Relations":["x",{"Type":"e"}]})",
             R"({"Return":{"Relations":[0]},"Relations":[{"Type":"e","Constraints":[5,{"Attribute":"a"}]}]})",
             R"({"Entities":[1],"Return":{"Relations":[0]},"Relations":[{"Type":"e"},{"Type":"f"}]})",
         }) {
        EXPECT_EQ(GenerateQueries(broken, kRelations).error().code, ErrorCode::TypeMismatch) << broken;
        EXPECT_EQ(GenerateQueries(broken, kRelations).error().offset, GenerateQueries(broken).error().offset);
        EXPECT_EQ(GenerateBoundQueries(broken, kRelations).error().code, ErrorCode::TypeMismatch) << broken;
    }
}

// The relations as decoding leaves them: keys in any letter case, a later
// value over an earlier one, a later list element by element over the
// earlier, null as no change and as an emptied list.
TEST(RelationQueries, RelationsAsDecodingLeavesThem) {
    struct Case {
        std::string returned;
        std::string relations;
        std::string steps;  // of the first query's traversal
    };
    const Case cases[] = {
        {"[0]", R"([{"TYPE":"a","entityfrom":1,"ENTITYTO":1,"depth":{"mAx":2}}])", "0..2 OUTBOUND s a"},
        {"[0]", R"([{"Type":"a","Type":"b","Type":null,"EntityFrom":1,"EntityTo":1}])", "1..1 OUTBOUND s b"},
        {"[0]", R"([{"Type":"a","EntityFrom":1,"EntityTo":1,"Depth":{"Min":2,"Max":5},"Depth":{"Min":3}}])",
         "3..5 OUTBOUND s a"},
        {"[0]", R"([{"Type":"a","EntityFrom":1,"EntityTo":1,"Depth":{"Max":4},"Depth":null}])", "0..4 OUTBOUND s a"},
        {"[null]", R"([{"Type":"a","EntityFrom":1,"EntityTo":1}])", "1..1 OUTBOUND s a"},
    };
    for (const Case& c : cases) {
        const std::string doc = document(c.returned, c.relations);
        SCOPED_TRACE(doc);
        const std::vector<std::string> queries = relationQueries(doc);
        ASSERT_EQ(queries.size(), 1U);
        EXPECT_NE(queries[0].find("FOR v, e, p IN " + c.steps + "\n"), std::string::npos) << queries[0];
    }
    // A repeated Relations fills over the earlier list: the second array's
    // first element keeps what it does not name, and sets the length.
    const std::string repeated =
        R"({"Return":{"Relations":[0]},"Entities":[{"Type":"A"},{"Type":"B"}],)"
        R"("Relations":[{"Type":"a","EntityFrom":1,"EntityTo":1},{"Type":"b"}],"Relations":[{"EntityFrom":0}]})";
    const auto queries = GenerateQueries(repeated, kRelations);
    ASSERT_TRUE(queries);
    ASSERT_EQ(queries->size(), 1U);
    EXPECT_EQ(queries->front(), "WITH A, B\nLET n0 = (\n\tFOR x IN A \n\tRETURN x\n)\n" +
                                    traversal("r0", "n0", "1..1 OUTBOUND s a", "", "\"B\""));
    const std::string shortened = R"({"Return":{"Relations":[1]},"Entities":[{"Type":"A"}],)"
                                  R"("Relations":[{"Type":"a"},{"Type":"b"}],"Relations":[{"Type":"c"}]})";
    EXPECT_EQ(GenerateQueries(shortened, kRelations).error().code, ErrorCode::RelationIndexOutOfRange);
    const std::string emptied = R"({"Return":{"Relations":[0]},"Entities":[{"Type":"A"}],)"
                                R"("Relations":[{"Type":"a"}],"Relations":null})";
    EXPECT_EQ(GenerateQueries(emptied, kRelations).error().code, ErrorCode::RelationIndexOutOfRange);
}

// Without relations asked for, relations take no part in any form: the text
// and both lists are those of the document without its relations.
TEST(RelationQueries, DefaultFormsUnchangedByRelations) {
    const std::string with =
        document("[0]", R"([{"Type":"livesIn","EntityFrom":0,"EntityTo":1,"Depth":{"Min":1,"Max":2},"Constraints":[)"
                        R"({"Attribute":"since","Value":"2000","DataType":"number","MatchType":"GET"}]}])");
    const std::string without = "{\"Return\":{\"Entities\":[0]}," + kEntities + "}";
    EXPECT_EQ(aqlgen::aql::GenerateAQL(with).value(), aqlgen::aql::GenerateAQL(without).value());
    EXPECT_EQ(GenerateQueries(with).value(), GenerateQueries(without).value());
    EXPECT_EQ(GenerateQueries(with, QueryOptions{}).value(), GenerateQueries(without).value());
    EXPECT_EQ(aqlgen::aql::BoundQueriesJSON(GenerateBoundQueries(with).value()),
              aqlgen::aql::BoundQueriesJSON(GenerateBoundQueries(without).value()));
    // Nor does a direction, of any kind: the relations form alone reads it.
    for (const std::string direction : {R"("INBOUND")", R"("UP")", "7", "[1,{}]", R"({"a":null})", "null", "true"}) {
        const std::string directed =
            document("[0]", R"([{"Type":"livesIn","EntityFrom":0,"EntityTo":1,"Direction":)" + direction + "}]");
        SCOPED_TRACE(directed);
        EXPECT_EQ(aqlgen::aql::GenerateAQL(directed).value(), aqlgen::aql::GenerateAQL(without).value());
        EXPECT_EQ(GenerateQueries(directed).value(), GenerateQueries(without).value());
        EXPECT_EQ(aqlgen::aql::BoundQueriesJSON(GenerateBoundQueries(directed).value()),
                  aqlgen::aql::BoundQueriesJSON(GenerateBoundQueries(without).value()));
    }
    // A document without relations gives the same with them asked for.
    EXPECT_EQ(GenerateQueries(without, kRelations).value(), GenerateQueries(without).value());
}

// With the relations' queries asked for, every condition they write is
// judged as written: a relation's over the edges, an end's over v; value
// warnings and the written wording for each. Without, as before.
TEST(RelationQueries, WarningsOfTheConditionsTheyWrite) {
    const std::string doc =
        R"({"Return":{"Entities":[],"Relations":[0]},"Entities":[{"Type":"A"},{"Type":"B","Constraints":[)"
        R"({"Attribute":"n","Value":"5%","DataType":"text","MatchType":"contains"},)"
        R"({"Attribute":"m","Value":"1","DataType":"number","MatchType":"GTE"}]}],)"
        R"("Relations":[{"Type":"e","EntityFrom":0,"EntityTo":1,"Constraints":[)"
        R"({"Attribute":"k","Value":"50%","DataType":"text","MatchType":"contains"},)"
        R"({"Attribute":"j","Value":"2","DataType":"nmber","MatchType":"GT"}]}]})";
    const auto shown = [&](bool relations) {
        std::vector<std::string> lines;
        for (const aqlgen::aql::Warning& w : aqlgen::aql::DocumentWarnings(doc, {.relations = relations})) {
            lines.push_back(std::to_string(w.offset) + " " + std::string(aqlgen::aql::Name(w.code)) + " " + w.message);
        }
        return lines;
    };
    const std::size_t five = doc.find(R"("5%")");
    const std::size_t gte = doc.find(R"("GTE")");
    const std::size_t fifty = doc.find(R"("50%")");
    const std::size_t nmber = doc.find(R"("nmber")");
    const std::string wildcard =
        " holds %, which LIKE reads as a wildcard for any run of characters: the condition "
        "matches other texts than the value";
    EXPECT_EQ(shown(true),
              (std::vector<std::string>{
                  std::to_string(five) + " LikeWildcard Value \"5%\"" + wildcard,
                  std::to_string(gte) + " NearMissMatchType MatchType \"GTE\" is compared exactly and selects the "
                                        "default ==; it is written as v.m == 1",
                  std::to_string(fifty) + " LikeWildcard Value \"50%\"" + wildcard,
                  std::to_string(nmber) + " NearMissDataType DataType \"nmber\" is neither \"text\" nor \"number\": "
                                          "it would be p.edges[*].j ALL > 2 with DataType \"number\", and it is "
                                          "written as p.edges[*].j ALL == 2"}));
    const std::vector<std::string> without = shown(false);
    ASSERT_EQ(without.size(), 4U);
    EXPECT_NE(without[1].find("is no listed MatchType"), std::string::npos) << without[1];
    // A relation that fails writes nothing: no condition is said to be written.
    const std::string failing = std::string(doc).replace(doc.find("\"EntityTo\":1"), 12, "\"EntityTo\":9");
    for (const aqlgen::aql::Warning& w : aqlgen::aql::DocumentWarnings(failing, {.relations = true})) {
        EXPECT_EQ(w.message.find("it is written as"), std::string::npos) << w.message;
    }
}

// A Direction that the relations' queries refuse is a warning in every
// form, with the error's message and hint; beside that error it is left out.
TEST(RelationQueries, DirectionWarnings) {
    struct Case {
        std::string direction;
        std::string message;  // empty: no warning
        std::string hint;
        std::string at = direction;  // the value the warning is at
    };
    const Case cases[] = {
        {R"("INBOUD")", R"(relation 1: Direction "INBOUD" is not OUTBOUND, INBOUND or ANY)",
         R"(did you mean Direction "INBOUND"?)"},
        {R"("sideways")", R"(relation 1: Direction "sideways" is not OUTBOUND, INBOUND or ANY)", ""},
        {"[]", "relation 1: Direction is not a string and not OUTBOUND, INBOUND or ANY", ""},
        {R"("UP","Direction":"any")", "", ""},
        {R"("any","Direction":false)", "relation 1: Direction is not a string and not OUTBOUND, INBOUND or ANY", "",
         "false"},
        {R"(7,"Direction":null)", "relation 1: Direction is not a string and not OUTBOUND, INBOUND or ANY", "", "7"},
        {R"("Inbound")", "", ""},
    };
    for (const Case& c : cases) {
        const std::string doc = document("[0]", R"([{"Type":"a","EntityFrom":1,"EntityTo":1},)"
                                                R"({"Type":"b","EntityFrom":1,"EntityTo":1,"Direction":)" +
                                                    c.direction + "}]");
        SCOPED_TRACE(doc);
        for (const bool relations : {false, true}) {
            // The Direction's own warnings (a Direction given twice is also
            // named twice, which the member warnings tell of; without the
            // relations' queries, the note says they are not written).
            std::vector<aqlgen::aql::Warning> warnings = aqlgen::aql::DocumentWarnings(doc, {.relations = relations});
            std::erase_if(warnings, [](const aqlgen::aql::Warning& warning) {
                return warning.code == aqlgen::aql::WarningCode::MemberNamedTwice ||
                       warning.code == aqlgen::aql::WarningCode::RelationsNotWritten;
            });
            if (c.message.empty()) {
                EXPECT_TRUE(warnings.empty());
                continue;
            }
            ASSERT_EQ(warnings.size(), 1U);
            EXPECT_EQ(warnings[0].code, aqlgen::aql::WarningCode::InvalidDirection);
            EXPECT_EQ(warnings[0].message, c.message);
            EXPECT_EQ(warnings[0].hint, c.hint);
            EXPECT_EQ(warnings[0].offset, doc.rfind(c.at));
        }
        // With relation 1 returned, the error says it alone.
        std::string returned = doc;
        returned.replace(returned.find("\"Relations\":[0]"), 15, "\"Relations\":[1]");
        const aqlgen::aql::Conversion failed = aqlgen::aql::Convert(returned, {.relations = true});
        if (c.message.empty()) {
            EXPECT_TRUE(failed.output);
            continue;
        }
        ASSERT_FALSE(failed.output);
        EXPECT_EQ(failed.output.error().code, ErrorCode::InvalidDirection);
        EXPECT_EQ(failed.output.error().message, c.message);
        EXPECT_EQ(failed.output.error().hint, c.hint);
        EXPECT_TRUE(failed.warnings.empty());
    }
}

// A consumer that sees values, so that the model beside it is told them.
struct SeesValues : aqlgen::json::BaseConsumer {
    static constexpr bool kSeesValues = true;
};

// The relations as the model keeps them, in the reference decoding's terms:
// "error" when the document does not decode.
std::string keptRelations(std::string_view doc) {
    using Walk = aqlgen::json::Tee<aqlgen::aql::EntityModel, SeesValues>;
    aqlgen::aql::EntityModel model;
    model.bind(doc);
    model.keepRelations(true);
    SeesValues values;
    Walk walk(model, values);
    if (!aqlgen::json::Reader<Walk>(doc, walk).read<aqlgen::aql::parsedJSON>()) {
        return "error";
    }
    std::string out = "return:";
    const aqlgen::aql::IndexedReturnList returned(doc, model.returnedRelations());
    for (std::size_t k = 0; k < returned.size(); ++k) {
        out += " " + std::to_string(returned[k]);
    }
    aqlgen::aql::LocatedRelation r;
    for (std::size_t i = 0; i < model.relationCount(); ++i) {
        aqlgen::aql::readRelation(model, i, r);
        out += "\n" + r.Type.text + " " + std::to_string(r.EntityFrom.value) + " " + std::to_string(r.EntityTo.value) +
               " " + std::to_string(r.Min.value) + ".." + std::to_string(r.Max.value) + " " +
               (r.directionOther ? "other" : r.Direction.text);
        for (const aqlgen::aql::constraintView& c : r.Constraints) {
            out += " [" + std::string(c.Attribute) + "|" + std::string(c.Value) + "|" + std::string(c.DataType) + "|" +
                   std::string(c.MatchType) + "]";
        }
    }
    return out;
}

std::string decodedRelations(std::string_view doc) {
    const auto decoded = aqlgen::reference::convertJSONToStruct(doc);
    if (!decoded) {
        return "error";
    }
    std::string out = "return:";
    for (const std::int64_t k : decoded->Return.Relations) {
        out += " " + std::to_string(k);
    }
    for (const aqlgen::aql::relationStruct& r : decoded->Relations) {
        out += "\n" + r.Type + " " + std::to_string(r.EntityFrom) + " " + std::to_string(r.EntityTo) + " " +
               std::to_string(r.Depth.Min) + ".." + std::to_string(r.Depth.Max) + " " +
               (r.Direction.other ? "other" : r.Direction.text);
        for (const aqlgen::aql::constraintStruct& c : r.Constraints) {
            out += " [" + c.Attribute + "|" + c.Value + "|" + c.DataType + "|" + c.MatchType + "]";
        }
    }
    return out;
}

// The model keeps the relations by the decoding rules: held to the
// reference decoding on documents and on every copy of them with one byte
// removed or replaced (nulls, repeated members and lists, keys in other
// letter case, escapes among them, a relation's conditions growing past the
// next one's), and on each document past 64 KiB, where conditions are kept
// compact.
TEST(RelationQueries, TheRelationsReaderKeepsWhatDecodingGives) {
    const std::string documents[] = {
        R"({"Return":{"Relations":[1,null,0]},"Relations":[{"Type":"a\u00e9","EntityFrom":1,"Depth":{"Min":2,)"
        R"("Max":3},"Constraints":[{"Attribute":"x","Value":"1"},null,{"value":"v","VALUE":null}]},null,)"
        R"({"type":"b","Depth":null,"Depth":{"max":4},"Direction":"any","direction":null}]})",
        R"({"Relations":[{"Direction":"in","Direction":[1,"x"],"Type":"a"},{"Direction":5},)"
        R"({"DIRECTION":{"a":"b"},"Direction":"o\u0055t"}],"Return":{"Relations":[0]}})",
        R"({"Relations":[{"Type":"a","Constraints":[{"Attribute":"x"},{"Attribute":"y"}]},{"EntityTo":-5}],)"
        R"("Relations":[{"Constraints":[{"Value":"z"}]}],"Return":{"Relations":[0,1],"Relations":[7]},)"
        R"("Entities":[{"Constraints":[{"Attribute":"entity's"}]}]})",
        R"({"Relations":[{"Constraints":[{"Value":"a"}]},{"Type":"t","Constraints":[{"Value":"b"}]}],)"
        R"("Relations":[{"Constraints":[null,{"Attribute":"c"},{"Value":"d","Value":"e"}]},{}]})",
    };
    const std::string replacements = "{}[],:\"\\0n -x";
    std::size_t decoded = 0;
    for (const std::string& document : documents) {
        std::vector<std::string> copies = {document};
        for (std::size_t i = 0; i < document.size(); ++i) {
            copies.push_back(document.substr(0, i) + document.substr(i + 1));
            for (const char c : replacements) {
                copies.push_back(document);
                copies.back()[i] = c;
            }
        }
        for (const std::string& copy : copies) {
            const std::string expected = decodedRelations(copy);
            ASSERT_EQ(keptRelations(copy), expected) << copy;
            decoded += expected != "error" ? 1 : 0;
        }
    }
    EXPECT_GT(decoded, 200U);
    for (const std::string& document : documents) {
        const std::string large = R"({"Padding":")" + std::string(70000, 'p') + R"(",)" + document.substr(1);
        EXPECT_EQ(keptRelations(large), decodedRelations(large)) << document;
        EXPECT_NE(keptRelations(large), "error");
    }
}

}  // namespace
