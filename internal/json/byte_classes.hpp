// Byte-level helpers shared by the validity scan and the filler: whitespace,
// and finding the next byte inside a string that needs a closer look.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace aqlgen::json {

// Most bytes tested are no whitespace and above the blank, so the first
// comparison settles them.
constexpr bool isWhitespace(unsigned char c) noexcept {
    constexpr std::uint64_t kWhitespace = (1ULL << ' ') | (1ULL << '\t') | (1ULL << '\n') | (1ULL << '\r');
    return c <= ' ' && ((kWhitespace >> c) & 1U) != 0;
}

constexpr bool isDigit(unsigned char c) noexcept {
    return c >= '0' && c <= '9';
}

inline const unsigned char* skipWhitespace(const unsigned char* p, const unsigned char* end) noexcept {
    while (p != end && isWhitespace(*p)) {
        ++p;
    }
    return p;
}

// Returns the first byte at or after p that is a double quote, a backslash or
// below 0x20, or end. Most string bytes are none of these, so they are passed
// over 16 at a time where SSE2 is available (every x86-64 has it).
inline const unsigned char* skipPlainStringBytes(const unsigned char* p, const unsigned char* end) noexcept {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i lastControl = _mm_set1_epi8(0x1F);
    while (end - p >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i isControl = _mm_cmpeq_epi8(_mm_min_epu8(chunk, lastControl), chunk);
        const __m128i special =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)), isControl);
        const int mask = _mm_movemask_epi8(special);
        if (mask != 0) {
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        }
        p += 16;
    }
#endif
    while (p != end && *p != '"' && *p != '\\' && *p >= 0x20) {
        ++p;
    }
    return p;
}

// Like skipPlainStringBytes, and stops at any byte from 0x80 up as well: the
// bytes it passes can be read as text just as they stand.
inline const unsigned char* skipPlainAsciiBytes(const unsigned char* p, const unsigned char* end) noexcept {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i lastControl = _mm_set1_epi8(0x1F);
    while (end - p >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i isControl = _mm_cmpeq_epi8(_mm_min_epu8(chunk, lastControl), chunk);
        const __m128i special =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)),
                         _mm_or_si128(isControl, chunk));
        const int mask = _mm_movemask_epi8(special);
        if (mask != 0) {
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        }
        p += 16;
    }
#endif
    while (p != end && *p != '"' && *p != '\\' && *p >= 0x20 && *p < 0x80) {
        ++p;
    }
    return p;
}

// Like skipPlainStringBytes, for text that has passed the scan: stops at a
// double quote, a backslash or any byte from 0x80 up (UTF-8 that must be
// checked). Control bytes cannot occur there any more.
inline const unsigned char* skipAsciiStringBytes(const unsigned char* p, const unsigned char* end) noexcept {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    while (end - p >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i special =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)), chunk);
        const int mask = _mm_movemask_epi8(special);
        if (mask != 0) {
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        }
        p += 16;
    }
#endif
    while (p != end && *p != '"' && *p != '\\' && *p < 0x80) {
        ++p;
    }
    return p;
}

}  // namespace aqlgen::json
