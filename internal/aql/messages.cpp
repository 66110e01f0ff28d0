// SPDX-License-Identifier: Apache-2.0
#include "aql/messages.hpp"

#include "aql/value_hints.hpp"
#include "aqlgen/queries.hpp"

namespace aqlgen::aql {

// Builds the error for a refused value, quoting value, attribute and data type as JSON strings in
// the message, and takes its hint from refusedValueHint, given the value and data type.
Error invalidValue(std::string_view value, std::string_view attribute, std::string_view dataType, std::size_t at) {
    return Error{"invalid value " + JSONString(value) + " for attribute " + JSONString(attribute) + " (data type " +
                     JSONString(dataType) + "): expected a JSON number, true, false or null",
                 ErrorCode::InvalidValue,
                 at,
                 {},
                 refusedValueHint(value, dataType)};
}

}  // namespace aqlgen::aql
