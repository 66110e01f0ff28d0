#include <unistd.h>

#include "aql/aql.hpp"
#include "aql/query.hpp"
#include "aql/query_text.hpp"
#include "json/fill.hpp"

namespace aqlgen::aql {

namespace {

// The converter writes a failure once, as one line on standard output. The
// run fails either way, so a refused write of that line changes nothing the
// caller could act on.
void writeErrorLine(const Error& error) {
    (void)writeAll(STDOUT_FILENO, {error.message, "\n"});
}

}  // namespace

Result<parsedJSON> convertJSONToStruct(std::string_view jsonMsg) {
    parsedJSON jsonStruct;
    if (Status status = json::decode(jsonMsg, jsonStruct); !status) {
        return std::move(status).error();
    }
    return jsonStruct;
}

void Query::write(OutputBuffer& out) const {
    EntityList<entityStruct> source(records_.Entities);
    appendAllNodesQuery(out, records_.Return.Entities, source);
}

std::string Query::text() const {
    EntityList<entityStruct> source(records_.Entities);
    return queryString(records_.Return.Entities, source);
}

Result<Query> prepareQuery(std::string_view jsonMsg) {
    Result<parsedJSON> jsonStruct = convertJSONToStruct(jsonMsg);
    if (!jsonStruct) {
        return std::move(jsonStruct).error();
    }
    EntityList<entityStruct> source(jsonStruct.value().Entities);
    if (Status status = checkQuery(jsonStruct.value().Return.Entities, source); !status) {
        return std::move(status).error();
    }
    return Query(std::move(jsonStruct).value());
}

Result<Query> convertJSONToQuery(std::string_view jsonMsg) {
    Result<Query> query = prepareQuery(jsonMsg);
    if (!query) {
        writeErrorLine(query.error());
    }
    return query;
}

Result<std::string> GenerateAQL(std::string_view jsonMsg) {
    Result<Query> query = prepareQuery(jsonMsg);
    if (!query) {
        return std::move(query).error();
    }
    return query.value().text();
}

Result<std::string> ConvertJSONToAQL(std::string_view jsonMsg) {
    Result<std::string> result = GenerateAQL(jsonMsg);
    if (!result) {
        writeErrorLine(result.error());
    }
    return result;
}

}  // namespace aqlgen::aql
