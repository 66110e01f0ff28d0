// SPDX-License-Identifier: Apache-2.0
// Turns the body of a JSON string that has passed the validity scan into
// valid UTF-8: escapes become their characters, a lone surrogate escape and
// every ill-formed UTF-8 sequence become U+FFFD.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace aqlgen::json {

// p points just past the opening quote of a scanned string; the decoded
// characters are appended to out and the pointer just past the closing
// quote is returned.
const unsigned char* decodeStringBody(const unsigned char* p, const unsigned char* end, std::string& out);

// The text of a scanned string whose body (between its quotes) is body:
// the body itself when plain (nothing in it to decode), else its decoded
// characters, written into scratch.
inline std::string_view stringText(std::string_view body, bool plain, std::string& scratch) {
    if (plain) {
        return body;
    }
    scratch.clear();
    const auto* start = reinterpret_cast<const unsigned char*>(body.data());
    decodeStringBody(start, start + body.size() + 1, scratch);  // the closing quote follows the body
    return scratch;
}

// The length of the well-formed UTF-8 sequence at p (p < end), one for an
// ASCII byte, or 0 when none begins there.
std::size_t wellFormedLength(const unsigned char* p, const unsigned char* end) noexcept;

// The same walk without keeping the characters.
const unsigned char* skipStringBody(const unsigned char* p, const unsigned char* end) noexcept;

}  // namespace aqlgen::json
