// Decoding a document into records that own their texts: the classic road,
// a validity scan and then the filler, for callers that want the records.
#pragma once

#include <string_view>

#include "aql/records.hpp"
#include "support/status.hpp"

namespace aqlgen::aql {

// Decodes the document into a new record, or gives the reader's error.
Result<parsedJSON> convertJSONToStruct(std::string_view jsonMsg);

}  // namespace aqlgen::aql
