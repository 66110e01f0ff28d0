// SPDX-License-Identifier: Apache-2.0
// The document's JSON Schema against the code it describes: every record's
// fields with their kinds and the keys that fold onto them, and the
// vocabulary of DataType and MatchType (the MatchType words by the DataType's
// group), so that neither can drift from the records and the table the
// converter reads. Whether documents validate is schema_check.py's business
// (Python's jsonschema) and js/test/schema.test.mjs's (ajv).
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

// The key pattern that matches what folds onto name, the exact name aside
// (properties holds that, and a key matched twice is reported twice): each
// ASCII letter in either case, and the two other characters that fold onto
// ASCII letters. $(?!\n) ends the text in Python's dialect as in
// JavaScript's, where $ alone would also match before a final line feed.
std::string foldedPattern(std::string_view name) {
    std::string pattern = "^(?!" + std::string(name) + "$(?!\\n))";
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
    return pattern + "$(?!\\n)";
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
                        // A field of words lists them first and any other text (or null) last.
                        const json& type =
                            property.contains("anyOf") ? property.at("anyOf").back().at("type") : property.at("type");
                        EXPECT_EQ(type, json({kind.empty() ? "object" : kind, "null"})) << name;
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
        if (!(def.empty() && name == "$schema")) {  // the top level offers $schema too
            schemaNames.insert(name);
        }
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
    // The records, the MatchType words by group, and the checks of the
    // returned indices and of what a returned entity's conditions write.
    EXPECT_EQ(schema.at("$defs").size(), 13U);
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

// The checks that name entity counts and indices, written out one count or
// index at a time (JSON Schema has no arithmetic): each count from 0 to 16
// bounds the returned indices below it, and every index below 16 is asked
// for in turn where every entity must be returned.
TEST(Schema, IndexChecksCountEveryEntity) {
    const json schema = loadSchema();
    const json& defs = schema.at("$defs");
    const json& counts = defs.at("entityIndicesInRange").at("then").at("allOf");
    ASSERT_EQ(counts.size(), 17U);
    for (std::size_t k = 0; k < counts.size(); ++k) {
        SCOPED_TRACE(k);
        const json& items = counts.at(k)
                                .at("then")
                                .at("properties")
                                .at("Return")
                                .at("properties")
                                .at("Entities")
                                .at("then")
                                .at("items");
        EXPECT_EQ(items.at("then").at("maximum").get<std::int64_t>(), static_cast<std::int64_t>(k) - 1);
        if (k > 0) {
            const json& entities = counts.at(k).at("if").at("properties").at("Entities");
            EXPECT_EQ(entities.at("minItems"), k);
            EXPECT_EQ(entities.at("maxItems"), k);
        }
    }
    const json& every = defs.at("everyEntityReturned").at("if");
    EXPECT_EQ(every.at("properties").at("Entities").at("maxItems"), 16);
    const json& indices = every.at("allOf");
    ASSERT_EQ(indices.size(), 16U);
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const json& either = indices.at(i).at("anyOf");
        EXPECT_EQ(either.at(0).at("properties").at("Entities").at("maxItems"), i) << i;
        EXPECT_EQ(either.at(1).at("properties").at("Return").at("properties").at("Entities").at("contains").at("const"),
                  i)
            << i;
    }
}

// The words offered for DataType are the table's rows that stand for
// themselves (its other spellings only warn), each once, then any other text.
// The MatchType words are offered by the DataType's group: under "text",
// "number" and any other DataType, the group's listed words, then the words
// of equality, then any other text; a listed word says which operator it gives.
TEST(Schema, VocabularyIsTheConvertersTable) {
    using aqlgen::aql::Group;
    using aqlgen::aql::Role;
    using aqlgen::aql::WordField;
    const json schema = loadSchema();
    const json& defs = schema.at("$defs");
    const auto offered = [](const json& words) {
        std::vector<std::string> texts;
        for (const json& word : words.at("anyOf")) {
            if (word.contains("const")) {
                texts.push_back(word.at("const"));
                EXPECT_TRUE(word.contains("description")) << word;
            } else {
                EXPECT_EQ(&word, &words.at("anyOf").back()) << "any other text comes last";
                EXPECT_EQ(word.at("type"), json({"string", "null"}));
            }
        }
        return texts;
    };
    std::vector<std::string> dataTypes;
    for (const aqlgen::aql::Word& word : kVocabulary) {
        if (word.field == WordField::DataType && word.role != Role::Spelling) {
            dataTypes.emplace_back(word.text);
        }
    }
    EXPECT_EQ(offered(defs.at("condition").at("properties").at("DataType")), dataTypes);

    const std::pair<Group, const char*> groups[] = {
        {Group::Text, "textMatchType"}, {Group::Number, "numberMatchType"}, {Group::Other, "otherMatchType"}};
    for (const auto& [group, def] : groups) {
        SCOPED_TRACE(def);
        std::vector<std::string> table;
        for (const Role role : {Role::Listed, Role::Equality}) {
            for (const aqlgen::aql::Word& word : kVocabulary) {
                if (word.field == WordField::MatchType && word.role == role &&
                    (role == Role::Equality || word.group == group)) {
                    table.emplace_back(word.text);
                }
            }
        }
        const json& words = defs.at(def);
        EXPECT_EQ(offered(words), table);
        for (const aqlgen::aql::Word& word : kVocabulary) {
            if (word.field == WordField::MatchType && word.role == Role::Listed && word.group == group) {
                const auto at = std::find_if(words.at("anyOf").begin(), words.at("anyOf").end(),
                                             [&](const json& w) { return w.value("const", json{}) == word.text; });
                ASSERT_NE(at, words.at("anyOf").end()) << word.text;
                const std::string description = at->at("description");
                EXPECT_NE(description.find(std::string(word.gives.op) + " "), std::string::npos)
                    << word.text << ": " << description;
            }
        }
    }
    // Each group's words are offered under its DataType, whatever the
    // MatchType key's spelling; the last branch is every DataType but the two.
    const json& branches = defs.at("condition").at("allOf");
    ASSERT_EQ(branches.size(), 3U);
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string ref = std::string("#/$defs/") + groups[i].second;
        const json& then = branches.at(i).at("then");
        EXPECT_EQ(then.at("properties").at("MatchType"), json({{"$ref", ref}}));
        EXPECT_EQ(then.at("patternProperties").at(foldedPattern("MatchType")), json({{"$ref", ref}}));
    }
    EXPECT_EQ(branches.at(0).at("if").at("properties").at("DataType").at("const"), "text");
    EXPECT_EQ(branches.at(1).at("if").at("properties").at("DataType").at("const"), "number");
    EXPECT_EQ(branches.at(2).at("if").at("not").at("anyOf"), json({branches.at(0).at("if"), branches.at(1).at("if")}));
}

}  // namespace
