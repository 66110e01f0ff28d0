// Filling records from documents: kinds, key matching, nulls, repeated keys
// and the type mismatch messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reference/decode.hpp"
#include "reference/fill.hpp"
#include "support/status.hpp"

namespace {

using aqlgen::aql::parsedJSON;
using aqlgen::reference::convertJSONToStruct;

parsedJSON decodeOk(const std::string& document) {
    aqlgen::aql::Result<parsedJSON> result = convertJSONToStruct(document);
    EXPECT_TRUE(result.has_value()) << document << "\n" << (result.has_value() ? "" : result.error().message);
    return result.has_value() ? std::move(result).value() : parsedJSON{};
}

std::string decodeError(const std::string& document) {
    aqlgen::aql::Result<parsedJSON> result = convertJSONToStruct(document);
    EXPECT_FALSE(result.has_value()) << document;
    return result.has_value() ? std::string() : result.error().message;
}

TEST(Fill, TheDocumentExampleDecodesFully) {
    const parsedJSON doc = decodeOk(R"({
      "Return": {"Entities": [1, 0], "relations": []},
      "Entities": [
        {"Type": "Person", "Constraints": [{"Attribute": "age", "Value": "30", "DataType": "number", "MatchType": "GT"}]},
        {"type": "City"}
      ],
      "Relations": [{"Type": "livesIn", "EntityFrom": 0, "EntityTo": 1, "Depth": {"Min": 1, "Max": 2}}],
      "Comment": "note"
    })");
    EXPECT_EQ(doc.Return.Entities, (std::vector<std::int64_t>{1, 0}));
    EXPECT_TRUE(doc.Return.Relations.empty());
    ASSERT_EQ(doc.Entities.size(), 2U);
    EXPECT_EQ(doc.Entities[0].Type, "Person");
    ASSERT_EQ(doc.Entities[0].Constraints.size(), 1U);
    const auto& c = doc.Entities[0].Constraints[0];
    EXPECT_EQ(c.Attribute, "age");
    EXPECT_EQ(c.Value, "30");
    EXPECT_EQ(c.DataType, "number");
    EXPECT_EQ(c.MatchType, "GT");
    EXPECT_EQ(doc.Entities[1].Type, "City");
    EXPECT_TRUE(doc.Entities[1].Constraints.empty());
    ASSERT_EQ(doc.Relations.size(), 1U);
    EXPECT_EQ(doc.Relations[0].Type, "livesIn");
    EXPECT_EQ(doc.Relations[0].EntityFrom, 0);
    EXPECT_EQ(doc.Relations[0].EntityTo, 1);
    EXPECT_EQ(doc.Relations[0].Depth.Min, 1);
    EXPECT_EQ(doc.Relations[0].Depth.Max, 2);
}

TEST(Fill, NullAndEmptyDocumentsGiveZeroValues) {
    for (const char* document : {"null", "{}", " { } ", R"({"Return":null,"Entities":null,"Relations":null})",
                                 R"({"Return":{},"Entities":[],"Relations":[]})"}) {
        const parsedJSON doc = decodeOk(document);
        EXPECT_TRUE(doc.Return.Entities.empty()) << document;
        EXPECT_TRUE(doc.Entities.empty()) << document;
        EXPECT_TRUE(doc.Relations.empty()) << document;
    }
}

TEST(Fill, IntegersAcceptOnlyWholeNumbersInRange) {
    const parsedJSON doc = decodeOk(R"({"Return":{"Entities":[9223372036854775807,-9223372036854775808,-0,-1,2,0]}})");
    EXPECT_EQ(doc.Return.Entities, (std::vector<std::int64_t>{INT64_MAX, INT64_MIN, 0, -1, 2, 0}));

    for (const char* number :
         {"2.0", "2e0", "2E+0", "9223372036854775808", "-9223372036854775809", "1.5", "100000000000000000000"}) {
        EXPECT_EQ(
            decodeError(std::string(R"({"Return":{"Entities":[)") + number + "]}}"),
            std::string("type mismatch at Return.Entities (returnStruct): expected integer, found number ") + number);
    }
}

TEST(Fill, TypeMismatchMessagesNameThePathAndKinds) {
    struct Case {
        const char* document;
        const char* message;
    };
    const Case cases[] = {
        {"[]", "type mismatch at the top level: expected parsedJSON, found array"},
        {"\"x\"", "type mismatch at the top level: expected parsedJSON, found string"},
        {"-5.0e1", "type mismatch at the top level: expected parsedJSON, found number -5.0e1"},
        {"true", "type mismatch at the top level: expected parsedJSON, found boolean"},
        {R"({"Entities":{}})", "type mismatch at Entities (parsedJSON): expected list of entityStruct, found object"},
        {R"({"Entities":[5]})", "type mismatch at Entities (parsedJSON): expected entityStruct, found number 5"},
        {R"({"Entities":[{"Constraints":[{"Value":30}]}]})",
         "type mismatch at Entities.Constraints.Value (constraintStruct): expected text, found number 30"},
        {R"({"eNtItIeS":[{"CONSTRAINTS":[{"value":false}]}]})",
         "type mismatch at Entities.Constraints.Value (constraintStruct): expected text, found boolean"},
        {R"({"Entities":[{"Constraints":"x"}]})",
         "type mismatch at Entities.Constraints (entityStruct): expected list of constraintStruct, found string"},
        {R"({"Entities":[{"Constraints":[[]]}]})",
         "type mismatch at Entities.Constraints (entityStruct): expected constraintStruct, found array"},
        {R"({"Entities":[{"Type":{"a":[1,{"b":null}]}}]})",
         "type mismatch at Entities.Type (entityStruct): expected text, found object"},
        {R"({"Return":[]})", "type mismatch at Return (parsedJSON): expected returnStruct, found array"},
        {R"({"Return":{"Entities":{}}})",
         "type mismatch at Return.Entities (returnStruct): expected list of integer, found object"},
        {R"({"Return":{"Entities":["2"]}})",
         "type mismatch at Return.Entities (returnStruct): expected integer, found string"},
        {R"({"Return":{"Relations":[true]}})",
         "type mismatch at Return.Relations (returnStruct): expected integer, found boolean"},
        {R"({"Relations":[{"EntityFrom":"0"}]})",
         "type mismatch at Relations.EntityFrom (relationStruct): expected integer, found string"},
        {R"({"Relations":[{"Depth":[]}]})",
         "type mismatch at Relations.Depth (relationStruct): expected searchDepthStruct, found array"},
        {R"({"Relations":[{"Depth":{"Max":1.5}}]})",
         "type mismatch at Relations.Depth.Max (searchDepthStruct): expected integer, found number 1.5"},
        {R"({"Relations":[{"Constraints":[{"DataType":[1]}]}]})",
         "type mismatch at Relations.Constraints.DataType (constraintStruct): expected text, found array"},
        {R"({"Relations":7})",
         "type mismatch at Relations (parsedJSON): expected list of relationStruct, found number 7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeError(c.document), c.message) << c.document;
    }
}

TEST(Fill, FirstMismatchInDocumentOrderIsReportedAndSyntaxErrorsWin) {
    EXPECT_EQ(decodeError(R"({"Return":{"Entities":["a"]},"Entities":5})"),
              "type mismatch at Return.Entities (returnStruct): expected integer, found string");
    EXPECT_EQ(decodeError(R"({"Entities":5,"Return":{"Entities":["a"]}})"),
              "type mismatch at Entities (parsedJSON): expected list of entityStruct, found number 5");
    EXPECT_EQ(decodeError(R"({"Entities":5, "x": [})"), "invalid character '}' looking for beginning of value");
}

TEST(Fill, KeysMatchExactlyOrUnderSimpleCaseFolding) {
    struct Case {
        const char* key;
        bool fillsEntities;
    };
    const Case cases[] = {
        {"Entities", true},        {"entities", true},         {"ENTITIES", true},
        {"eNtItIeS", true},        {"Entitie\xC5\xBF", true},  {"\\u0045ntities", true},
        {"Entitie\\u017f", true},  {"Entities ", false},       {" Entities", false},
        {"Entitie", false},        {"Entitiess", false},       {"Ent\xC4\xB1ties", false},
        {"Ent\\u0130ties", false}, {"Entities\\u0000", false}, {"", false},
    };
    for (const Case& c : cases) {
        const parsedJSON doc = decodeOk(std::string("{\"") + c.key + R"(":[{"Type":"A"}]})");
        EXPECT_EQ(doc.Entities.size(), c.fillsEntities ? 1U : 0U) << c.key;
    }
    // An escaped letter inside a key of a nested record.
    EXPECT_EQ(decodeOk(R"({"Entities":[{"\u0054ype":"A"}]})").Entities.at(0).Type, "A");
}

// A record of the test's own, to reach the Kelvin sign, which no letter of
// the document's field names folds from.
struct kindStruct {
    std::string Kind;
};

}  // namespace

template <>
struct aqlgen::json::Describe<kindStruct> {
    static constexpr std::string_view name = "kindStruct";
    static constexpr auto fields = std::tuple{field("Kind", &kindStruct::Kind)};
};

namespace {

TEST(Fill, KelvinSignFoldsToK) {
    for (const char* key : {"Kind", "kind", "\xE2\x84\xAAind", "\\u212aind", "KIND"}) {
        kindStruct record;
        const aqlgen::Status status = aqlgen::json::decode(std::string("{\"") + key + "\":\"v\"}", record);
        ASSERT_TRUE(status.has_value()) << key;
        EXPECT_EQ(record.Kind, "v") << key;
    }
}

TEST(Fill, NullLeavesScalarsAndRecordsAndEmptiesLists) {
    const parsedJSON doc = decodeOk(R"({
      "Entities": [null, {"Type": "A", "Type": null, "Constraints": [{"Value": "v", "Value": null}]}],
      "Return": {"Entities": [1], "Entities": null},
      "Relations": [{"EntityFrom": 3, "EntityFrom": null, "Depth": {"Min": 1}, "Depth": null}]
    })");
    ASSERT_EQ(doc.Entities.size(), 2U);
    EXPECT_EQ(doc.Entities[0].Type, "");
    EXPECT_TRUE(doc.Entities[0].Constraints.empty());
    EXPECT_EQ(doc.Entities[1].Type, "A");
    EXPECT_EQ(doc.Entities[1].Constraints.at(0).Value, "v");
    EXPECT_TRUE(doc.Return.Entities.empty());
    EXPECT_EQ(doc.Relations.at(0).EntityFrom, 3);
    EXPECT_EQ(doc.Relations.at(0).Depth.Min, 1);
}

TEST(Fill, RepeatedKeysFillOverEarlierContent) {
    // Scalars: the later value holds.
    EXPECT_EQ(decodeOk(R"({"Entities":[{"Type":"A","type":"B"}]})").Entities.at(0).Type, "B");
    // Records: fields the later object leaves out keep their content.
    const parsedJSON records = decodeOk(R"({"Return":{"Entities":[1]},"return":{"Relations":[2]}})");
    EXPECT_EQ(records.Return.Entities, (std::vector<std::int64_t>{1}));
    EXPECT_EQ(records.Return.Relations, (std::vector<std::int64_t>{2}));
    // Lists: element i is filled over position i, and the length follows the later array.
    const parsedJSON lists = decodeOk(R"({
      "Entities": [{"Type": "A", "Constraints": [{"Attribute": "a"}]}, {"Type": "B"}],
      "Entities": [{"Type": "C"}]
    })");
    ASSERT_EQ(lists.Entities.size(), 1U);
    EXPECT_EQ(lists.Entities[0].Type, "C");
    ASSERT_EQ(lists.Entities[0].Constraints.size(), 1U);
    EXPECT_EQ(lists.Entities[0].Constraints[0].Attribute, "a");
    // A null element keeps what the position held.
    EXPECT_EQ(decodeOk(R"({"Entities":[{"Type":"A"}],"Entities":[null]})").Entities.at(0).Type, "A");
    // Repeated inside one constraint object, at depth.
    const parsedJSON deep =
        decodeOk(R"({"Entities":[{"Constraints":[{"Value":"1","DataType":"number"}],"Constraints":[{"Value":"2"}]}]})");
    EXPECT_EQ(deep.Entities.at(0).Constraints.at(0).Value, "2");
    EXPECT_EQ(deep.Entities.at(0).Constraints.at(0).DataType, "number");
}

TEST(Fill, PositionsBeyondTheCurrentLengthStartFromZeroValues) {
    // The second array shortens the list to one; the third's second element
    // starts afresh instead of reviving "B" from the first array.
    const parsedJSON doc = decodeOk(R"({
      "Entities": [{"Type": "A"}, {"Type": "B", "Constraints": [{"Value": "x"}]}],
      "Entities": [{"Type": "C"}],
      "Entities": [{}, {}]
    })");
    ASSERT_EQ(doc.Entities.size(), 2U);
    EXPECT_EQ(doc.Entities[0].Type, "C");
    EXPECT_EQ(doc.Entities[1].Type, "");
    EXPECT_TRUE(doc.Entities[1].Constraints.empty());

    for (const char* emptier : {"[]", "null"}) {
        const parsedJSON restarted =
            decodeOk(std::string(R"({"Entities":[{"Type":"A"}],"Entities":)") + emptier + R"(,"Entities":[{}]})");
        ASSERT_EQ(restarted.Entities.size(), 1U) << emptier;
        EXPECT_EQ(restarted.Entities[0].Type, "") << emptier;
    }
}

TEST(Fill, UnknownMembersArePassedOverWhateverTheyHold) {
    const std::string nested9999 = std::string(9999, '[') + std::string(9999, ']');
    const parsedJSON doc = decodeOk(R"({"Comment":{"a":[1,-2.5e3,{"b":"\"]}\\"}],"c":[true,false,null]},)"
                                    R"("Entities":[{"Type":"A","Extra":[{"Value":5}]}],"Deep":)" +
                                    nested9999 + R"(,"Return":{"Entities":[0]}})");
    ASSERT_EQ(doc.Entities.size(), 1U);
    EXPECT_EQ(doc.Entities[0].Type, "A");
    EXPECT_EQ(doc.Return.Entities, (std::vector<std::int64_t>{0}));

    const std::string nested10000 = std::string(10000, '[') + std::string(10000, ']');
    EXPECT_EQ(decodeError(R"({"Deep":)" + nested10000 + "}"), "invalid character '[' exceeded max depth");
}

}  // namespace
