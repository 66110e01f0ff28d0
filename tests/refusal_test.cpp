// SPDX-License-Identifier: Apache-2.0
// Every reader of a condition judges it by the same refusal rule: the
// model, which judges each condition as its object closes (the verdict the
// check before the first byte reads), and the check of a condition's texts
// as the records hold them (which the relations' queries use). If the
// verdict let pass a value the rule refuses, the program would write part
// of a text before it met the failure. Held to each other on every pairing
// of the vocabulary's words with values of every shape, as plain, escaped,
// repeated and null members.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aql/query_driver.hpp"
#include "aql/read_document.hpp"
#include "aql/vocabulary.hpp"
#include "aql/workspace.hpp"

namespace {

using aqlgen::aql::WorkspaceLease;

// The words of the vocabulary as written, escaped, and a few that are none.
std::vector<std::string> words(aqlgen::aql::WordField field) {
    std::vector<std::string> out = {"", "TEXT", "Number", "x"};
    for (const auto& word : aqlgen::aql::kVocabulary) {
        if (word.field != field) {
            continue;
        }
        const std::string text(word.text);
        out.push_back(text);
        if (!text.empty() && static_cast<unsigned char>(text[0]) < 0x80) {  // its first character escaped
            out.push_back("\\u00" + std::string(1, "0123456789abcdef"[text[0] >> 4]) +
                          std::string(1, "0123456789abcdef"[text[0] & 0xF]) + text.substr(1));
        }
    }
    return out;
}

const std::vector<std::string> kValues = {"5",       "-2.5e3",   "true",       "null", "abc", "",          " 5",
                                          "\\u0031", "1\\u0020", "tru\\u0065", "0x1",  "01",  "\\\"5\\\"", "1e"};

struct Verdicts {
    bool judged;   // the model's verdict let the entity pass
    bool checked;  // the check of its texts let it pass
};

Verdicts judge(const std::string& document) {
    WorkspaceLease workspace(document);
    const auto status = aqlgen::aql::readDocument(document, *workspace);
    EXPECT_TRUE(status) << document;
    return {static_cast<bool>(workspace->entities.check(0)),
            static_cast<bool>(aqlgen::aql::checkNodeQuery(workspace->entities.entity(0)))};
}

std::string condition(const std::string& dataType, const std::string& matchType, const std::string& value, int shape) {
    const std::string types = R"("DataType": ")" + dataType + R"(", "MatchType": ")" + matchType + R"(")";
    switch (shape) {
        case 0:
            return R"({"Attribute": "a", "Value": ")" + value + R"(", )" + types + "}";
        case 1:  // named twice: the later holds
            return R"({"Value": "abc", "Attribute": "a", )" + types + R"(, "Value": ")" + value + R"("})";
        case 2:  // a null changes nothing
            return R"({"Attribute": "a", "Value": ")" + value + R"(", )" + types + R"(, "Value": null})";
        default:  // no Value at all
            return R"({"Attribute": "a", )" + types + "}";
    }
}

TEST(Refusal, VerdictAndCheckAgreeOnEveryCondition) {
    int refused = 0;
    int passed = 0;
    for (const std::string& dataType : words(aqlgen::aql::WordField::DataType)) {
        for (const std::string& matchType : words(aqlgen::aql::WordField::MatchType)) {
            for (const std::string& value : kValues) {
                for (int shape = 0; shape < 4; ++shape) {
                    const std::string document = R"({"Return": {"Entities": [0]}, "Entities": [{"Type": "T", )"
                                                 R"("Constraints": [{"Attribute": "b", "Value": "1"}, )" +
                                                 condition(dataType, matchType, value, shape) + "]}]}";
                    const Verdicts v = judge(document);
                    EXPECT_EQ(v.judged, v.checked) << document;
                    (v.checked ? passed : refused) += 1;
                }
            }
        }
    }
    // Both outcomes were met many times, so the table tells them apart.
    EXPECT_GT(refused, 100);
    EXPECT_GT(passed, 100);
}

}  // namespace
