// SPDX-License-Identifier: Apache-2.0
// Documents for the rule tables and the texts they should give: a text as a
// JSON string, a document around one entity, and the node block an entity
// should give, in the layout the query text promises.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "aqlgen/result.hpp"
#include "printers.hpp"

namespace testing_support {

// text as a JSON string: a backslash before " and \, \b \f \n \r \t, \u00XX
// for the other bytes below 0x20, every other byte as it is. Both how a
// document writes a text and how the bound form shows a decoded one.
inline std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                    out += escape;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
    return out;
}

struct Condition {
    std::string attribute;
    std::string value;
    std::string dataType;
    std::string matchType;
};

// {"Return":{"Entities":[0]},"Entities":[{"Type":type,"Constraints":[...]}]}
// (Built with append throughout: g++ 12 misreads some chains of + on strings,
// -Wrestrict.)
inline std::string entityDocument(std::string_view type, const std::vector<Condition>& conditions) {
    std::string document = R"({"Return":{"Entities":[0]},"Entities":[{"Type":)";
    document.append(jsonString(type)).append(R"(,"Constraints":[)");
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        const Condition& c = conditions[i];
        document.append(i == 0 ? "" : ",").append(R"({"Attribute":)").append(jsonString(c.attribute));
        document.append(R"(,"Value":)").append(jsonString(c.value));
        document.append(R"(,"DataType":)").append(jsonString(c.dataType));
        document.append(R"(,"MatchType":)").append(jsonString(c.matchType)).append("}");
    }
    return document.append("]}]}");
}

// The node block of the entity at index, with the collection as the text
// writes it and one filter expression per condition.
inline std::string nodeBlock(std::size_t index, std::string_view collection, const std::vector<std::string>& filters) {
    const std::string name = std::string("n").append(std::to_string(index));
    std::string block = "LET ";
    block.append(name).append(" = (\n\tFOR x IN ").append(collection).append(" \n");
    for (std::size_t i = 0; i < filters.size(); ++i) {
        block.append(i == 0 ? "\tFILTER \t" : "\t\t").append(filters[i]);
        block.append(i + 1 < filters.size() ? " AND\n" : (filters.size() == 1 ? " \n" : "\n"));
    }
    return block.append("\tRETURN x\n)\nFOR n in ").append(name).append("\nRETURN n");
}

// The query text of these blocks: each led in by a blank and a line feed.
inline std::string queryText(const std::vector<std::string>& blocks) {
    std::string text;
    for (const std::string& block : blocks) {
        text.append(" \n").append(block);
    }
    return text;
}

// failure() with the offset where at first stands in the document.
inline std::string failureAt(std::string_view document, aqlgen::aql::ErrorCode code, std::string_view at,
                             std::string_view message) {
    const std::size_t offset = document.find(at);
    if (offset == std::string_view::npos) {
        return "no " + std::string(at) + " in the document";
    }
    return failure(code, offset, message);
}

}  // namespace testing_support
