// SPDX-License-Identifier: Apache-2.0
// The results as JSON text (aqlgen/queries.hpp): a text as a JSON string,
// that string's text again (for the bindings, which hand bound values on as
// their own strings), and the query lists as JSON objects. A unit of
// their own, so that a program that prints them links no conversion it does
// not make.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "aql/written_forms.hpp"
#include "aqlgen/queries.hpp"
#include "json/string_decoder.hpp"

namespace aqlgen::aql {

std::string JSONString(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    appendJSONString(quoted, text);
    return quoted;
}

void AppendJSONStringText(std::string& out, std::string_view literal) {
    if (literal.size() < 2) {
        return;  // no literal at all
    }
    const std::string_view body = literal.substr(1, literal.size() - 2);
    if (std::all_of(body.begin(), body.end(), [](char c) { return c != '\\' && (c & 0x80) == 0; })) {
        out.append(body);  // nothing to undo or to check
        return;
    }
    const auto* start = reinterpret_cast<const unsigned char*>(body.data());
    json::decodeStringBody(start, start + body.size() + 1, out);  // the closing quote follows the body
}

std::string JSONStringText(std::string_view literal) {
    std::string text;
    AppendJSONStringText(text, literal);
    return text;
}

std::string QueriesJSON(const std::vector<std::string>& queries) {
    std::string json = "{\"queries\":[";
    for (std::size_t i = 0; i < queries.size(); ++i) {
        if (i != 0) {
            json.push_back(',');
        }
        json.append(JSONString(queries[i]));
    }
    json.append("]}");
    return json;
}

std::string BoundQueriesJSON(const BoundQueries& queries) {
    std::string json = "{\"queries\":[";
    for (std::size_t i = 0; i < queries.size(); ++i) {
        if (i != 0) {
            json.push_back(',');
        }
        json.append("{\"query\":").append(JSONString(queries[i].query)).append(",\"bindVars\":{");
        for (std::size_t v = 0; v < queries[i].bindVars.size(); ++v) {
            if (v != 0) {
                json.push_back(',');
            }
            json.append(JSONString(queries[i].bindVars[v].name)).push_back(':');
            json.append(queries[i].bindVars[v].value);
        }
        json.append("}}");
    }
    json.append("]}");
    return json;
}

}  // namespace aqlgen::aql
