// SPDX-License-Identifier: Apache-2.0
// Key matching: which field of a record a member's decoded key names. A key
// names the field whose name it equals byte for byte; failing that, the field
// whose name it equals under Unicode simple case folding. No two fields of a
// record fold alike, so at most one qualifies.
#pragma once

#include <cstddef>
#include <string_view>
#include <tuple>

#include "json/describe.hpp"

namespace aqlgen::json {

// Whether a decoded key names the field: equal under Unicode simple case
// folding. Field names are ASCII letters (describe.hpp checks it); the only
// other characters that fold onto ASCII letters are U+017F (to s) and U+212A
// (to k).
bool keyMatchesField(std::string_view key, std::string_view fieldName) noexcept;

// The index of the field of R that key names, or kNone.
template <Described R>
std::size_t fieldNamed(std::string_view key) noexcept {
    return std::apply(
        [&](const auto&... fields) {
            std::size_t index = kNone;
            std::size_t i = 0;
            (void)(((fields.name == key ? (index = i, true) : (++i, false)) || ...));
            if (index != kNone) {
                return index;
            }
            i = 0;
            (void)(((keyMatchesField(key, fields.name) ? (index = i, true) : (++i, false)) || ...));
            return index;
        },
        Describe<R>::fields);
}

}  // namespace aqlgen::json
