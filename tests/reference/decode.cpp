// SPDX-License-Identifier: Apache-2.0
#include "reference/decode.hpp"

#include "aql/query_driver.hpp"
#include "reference/blocks.hpp"
#include "reference/fill.hpp"
#include "reference/located.hpp"
#include "support/status.hpp"

namespace aqlgen::reference {

using namespace aql;  // the records and the writers of the library

Result<parsedJSON> convertJSONToStruct(std::string_view jsonMsg) {
    parsedJSON jsonStruct;
    // A failed decode may leave jsonStruct partly filled; returning only the error drops it.
    if (Status status = json::decode(jsonMsg, jsonStruct); !status) {
        return unexpected(std::move(status).error());
    }
    return jsonStruct;
}

Result<std::string> locatedQuery(std::string_view jsonMsg) {
    locatedDocument document;
    if (Status status = json::decode(jsonMsg, document); !status) {
        return unexpected(std::move(status).error());
    }
    // Both sources keep references into document, so it must outlive the generate call. Each index
    // carries its offset, which lets a generation error point at the number in the text.
    const PlacedReturnList returned(document.Return.Entities);
    RecordBlocks<locatedEntity> entities(document.Entities);
    return generate<TextSink>(returned, entities);
}

}  // namespace aqlgen::reference
