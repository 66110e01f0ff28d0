// SPDX-License-Identifier: Apache-2.0
// The results as JSON text (aqlgen/queries.hpp): a text as a JSON string,
// that string's text again, and the query lists as JSON objects. A unit of
// their own, so that a program that prints them links no conversion it does
// not make.
#include <string>
#include <string_view>
#include <vector>

#include "aql/written_forms.hpp"
#include "aqlgen/queries.hpp"

namespace aqlgen::aql {

std::string JSONString(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    appendJSONString(quoted, text);
    return quoted;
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

std::string BoundQueriesJSON(const std::vector<BoundQuery>& queries) {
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
