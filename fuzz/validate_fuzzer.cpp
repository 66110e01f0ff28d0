// SPDX-License-Identifier: Apache-2.0
// Differential check of the validity scan against RapidJSON: both must accept
// exactly the same texts, apart from classes that a documented rule of ours
// explains (each filtered below with its reason).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "json/byte_classes.hpp"
#include "json/reader.hpp"
#include "rapidjson_side.hpp"
#include "support/status.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The scan with its bytes classified one at a time must agree with the
    // one that classifies them many at a time, place and message alike.
    namespace simd = aqlgen::json::simd;
    simd::setLevel(simd::Level::Scalar);
    const aqlgen::Status bytewise = aqlgen::json::validate(text);
    simd::setLevel(simd::widestLevel());
    const aqlgen::Status ours = aqlgen::json::validate(text);
    if (ours.has_value() != bytewise.has_value() ||
        (!ours.has_value() &&
         (ours.error().message != bytewise.error().message || ours.error().offset != bytewise.error().offset))) {
        std::fprintf(stderr, "finding: the scan differs between the widths\n");
        std::abort();
    }
    const aqlgen::fuzz::RapidJsonVerdict theirs = aqlgen::fuzz::parseWithRapidJson(text);
    if (ours.has_value() == theirs.accepted) {
        return 0;
    }
    // RapidJSON ends its input at a NUL byte, so "{}\0" is complete for it.
    if (text.find('\0') != std::string_view::npos) {
        return 0;
    }
    // A \u escape of a lone surrogate is no error here (it decodes to U+FFFD).
    if (ours.has_value() && theirs.loneSurrogate) {
        return 0;
    }
    // Even with numbers kept as strings, RapidJSON 1.1 refuses an exponent
    // beyond the double range; the grammar here has no range.
    if (ours.has_value() && theirs.numberTooBig) {
        return 0;
    }
    // RapidJSON has no nesting limit.
    if (!ours.has_value() && ours.error().message == "invalid character '[' exceeded max depth") {
        return 0;
    }
    if (!ours.has_value() && ours.error().message == "invalid character '{' exceeded max depth") {
        return 0;
    }
    std::fprintf(stderr, "finding: scan %s, RapidJSON %s (%s)\n",
                 ours.has_value() ? "accepts" : ours.error().message.c_str(), theirs.accepted ? "accepts" : "rejects",
                 theirs.error.c_str());
    std::abort();
}
