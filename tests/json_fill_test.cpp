// SPDX-License-Identifier: Apache-2.0
// Decoding a document: kinds, key matching, nulls, repeated keys and the type
// mismatch messages, each seen in the query text the conversion writes from
// what it decoded, or in the failure it reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aqlgen/aql.hpp"
#include "documents.hpp"
#include "printers.hpp"

namespace {

using aqlgen::aql::ErrorCode;
using aqlgen::aql::GenerateAQL;
using testing_support::failure;
using testing_support::failureAt;
using testing_support::nodeBlock;
using testing_support::outcome;
using testing_support::queryText;

// A document and what it gives: the text, or the failure as failure() shows
// it.
struct Case {
    std::string document;
    std::string expected;
};

void expectOutcomes(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(outcome(GenerateAQL(c.document)), c.expected) << c.document;
    }
}

std::string outOfRange(const std::string& document, const std::string& at, const std::string& index,
                       std::size_t count) {
    return failureAt(
        document, ErrorCode::IndexOutOfRange, at,
        "entity index " + index + " in Return.Entities is out of range (entity count: " + std::to_string(count) + ")");
}

TEST(Fill, TheDocumentExampleDecodesFully) {
    // Relations and Return.Relations are decoded too, though the text has no
    // part for them.
    EXPECT_EQ(outcome(GenerateAQL(R"({
      "Return": {"Entities": [1, 0], "relations": []},
      "Entities": [
        {"Type": "Person", "Constraints": [{"Attribute": "age", "Value": "30", "DataType": "number", "MatchType": "GT"}]},
        {"type": "City"}
      ],
      "Relations": [{"Type": "livesIn", "EntityFrom": 0, "EntityTo": 1, "Depth": {"Min": 1, "Max": 2}}],
      "Comment": "note"
    })")),
              " \n"
              "LET n1 = (\n"
              "\tFOR x IN City \n"
              "\tRETURN x\n"
              ")\n"
              "FOR n in n1\n"
              "RETURN n \n"
              "LET n0 = (\n"
              "\tFOR x IN Person \n"
              "\tFILTER \tx.age > 30 \n"
              "\tRETURN x\n"
              ")\n"
              "FOR n in n0\n"
              "RETURN n");
}

TEST(Fill, NullAndEmptyDocumentsGiveZeroValues) {
    // No return list: no text.
    for (const char* document : {"null", "{}", " { } ", R"({"Return":null,"Entities":null,"Relations":null})",
                                 R"({"Return":{},"Entities":[],"Relations":[]})"}) {
        EXPECT_EQ(outcome(GenerateAQL(document)), "") << document;
    }
    // No entities: a return list that names one finds none.
    for (const std::string document :
         {R"({"Return":{"Entities":[0]},"Entities":null,"Relations":null})",
          R"({"Return":{"Entities":[0]},"Entities":[],"Relations":[]})", R"({"Return":{"Entities":[0]}})"}) {
        EXPECT_EQ(outcome(GenerateAQL(document)), outOfRange(document, "0]", "0", 0)) << document;
    }
}

TEST(Fill, IntegersAcceptOnlyWholeNumbersInRange) {
    const std::string head = R"({"Return":{"Entities":[)";
    const std::string tail = R"(]},"Entities":[{"Type":"A"},{"Type":"B"},{"Type":"C"}]})";
    const char* const types[] = {"A", "B", "C"};
    struct Index {
        std::string number;
        int entity;  // the entity it names, or -1: none
    };
    const Index integers[] = {
        {"9223372036854775807", -1}, {"-9223372036854775808", -1}, {"-0", 0}, {"-1", -1}, {"2", 2}, {"0", 0},
    };
    for (const Index& i : integers) {
        const std::string document = head + i.number + tail;
        EXPECT_EQ(outcome(GenerateAQL(document)),
                  i.entity < 0 ? outOfRange(document, i.number, i.number, 3)
                               : queryText({nodeBlock(static_cast<std::size_t>(i.entity), types[i.entity], {})}))
            << i.number;
    }

    for (const std::string number :
         {"2.0", "2e0", "2E+0", "9223372036854775808", "-9223372036854775809", "1.5", "100000000000000000000"}) {
        EXPECT_EQ(outcome(GenerateAQL(head + number + tail)),
                  failure(ErrorCode::TypeMismatch, head.size(),
                          "type mismatch at Return.Entities (returnStruct): expected integer, found number " + number));
    }
}

TEST(Fill, TypeMismatchMessagesNameThePathAndKinds) {
    struct Mismatch {
        std::string document;
        std::string at;  // the value found
        std::string message;
    };
    const Mismatch cases[] = {
        {"[]", "[", "type mismatch at the top level: expected parsedJSON, found array"},
        {"\"x\"", "\"", "type mismatch at the top level: expected parsedJSON, found string"},
        {"-5.0e1", "-", "type mismatch at the top level: expected parsedJSON, found number -5.0e1"},
        {"true", "t", "type mismatch at the top level: expected parsedJSON, found boolean"},
        {R"({"Entities":{}})", "{}",
         "type mismatch at Entities (parsedJSON): expected list of entityStruct, found object"},
        {R"({"Entities":[5]})", "5", "type mismatch at Entities (parsedJSON): expected entityStruct, found number 5"},
        {R"({"Entities":[{"Constraints":[{"Value":30}]}]})", "30",
         "type mismatch at Entities.Constraints.Value (constraintStruct): expected text, found number 30"},
        {R"({"eNtItIeS":[{"CONSTRAINTS":[{"value":false}]}]})", "false",
         "type mismatch at Entities.Constraints.Value (constraintStruct): expected text, found boolean"},
        {R"({"Entities":[{"Constraints":"x"}]})", "\"x\"",
         "type mismatch at Entities.Constraints (entityStruct): expected list of constraintStruct, found string"},
        {R"({"Entities":[{"Constraints":[[]]}]})", "[]",
         "type mismatch at Entities.Constraints (entityStruct): expected constraintStruct, found array"},
        {R"({"Entities":[{"Type":{"a":[1,{"b":null}]}}]})", R"({"a")",
         "type mismatch at Entities.Type (entityStruct): expected text, found object"},
        {R"({"Return":[]})", "[]", "type mismatch at Return (parsedJSON): expected returnStruct, found array"},
        {R"({"Return":{"Entities":{}}})", "{}",
         "type mismatch at Return.Entities (returnStruct): expected list of integer, found object"},
        {R"({"Return":{"Entities":["2"]}})", R"("2")",
         "type mismatch at Return.Entities (returnStruct): expected integer, found string"},
        {R"({"Return":{"Relations":[true]}})", "true",
         "type mismatch at Return.Relations (returnStruct): expected integer, found boolean"},
        {R"({"Relations":[{"EntityFrom":"0"}]})", R"("0")",
         "type mismatch at Relations.EntityFrom (relationStruct): expected integer, found string"},
        {R"({"Relations":[{"Depth":[]}]})", "[]",
         "type mismatch at Relations.Depth (relationStruct): expected searchDepthStruct, found array"},
        {R"({"Relations":[{"Depth":{"Max":1.5}}]})", "1.5",
         "type mismatch at Relations.Depth.Max (searchDepthStruct): expected integer, found number 1.5"},
        {R"({"Relations":[{"Constraints":[{"DataType":[1]}]}]})", "[1]",
         "type mismatch at Relations.Constraints.DataType (constraintStruct): expected text, found array"},
        {R"({"Relations":7})", "7",
         "type mismatch at Relations (parsedJSON): expected list of relationStruct, found number 7"},
    };
    for (const Mismatch& c : cases) {
        EXPECT_EQ(outcome(GenerateAQL(c.document)), failureAt(c.document, ErrorCode::TypeMismatch, c.at, c.message))
            << c.document;
    }
}

TEST(Fill, FirstMismatchInDocumentOrderIsReportedAndSyntaxErrorsWin) {
    const std::string returnFirst = R"({"Return":{"Entities":["a"]},"Entities":5})";
    const std::string entitiesFirst = R"({"Entities":5,"Return":{"Entities":["a"]}})";
    const std::string cutShort = R"({"Entities":5, "x": [})";
    expectOutcomes({
        {returnFirst, failureAt(returnFirst, ErrorCode::TypeMismatch, R"("a")",
                                "type mismatch at Return.Entities (returnStruct): expected integer, found string")},
        {entitiesFirst,
         failureAt(entitiesFirst, ErrorCode::TypeMismatch, "5",
                   "type mismatch at Entities (parsedJSON): expected list of entityStruct, found number 5")},
        {cutShort,
         failureAt(cutShort, ErrorCode::InvalidCharacter, "}", "invalid character '}' looking for beginning of value")},
    });
}

TEST(Fill, KeysMatchExactlyOrUnderSimpleCaseFolding) {
    // No field's name has a k, so a Kelvin sign (which folds to k) matches
    // none: it stands in for no other letter.
    struct Key {
        const char* key;
        bool fillsEntities;
    };
    const Key cases[] = {
        {"Entities", true},
        {"entities", true},
        {"ENTITIES", true},
        {"eNtItIeS", true},
        {"Entitie\xC5\xBF", true},
        {"\\u0045ntities", true},
        {"Entitie\\u017f", true},
        {"Entities ", false},
        {" Entities", false},
        {"Entitie", false},
        {"Entitiess", false},
        {"Ent\xC4\xB1ties", false},
        {"Ent\\u0130ties", false},
        {"Entities\\u0000", false},
        {"", false},
        {"Entitie\\u017F", true},
        {"\xE2\x84\xAAntities", false},
        {"\\u212antities", false},
    };
    for (const Key& c : cases) {
        const std::string document = std::string("{\"") + c.key + R"(":[{"Type":"A"}],"Return":{"Entities":[0]}})";
        EXPECT_EQ(outcome(GenerateAQL(document)),
                  c.fillsEntities ? queryText({nodeBlock(0, "A", {})}) : outOfRange(document, "0]", "0", 0))
            << c.key;
    }
    // An escaped letter inside a key of a nested record.
    EXPECT_EQ(outcome(GenerateAQL(R"({"Entities":[{"\u0054ype":"A"}],"Return":{"Entities":[0]}})")),
              queryText({nodeBlock(0, "A", {})}));
}

TEST(Fill, NullLeavesScalarsAndRecordsAndEmptiesLists) {
    // The null element gives an entity with an empty Type and no conditions;
    // the nulls after Type and Value leave "A" and "v"; those in the relation
    // leave its EntityFrom and Depth (no part of the text).
    const std::string entities = R"({
      "Entities": [null, {"Type": "A", "Type": null, "Constraints": [
        {"Attribute": "a", "Value": "v", "Value": null, "DataType": "text"}]}],
      "Return": {"Entities": [0, 1]},
      "Relations": [{"EntityFrom": 3, "EntityFrom": null, "Depth": {"Min": 1}, "Depth": null}]
    })";
    const std::string twoEntities = R"("Entities":[{"Type":"A"},{"Type":"B"}])";
    expectOutcomes({
        {entities, queryText({nodeBlock(0, "``", {}), nodeBlock(1, "A", {R"(x.a == "v")"})})},
        // A null list is an empty one...
        {R"({"Return":{"Entities":[1],"Entities":null},)" + twoEntities + "}", ""},
        // ...and a null record leaves what it held.
        {R"({"Return":{"Entities":[1]},"Return":null,)" + twoEntities + "}", queryText({nodeBlock(1, "B", {})})},
    });
}

TEST(Fill, RepeatedKeysFillOverEarlierContent) {
    const std::string lists = R"({
      "Entities": [{"Type": "A", "Constraints": [{"Attribute": "a", "Value": "1"}]}, {"Type": "B"}],
      "Entities": [{"Type": "C"}],
      "Return": {"Entities": [0, 1]}
    })";
    expectOutcomes({
        // Scalars: the later value holds.
        {R"({"Entities":[{"Type":"A","type":"B"}],"Return":{"Entities":[0]}})", queryText({nodeBlock(0, "B", {})})},
        // Records: fields the later object leaves out keep their content.
        {R"({"Return":{"Entities":[1]},"return":{"Relations":[2]},"Entities":[{"Type":"A"},{"Type":"B"}]})",
         queryText({nodeBlock(1, "B", {})})},
        // Lists: element i is filled over position i, and the length follows
        // the later array: C keeps the condition, B is gone.
        {lists, outOfRange(lists, "1]", "1", 1)},
        {R"({"Entities":[{"Type":"A","Constraints":[{"Attribute":"a","Value":"1"}]},{"Type":"B"}],)"
         R"("Entities":[{"Type":"C"}],"Return":{"Entities":[0]}})",
         queryText({nodeBlock(0, "C", {"x.a == 1"})})},
        // A null element keeps what the position held.
        {R"({"Entities":[{"Type":"A"}],"Entities":[null],"Return":{"Entities":[0]}})",
         queryText({nodeBlock(0, "A", {})})},
        // Repeated inside one constraint object, at depth: the Value is the
        // later one, DataType and MatchType stay.
        {R"({"Entities":[{"Constraints":[{"Value":"1","DataType":"number","MatchType":"GT"}],)"
         R"("Constraints":[{"Value":"2"}]}],"Return":{"Entities":[0]}})",
         queryText({nodeBlock(0, "``", {"x.`` > 2"})})},
    });
}

TEST(Fill, PositionsBeyondTheCurrentLengthStartFromZeroValues) {
    // The second array shortens the list to one; the third's second element
    // starts afresh instead of reviving "B" and its condition (whose Value
    // would fail as a bare value) from the first array.
    std::vector<Case> cases = {
        {R"({
          "Entities": [{"Type": "A"}, {"Type": "B", "Constraints": [{"Value": "x"}]}],
          "Entities": [{"Type": "C"}],
          "Entities": [{}, {}],
          "Return": {"Entities": [0, 1]}
        })",
         queryText({nodeBlock(0, "C", {}), nodeBlock(1, "``", {})})},
    };
    for (const char* emptier : {"[]", "null"}) {
        cases.push_back({std::string(R"({"Entities":[{"Type":"A"}],"Entities":)") + emptier +
                             R"(,"Entities":[{}],"Return":{"Entities":[0]}})",
                         queryText({nodeBlock(0, "``", {})})});
    }
    expectOutcomes(cases);
}

TEST(Fill, UnknownMembersArePassedOverWhateverTheyHold) {
    const std::string nested9999 = std::string(9999, '[') + std::string(9999, ']');
    EXPECT_EQ(outcome(GenerateAQL(R"({"Comment":{"a":[1,-2.5e3,{"b":"\"]}\\"}],"c":[true,false,null]},)"
                                  R"("Entities":[{"Type":"A","Extra":[{"Value":5}]}],"Deep":)" +
                                  nested9999 + R"(,"Return":{"Entities":[0]}})")),
              queryText({nodeBlock(0, "A", {})}));

    // The object is one level, so the 10000th bracket is one too deep.
    const std::string deep = R"({"Deep":)";
    const std::string nested10000 = std::string(10000, '[') + std::string(10000, ']');
    EXPECT_EQ(outcome(GenerateAQL(deep + nested10000 + "}")),
              failure(ErrorCode::DepthExceeded, deep.size() + 9999, "invalid character '[' exceeded max depth"));
}

}  // namespace
