// SPDX-License-Identifier: Apache-2.0
// Byte-level helpers shared by the validity scan, the reader, the fillers and
// the query writers: whitespace, digits, and finding the next byte of a class
// in a run of bytes, many at a time (json/simd_scan.hpp holds the classes
// and the searches at each width; the two given bytes of findEither are
// searched here, 16 at a time where SSE2 is available).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "json/simd_scan.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace aqlgen::json {

inline constexpr char kLowerHexDigits[] = "0123456789abcdef";

// Most bytes tested are no whitespace and above the blank, so the first
// comparison settles them.
constexpr bool isWhitespace(unsigned char c) noexcept {
    constexpr std::uint64_t kWhitespace = (1ULL << ' ') | (1ULL << '\t') | (1ULL << '\n') | (1ULL << '\r');
    return c <= ' ' && ((kWhitespace >> c) & 1U) != 0;
}

constexpr bool isDigit(unsigned char c) noexcept {
    return c >= '0' && c <= '9';
}

// The first byte at or after p that is of the class, or end.
template <class Class>
inline const unsigned char* findFirst(const unsigned char* p, const unsigned char* end, Class bytes) noexcept {
#if defined(__SSE2__)
    while (end - p >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(bytes.chunk(chunk)));
        if (mask != 0) {
            return p + std::countr_zero(mask);
        }
        p += 16;
    }
#endif
    while (p != end && !bytes.is(*p)) {
        ++p;
    }
    return p;
}

namespace detail {

#if defined(__SSE2__)
inline __m128i equal(__m128i chunk, char c) noexcept {
    return _mm_cmpeq_epi8(chunk, _mm_set1_epi8(c));
}
#endif

// Either of two given bytes.
struct EitherOf {
    char a;
    char b;
    [[nodiscard]] constexpr bool is(unsigned char c) const noexcept {
        return c == static_cast<unsigned char>(a) || c == static_cast<unsigned char>(b);
    }
#if defined(__SSE2__)
    [[nodiscard]] __m128i chunk(__m128i c) const noexcept {
        return _mm_or_si128(equal(c, a), equal(c, b));
    }
#endif
};

}  // namespace detail

// Inlined: the reader calls it around every token. Most tokens follow none
// or one blank, which two bytewise tests settle; longer runs go 16 at a time.
[[gnu::always_inline]] inline const unsigned char* skipWhitespace(const unsigned char* p,
                                                                  const unsigned char* end) noexcept {
    if (p == end || !isWhitespace(*p)) {
        return p;
    }
    ++p;
    if (p == end || !isWhitespace(*p)) {
        return p;
    }
    return simd::find<simd::NotBlank>(p + 1, end);
}

// The first double quote, backslash or byte below 0x20 at or after p, or end:
// the end of a run of string bytes the grammar allows as they stand.
inline const unsigned char* findStringSpecial(const unsigned char* p, const unsigned char* end) noexcept {
    return simd::find<simd::StringEnd>(p, end);
}

// As findStringSpecial, stopping at any byte from 0x80 up as well: the end of
// a run that is its own text, with nothing to decode.
inline const unsigned char* findStringSpecialOrHigh(const unsigned char* p, const unsigned char* end) noexcept {
    return simd::find<simd::StringEndOrHigh>(p, end);
}

// For text that has passed the scan, where control bytes no longer occur in
// strings: the first double quote, backslash or byte from 0x80 up.
inline const unsigned char* findQuoteBackslashOrHigh(const unsigned char* p, const unsigned char* end) noexcept {
    return simd::find<simd::QuoteBackslashOrHigh>(p, end);
}

// The position of the first a or b at or after from in text, or text.size().
inline std::size_t findEither(std::string_view text, std::size_t from, char a, char b) noexcept {
    const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
    return static_cast<std::size_t>(findFirst(begin + from, begin + text.size(), detail::EitherOf{a, b}) - begin);
}

}  // namespace aqlgen::json
