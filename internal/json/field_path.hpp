// SPDX-License-Identifier: Apache-2.0
// Where the reader stands, for messages: the chain of fields from the top of
// the document, each with the record type that declares it and, inside a
// list, the element's position. It lives on the reader's own call stack,
// which is only as deep as the record types nest.
#pragma once

#include <cstddef>
#include <string_view>

namespace aqlgen::json {

inline constexpr std::size_t kNoPosition = ~std::size_t{0};

struct FieldPath {
    const FieldPath* parent = nullptr;
    std::string_view field;
    std::string_view record;
    std::size_t position = kNoPosition;  // inside the list the field holds: the element's, from 0
};

}  // namespace aqlgen::json
