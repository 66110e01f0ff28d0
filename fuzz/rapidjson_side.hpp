// SPDX-License-Identifier: Apache-2.0
// RapidJSON's verdict on a text, kept in a translation unit of its own so it
// can be built without UBSan: RapidJSON's stack does pointer arithmetic on a
// null buffer before its first push, which UBSan reports.
#pragma once

#include <string>
#include <string_view>

namespace aqlgen::fuzz {

struct RapidJsonVerdict {
    bool accepted = false;
    bool loneSurrogate = false;  // rejected for a \u escape of an unpaired surrogate
    bool numberTooBig = false;   // rejected for an exponent beyond the double range
    std::string error;
};

// Iterative parsing, numbers as strings (so no range errors), no encoding
// validation, one complete text.
RapidJsonVerdict parseWithRapidJson(std::string_view text);

}  // namespace aqlgen::fuzz
