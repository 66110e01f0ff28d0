// SPDX-License-Identifier: Apache-2.0
// The reference conversion, for tests and fuzz targets only: a document decoded
// into records that own their texts by a validity scan and then the filler,
// independently of the library's one-pass reader, and the generation's
// three operations on such records (reference/generate.hpp).
#pragma once

#include <string_view>

#include "aql/records.hpp"
#include "support/status.hpp"

namespace aqlgen::reference {

using namespace aql;  // the records and the writers of the library

// Decodes the document into a new record, or gives the reader's error.
Result<parsedJSON> convertJSONToStruct(std::string_view jsonMsg);

// The whole conversion on records that know where their values came from: the
// text, or the first failure with its place (that of the generation's errors
// included).
Result<std::string> locatedQuery(std::string_view jsonMsg);

}  // namespace aqlgen::reference
