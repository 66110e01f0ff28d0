// SPDX-License-Identifier: Apache-2.0
// A text for records that refer to the document: a view of its characters
// and where in the document it came from.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "json/describe.hpp"

namespace aqlgen::json {

// A text with where it came from: the opening quote of the string that set
// it, or, while no string has, where the record that holds it came from (the
// opening brace of the object that last filled it, or the null that made it).
struct LocatedText {
    std::string_view text;
    std::size_t at = 0;
    bool fromString = false;
    // The text is a string's body just as written, which holds no backslash,
    // double quote, control byte or byte from 0x80 up.
    bool plain = false;

    operator std::string_view() const noexcept { return text; }  // NOLINT(google-explicit-constructor): a text
};

// The same for records that own their texts.
struct OwnedLocatedText {
    std::string text;
    std::size_t at = 0;
    bool fromString = false;

    operator std::string_view() const noexcept { return text; }  // NOLINT(google-explicit-constructor): a text
};

template <>
struct ExpectedName<LocatedText> {
    static std::string get() { return "text"; }
};

}  // namespace aqlgen::json
