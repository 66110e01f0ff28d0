// SPDX-License-Identifier: Apache-2.0
// Every message of the generation, in one place: a value without written form
// and an index that names no entity, each with its code and offset. The
// warnings of the default forms tell the relations' faults with the same
// messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "aql/vocabulary.hpp"
#include "aqlgen/queries.hpp"
#include "support/status.hpp"

namespace aqlgen::aql {

// A value refused as no bare value: its message, with the likely fix as
// its hint where the fix is plain (value_hints.hpp). Made on the error's
// path only.
Error invalidValue(std::string_view value, std::string_view attribute, std::string_view dataType, std::size_t at);

template <class Constraint>
Error invalidBareValue(const Constraint& constraint) {
    return invalidValue(std::string_view(constraint.Value), std::string_view(constraint.Attribute),
                        std::string_view(constraint.DataType), constraint.Value.at);
}

// checkEntries calls this for an index below 0 or not below entityCount: with 3 entities, index 3
// already fails.
inline Error indexOutOfRange(std::int64_t index, std::size_t entityCount, std::size_t offset) {
    return Error{"entity index " + std::to_string(index) +
                     " in Return.Entities is out of range (entity count: " + std::to_string(entityCount) + ")",
                 ErrorCode::IndexOutOfRange,
                 offset,
                 {},
                 {}};
}

// The relations' own, where their queries are asked for.
inline Error relationIndexOutOfRange(std::int64_t index, std::size_t relationCount, std::size_t offset) {
    // Has a code of its own, so that a caller can tell which of the two return lists holds the bad
    // index without reading the message.
    return Error{"relation index " + std::to_string(index) +
                     " in Return.Relations is out of range (relation count: " + std::to_string(relationCount) + ")",
                 ErrorCode::RelationIndexOutOfRange,
                 offset,
                 {},
                 {}};
}

// Here relation is the position named in the message, while index is the entity number that was
// refused; field says which of the relation's members held it.
inline Error relationEntityOutOfRange(std::int64_t relation, std::string_view field, std::int64_t index,
                                      std::size_t entityCount, std::size_t offset) {
    return Error{"relation " + std::to_string(relation) + ": " + std::string(field) + " " + std::to_string(index) +
                     " is out of range (entity count: " + std::to_string(entityCount) + ")",
                 ErrorCode::RelationEntityOutOfRange,
                 offset,
                 {},
                 {}};
}

inline Error emptyEdgeCollection(std::int64_t relation, std::size_t offset) {
    return Error{"relation " + std::to_string(relation) + " has an empty Type: its traversal needs an edge collection",
                 ErrorCode::EmptyEdgeCollection,
                 offset,
                 {},
                 {}};
}

// bound is the bare member name, as "Depth." is put before it: relation 2, "Min" and -1 give
// "relation 2: Depth.Min -1 is negative".
inline Error negativeDepth(std::int64_t relation, std::string_view bound, std::int64_t value, std::size_t offset) {
    return Error{"relation " + std::to_string(relation) + ": Depth." + std::string(bound) + " " +
                     std::to_string(value) + " is negative",
                 ErrorCode::NegativeDepth,
                 offset,
                 {},
                 {}};
}

// The wording fits only min > max; equal bounds must not be reported with it.
inline Error depthMinAboveMax(std::int64_t relation, std::int64_t min, std::int64_t max, std::size_t offset) {
    return Error{"relation " + std::to_string(relation) + ": Depth.Min " + std::to_string(min) + " exceeds Depth.Max " +
                     std::to_string(max),
                 ErrorCode::DepthMinAboveMax,
                 offset,
                 {},
                 {}};
}

// found: the Direction's text, or nullptr for a value of another kind; with
// a hint where the text nearly is one of the words. The warning of the
// default forms says the same.
inline Error invalidDirection(std::int64_t relation, const std::string* found, std::size_t offset) {
    const std::string_view near = found != nullptr ? nearDirection(*found) : std::string_view();
    return Error{"relation " + std::to_string(relation) + ": Direction " +
                     (found != nullptr ? JSONString(*found) + " is" : std::string("is not a string and")) +
                     " not OUTBOUND, INBOUND or ANY",
                 ErrorCode::InvalidDirection,
                 offset,
                 {},
                 near.empty() ? std::string() : "did you mean Direction " + JSONString(near) + "?"};
}

}  // namespace aqlgen::aql
