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

// Where a condition's Value came from: records that refer to the document
// know it; the records that own their texts (the decoding call's) do not,
// and their errors have offset 0.
template <class Constraint>
std::size_t valueOffset(const Constraint& constraint) noexcept {
    if constexpr (requires { constraint.Value.at; }) {
        return constraint.Value.at;
    } else {
        return 0;
    }
}
// `did you mean DataType "text"?` when dataType is near "text" as the
// warnings read it, else empty.
std::string textDataTypeHint(std::string_view dataType);

template <class Constraint>
Error invalidBareValue(const Constraint& constraint) {
    return Error{"invalid value " + JSONString(constraint.Value) + " for attribute " +
                     JSONString(constraint.Attribute) + " (data type " + JSONString(constraint.DataType) +
                     "): expected a JSON number, true, false or null",
                 ErrorCode::InvalidValue,
                 valueOffset(constraint),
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
