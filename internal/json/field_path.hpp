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

// A field's name and the record type that declares it; the reader keeps
// one for each field, so that a step of the path is three words to make.
struct FieldNames {
    std::string_view field;
    std::string_view record;
};

struct FieldPath {
    const FieldPath* parent = nullptr;
    const FieldNames* names = nullptr;
    std::size_t position = kNoPosition;  // inside the list the field holds: the element's, from 0

    [[nodiscard]] std::string_view field() const noexcept { return names->field; }
    [[nodiscard]] std::string_view record() const noexcept { return names->record; }
};

}  // namespace aqlgen::json
