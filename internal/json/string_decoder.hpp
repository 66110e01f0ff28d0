// SPDX-License-Identifier: Apache-2.0
// Turns the body of a JSON string that has passed the validity scan into
// valid UTF-8: escapes become their characters, a lone surrogate escape and
// every ill-formed UTF-8 sequence become U+FFFD.
#pragma once

#include <cstddef>
#include <string>

namespace aqlgen::json {

// p points just past the opening quote of a scanned string; the decoded
// characters are appended to out and the pointer just past the closing
// quote is returned.
const unsigned char* decodeStringBody(const unsigned char* p, const unsigned char* end, std::string& out);

// The length of the well-formed UTF-8 sequence at p (p < end), one for an
// ASCII byte, or 0 when none begins there.
std::size_t wellFormedLength(const unsigned char* p, const unsigned char* end) noexcept;

// The same walk without keeping the characters.
const unsigned char* skipStringBody(const unsigned char* p, const unsigned char* end) noexcept;

}  // namespace aqlgen::json
