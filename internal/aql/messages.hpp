// SPDX-License-Identifier: Apache-2.0
// Every message of the generation, in one place: a value without written form
// and an index that names no entity, each with its code and offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "aqlgen/queries.hpp"
#include "support/status.hpp"

namespace aqlgen::aql {

// `did you mean DataType "text"?` when dataType is near "text" as the
// warnings read it, else empty.
std::string textDataTypeHint(std::string_view dataType);

template <class Constraint>
Error invalidBareValue(const Constraint& constraint) {
    return Error{"invalid value " + JSONString(constraint.Value) + " for attribute " +
                     JSONString(constraint.Attribute) + " (data type " + JSONString(constraint.DataType) +
                     "): expected a JSON number, true, false or null",
                 ErrorCode::InvalidValue,
                 constraint.Value.at,
                 {},
                 textDataTypeHint(constraint.DataType)};
}

inline Error indexOutOfRange(std::int64_t index, std::size_t entityCount, std::size_t offset) {
    return Error{"entity index " + std::to_string(index) +
                     " in Return.Entities is out of range (entity count: " + std::to_string(entityCount) + ")",
                 ErrorCode::IndexOutOfRange,
                 offset,
                 {},
                 {}};
}

}  // namespace aqlgen::aql
