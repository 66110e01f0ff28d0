// SPDX-License-Identifier: Apache-2.0
#include "reference/decode.hpp"

#include "reference/fill.hpp"
#include "support/status.hpp"

namespace aqlgen::reference {

using namespace aql;  // the records and the writers of the library

Result<parsedJSON> convertJSONToStruct(std::string_view jsonMsg) {
    parsedJSON jsonStruct;
    if (Status status = json::decode(jsonMsg, jsonStruct); !status) {
        return unexpected(std::move(status).error());
    }
    return jsonStruct;
}

}  // namespace aqlgen::reference
