// SPDX-License-Identifier: Apache-2.0
// One query per entry, as text and in bound form, and their JSON texts.
#include "aqlgen/queries.hpp"

#include "aql/messages.hpp"
#include "aql/query_driver.hpp"
#include "aql/roads.hpp"

namespace aqlgen::aql {

// Makes one query per entry of the return list, as text or in bound form, and wraps such lists as
// JSON. Each generator names its form twice, as the sink's block type and as the Form, and the two
// must agree. The JSON functions take the finished lists and do no checks of their own.
Result<std::vector<std::string>> GenerateQueries(std::string_view document) {
    return generateInto<EntrySink<std::string>>(document, Form::Text);
}

Result<std::vector<BoundQuery>> GenerateBoundQueries(std::string_view document) {
    return generateInto<EntrySink<BoundQuery>>(document, Form::Bound);
}

std::string QueriesJSON(const std::vector<std::string>& queries) {
    std::string json = "{\"queries\":[";
    for (std::size_t i = 0; i < queries.size(); ++i) {
        // The comma goes before each query but the first, so an empty list gives {"queries":[]}.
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
            // Unlike the name, the value goes in unquoted, so it must already be JSON text.
            json.append(queries[i].bindVars[v].value);
        }
        json.append("}}");
    }
    json.append("]}");
    return json;
}

}  // namespace aqlgen::aql
