// SPDX-License-Identifier: Apache-2.0
// The document's JSON Schema against the code it describes: every record's
// fields with their kinds and the keys that fold onto them, and the
// vocabulary of DataType and MatchType, so that neither can drift from the
// records and the table the converter reads. Whether documents validate is
// schema_check.py's business (a well-kept validator does that).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "aql/records.hpp"
#include "aql/vocabulary.hpp"

namespace {

using aqlgen::aql::kVocabulary;
using nlohmann::json;

json loadSchema() {
    std::ifstream in(AQLGEN_SOURCE_DIR "/schema/aqlgen.schema.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str());  // throws, failing the test, when it is no JSON
}

// The key pattern that matches what folds onto name: each ASCII letter in
// either case, and the two other characters that fold onto ASCII letters.
std::string foldedPattern(std::string_view name) {
    std::string pattern = "^";
    for (const char c : name) {
        const char upper = static_cast<char>(c & ~0x20);
        const char lower = static_cast<char>(c | 0x20);
        pattern += '[';
        pattern += upper;
        pattern += lower;
        if (lower == 's') {
            pattern += "\u017F";
        } else if (lower == 'k') {
            pattern += "\u212A";
        }
        pattern += ']';
    }
    return pattern + "$";
}

template <class T>
struct IsList : std::false_type {};
template <class E>
struct IsList<std::vector<E>> : std::true_type {};

// The JSON Schema type a field of type T takes, null aside; "" for a record,
// which the schema names by $ref.
template <class T>
std::string kindOf() {
    if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, aqlgen::json::LocatedText>) {
        return "string";
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return "integer";
    } else if constexpr (IsList<T>::value) {
        return "array";
    } else {
        return "";
    }
}

// The record's object schema in schema: a $def, or the root for "".
const json& recordSchema(const json& schema, const std::string& def) {
    return def.empty() ? schema : schema.at("$defs").at(def);
}

// A property's own schema, its $ref followed when it names a $def.
const json& resolved(const json& schema, const json& property) {
    if (property.contains("$ref")) {
        const std::string ref = property.at("$ref");
        EXPECT_TRUE(ref.starts_with("#/$defs/")) << ref;
        return schema.at("$defs").at(ref.substr(8));
    }
    return property;
}

template <class R>
void expectRecord(const json& schema, const std::string& def) {
    SCOPED_TRACE(std::string(aqlgen::json::Describe<R>::name));
    const json& record = recordSchema(schema, def);
    EXPECT_EQ(record.at("type"), json({"object", "null"}));
    EXPECT_FALSE(record.contains("additionalProperties")) << "unknown members are warnings, not errors";
    std::set<std::string> names;
    std::set<std::string> patterns;
    std::apply(
        [&](const auto&... fields) {
            (
                [&](const auto& field) {
                    using Member = std::remove_cvref_t<decltype(std::declval<R>().*(field.member))>;
                    const std::string name(field.name);
                    names.insert(name);
                    patterns.insert(foldedPattern(name));
                    ASSERT_TRUE(record.at("properties").contains(name)) << name;
                    const json& property = resolved(schema, record.at("properties").at(name));
                    const std::string kind = kindOf<Member>();
                    if constexpr (std::is_same_v<Member, aqlgen::json::AnyValue>) {
                        EXPECT_FALSE(property.contains("type")) << name << ": a value of any kind decodes";
                    } else {
                        EXPECT_EQ(property.at("type"), json({kind.empty() ? "object" : kind, "null"})) << name;
                    }
                    EXPECT_TRUE(property.contains("description")) << name;
                    const std::string pointer = (def.empty() ? "#" : "#/$defs/" + def) + "/properties/" + name;
                    EXPECT_EQ(record.at("patternProperties").value(foldedPattern(name), json{}),
                              json({{"$ref", pointer}}))
                        << name;
                }(fields),
                ...);
        },
        aqlgen::json::Describe<R>::fields);
    std::set<std::string> schemaNames;
    for (const auto& [name, property] : record.at("properties").items()) {
        schemaNames.insert(name);
    }
    std::set<std::string> schemaPatterns;
    for (const auto& [pattern, property] : record.at("patternProperties").items()) {
        schemaPatterns.insert(pattern);
    }
    EXPECT_EQ(schemaNames, names);
    EXPECT_EQ(schemaPatterns, patterns);
}

TEST(Schema, IsDraft202012) {
    const json schema = loadSchema();
    EXPECT_EQ(schema.at("$schema"), "https://json-schema.org/draft/2020-12/schema");
    EXPECT_TRUE(schema.contains("title"));
    EXPECT_TRUE(schema.contains("description"));
}

TEST(Schema, EveryRecordWithItsFieldsKindsAndFoldedKeys) {
    const json schema = loadSchema();
    expectRecord<aqlgen::aql::parsedJSON>(schema, "");
    expectRecord<aqlgen::aql::returnStruct>(schema, "return");
    expectRecord<aqlgen::aql::entityStruct>(schema, "entity");
    expectRecord<aqlgen::aql::constraintStruct>(schema, "condition");
    expectRecord<aqlgen::aql::relationStruct>(schema, "relation");
    expectRecord<aqlgen::aql::searchDepthStruct>(schema, "depth");
    EXPECT_EQ(schema.at("$defs").size(), 5U);
    // Lists hold their records or integers (null elements are records' null).
    const json& defs = schema.at("$defs");
    EXPECT_EQ(schema.at("properties").at("Entities").at("items"), json({{"$ref", "#/$defs/entity"}}));
    EXPECT_EQ(schema.at("properties").at("Relations").at("items"), json({{"$ref", "#/$defs/relation"}}));
    EXPECT_EQ(defs.at("entity").at("properties").at("Constraints").at("items"), json({{"$ref", "#/$defs/condition"}}));
    EXPECT_EQ(defs.at("relation").at("properties").at("Constraints").at("items"),
              json({{"$ref", "#/$defs/condition"}}));
    // Integers are signed 64-bit, in the return lists as in the relations.
    for (const json* integer :
         {&defs.at("return").at("properties").at("Entities").at("items"),
          &defs.at("return").at("properties").at("Relations").at("items"),
          &defs.at("relation").at("properties").at("EntityFrom"), &defs.at("depth").at("properties").at("Max")}) {
        EXPECT_EQ(integer->at("type"), json({"integer", "null"}));
        EXPECT_EQ(integer->at("minimum").get<std::int64_t>(), INT64_MIN);
        EXPECT_EQ(integer->at("maximum").get<std::int64_t>(), INT64_MAX);
    }
}

// The words offered for DataType and MatchType are the table's rows that
// stand for themselves (its other spellings only warn), each once, then any
// other text; a listed MatchType says which operator it gives.
TEST(Schema, VocabularyIsTheConvertersTable) {
    const json schema = loadSchema();
    const json& condition = schema.at("$defs").at("condition").at("properties");
    for (const aqlgen::aql::Field field : {aqlgen::aql::Field::DataType, aqlgen::aql::Field::MatchType}) {
        const bool dataType = field == aqlgen::aql::Field::DataType;
        const json& words = condition.at(dataType ? "DataType" : "MatchType").at("anyOf");
        std::vector<std::string> offered;
        for (const json& word : words) {
            if (word.contains("const")) {
                offered.push_back(word.at("const"));
                EXPECT_TRUE(word.contains("description")) << word;
            } else {
                EXPECT_EQ(&word, &words.back()) << "any other text comes last";
                EXPECT_EQ(word.at("type"), json({"string", "null"}));
            }
        }
        std::vector<std::string> table;
        for (const aqlgen::aql::Word& word : kVocabulary) {
            if (word.field != field || word.role == aqlgen::aql::Role::Spelling) {
                continue;
            }
            table.emplace_back(word.text);
            if (!dataType && word.role == aqlgen::aql::Role::Listed) {
                const auto at = std::find_if(words.begin(), words.end(),
                                             [&](const json& w) { return w.value("const", json{}) == word.text; });
                ASSERT_NE(at, words.end()) << word.text;
                const std::string description = at->at("description");
                EXPECT_NE(description.find(std::string(word.gives.op) + " "), std::string::npos)
                    << word.text << ": " << description;
            }
        }
        EXPECT_EQ(offered, table);
    }
}

}  // namespace
