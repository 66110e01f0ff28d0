#include <unistd.h>

#include "aql/aql.hpp"
#include "json/fill.hpp"
#include "support/output.hpp"

namespace aqlgen::aql {

Result<parsedJSON> convertJSONToStruct(std::string_view jsonMsg) {
    parsedJSON jsonStruct;
    if (Status status = json::decode(jsonMsg, jsonStruct); !status) {
        return std::move(status).error();
    }
    return jsonStruct;
}

Result<std::string> GenerateAQL(std::string_view jsonMsg) {
    Result<parsedJSON> jsonStruct = convertJSONToStruct(jsonMsg);
    if (!jsonStruct) {
        return std::move(jsonStruct).error();
    }
    return createAllNodesQuery(jsonStruct.value().Return.Entities, jsonStruct.value().Entities);
}

Result<std::string> ConvertJSONToAQL(std::string_view jsonMsg) {
    Result<std::string> result = GenerateAQL(jsonMsg);
    if (!result) {
        // The run fails either way, so a refused write of the error line
        // changes nothing the caller could act on.
        (void)writeAll(STDOUT_FILENO, {result.error().message, "\n"});
    }
    return result;
}

}  // namespace aqlgen::aql
