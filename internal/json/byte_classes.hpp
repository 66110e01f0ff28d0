// SPDX-License-Identifier: Apache-2.0
// Byte tests shared by the scanners, the reader, the string decoder and the
// query writers: whitespace, digits, and the search for the next byte of a
// class in a run of bytes, many bytes at a time.
//
// Each class is written once (json/byte_search.hpp), over a small set of
// operations that each width provides: one byte at a time (Bytes1: the
// tail of a buffer, and builds without vector instructions), 16 bytes
// (Bytes16: SSE2, in every x86-64, or WebAssembly's SIMD128 when the build
// passes -msimd128) and 32 bytes (Bytes32: AVX2, used when the processor has
// it). A search looks at the first 16 bytes inline, since most runs the
// reader meets are short (a key, a blank or two, a small value), and goes on
// out of line at the widest width.
//
// The width is chosen once, at start-up; simd::setLevel lowers it (tests,
// and the fuzz targets, which run each one). A build with
// AQLGEN_SCALAR_BYTES looks at one byte at a time only; one with
// AQLGEN_BYTE_LEVEL_SWITCH lets setLevel turn the inline 16 bytes off too, at
// the cost of a test a search.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#if defined(__SSE2__) && !defined(AQLGEN_SCALAR_BYTES)
#define AQLGEN_SIMD_SSE2 1
#define AQLGEN_SIMD_16 1
#include <emmintrin.h>
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define AQLGEN_SIMD_AVX2 1
#include <immintrin.h>
#endif
#elif defined(__wasm_simd128__) && !defined(AQLGEN_SCALAR_BYTES)
#define AQLGEN_SIMD_WASM 1
#define AQLGEN_SIMD_16 1
#include <wasm_simd128.h>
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

// The classes a search can look for.

// A double quote, a backslash or a control byte: where a string's run of
// bytes that the grammar allows as they stand ends.
struct StringSpecial {};
// The same, and any byte from 0x80 up: where a run ends that is its own
// text, with nothing to decode.
struct StringSpecialOrHigh {};
// A double quote, a backslash or a byte from 0x80 up, for text that has
// passed the scan, where strings hold no control bytes.
struct QuoteBackslashOrHigh {};
// Any byte but the four of whitespace: where a run of blanks ends.
struct NotBlank {};
// Either of two bytes given when searching.
struct EitherOf {
    char a;
    char b;
};

namespace simd {

// Scalar: one byte at a time (Bytes1); Width16 and Width32: Bytes16 and
// Bytes32 below.
enum class Level : unsigned char { Scalar, Width16, Width32 };

// Each width: its Chunk of bytes and its Mask (which bytes of a chunk are of
// a class), the operations on them, and the narrower width that takes a
// tail shorter than a chunk.

// One byte at a time: a Mask is whether the byte is of the class.
struct Bytes1 {
    using Chunk = unsigned char;
    using Mask = bool;
    static constexpr std::ptrdiff_t kWidth = 1;
    using Narrower = Bytes1;  // named for the shared code; one byte at a time leaves no tail
    static constexpr Chunk load(const unsigned char* p) noexcept { return *p; }
    static constexpr Mask equal(Chunk c, char byte) noexcept { return c == static_cast<unsigned char>(byte); }
    static constexpr Mask either(Mask a, Mask b) noexcept { return a || b; }
    static constexpr Mask controls(Chunk c) noexcept { return c < 0x20; }
    static constexpr Mask controlsOrHigh(Chunk c) noexcept { return c < 0x20 || c >= 0x80; }
    static constexpr Mask high(Chunk c) noexcept { return c >= 0x80; }
    static constexpr Mask invert(Mask m) noexcept { return !m; }
    static constexpr unsigned bits(Mask m) noexcept { return m ? 1U : 0U; }
#include "json/byte_search.hpp"
};

// Sixteen bytes at a time: a Mask has at least the top bit of each byte of
// the class set, which is the bit bits() reads. As signed bytes, the
// controls and the bytes from 0x80 up are exactly those below 0x20, so one
// comparison finds both; a byte from 0x80 up has its top bit set already.
#if defined(AQLGEN_SIMD_SSE2)
struct Bytes16 {
    using Chunk = __m128i;
    using Mask = __m128i;
    static constexpr std::ptrdiff_t kWidth = 16;
    using Narrower = Bytes1;
    static Chunk load(const unsigned char* p) noexcept { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static Mask equal(Chunk c, char byte) noexcept { return _mm_cmpeq_epi8(c, _mm_set1_epi8(byte)); }
    static Mask either(Mask a, Mask b) noexcept { return _mm_or_si128(a, b); }
    static Mask controls(Chunk c) noexcept { return _mm_cmpeq_epi8(_mm_min_epu8(c, _mm_set1_epi8(0x1F)), c); }
    static Mask controlsOrHigh(Chunk c) noexcept { return _mm_cmplt_epi8(c, _mm_set1_epi8(0x20)); }
    static Mask high(Chunk c) noexcept { return c; }
    static Mask invert(Mask m) noexcept { return _mm_xor_si128(m, _mm_set1_epi8(-1)); }
    static unsigned bits(Mask m) noexcept { return static_cast<unsigned>(_mm_movemask_epi8(m)); }
#include "json/byte_search.hpp"
};
#elif defined(AQLGEN_SIMD_WASM)
struct Bytes16 {
    using Chunk = v128_t;
    using Mask = v128_t;
    static constexpr std::ptrdiff_t kWidth = 16;
    using Narrower = Bytes1;
    static Chunk load(const unsigned char* p) noexcept { return wasm_v128_load(p); }
    static Mask equal(Chunk c, char byte) noexcept { return wasm_i8x16_eq(c, wasm_i8x16_splat(byte)); }
    static Mask either(Mask a, Mask b) noexcept { return wasm_v128_or(a, b); }
    static Mask controls(Chunk c) noexcept { return wasm_u8x16_lt(c, wasm_u8x16_splat(0x20)); }
    static Mask controlsOrHigh(Chunk c) noexcept { return wasm_i8x16_lt(c, wasm_i8x16_splat(0x20)); }
    static Mask high(Chunk c) noexcept { return c; }
    static Mask invert(Mask m) noexcept { return wasm_v128_not(m); }
    static unsigned bits(Mask m) noexcept { return static_cast<unsigned>(wasm_i8x16_bitmask(m)); }
#include "json/byte_search.hpp"
};
#endif

// Thirty-two bytes at a time, every function compiled for AVX2 and called
// only when the processor has it.
#if defined(AQLGEN_SIMD_AVX2)
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
struct Bytes32 {
    using Chunk = __m256i;
    using Mask = __m256i;
    static constexpr std::ptrdiff_t kWidth = 32;
    using Narrower = Bytes16;
    static Chunk load(const unsigned char* p) noexcept {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    static Mask equal(Chunk c, char byte) noexcept { return _mm256_cmpeq_epi8(c, _mm256_set1_epi8(byte)); }
    static Mask either(Mask a, Mask b) noexcept { return _mm256_or_si256(a, b); }
    static Mask controls(Chunk c) noexcept { return _mm256_cmpeq_epi8(_mm256_min_epu8(c, _mm256_set1_epi8(0x1F)), c); }
    static Mask controlsOrHigh(Chunk c) noexcept { return _mm256_cmpgt_epi8(_mm256_set1_epi8(0x20), c); }
    static Mask high(Chunk c) noexcept { return c; }
    static Mask invert(Mask m) noexcept { return _mm256_xor_si256(m, _mm256_set1_epi8(-1)); }
    static unsigned bits(Mask m) noexcept { return static_cast<unsigned>(_mm256_movemask_epi8(m)); }
#include "json/byte_search.hpp"
};
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

// The widest level this build and this processor both have.
inline Level widestLevel() noexcept {
#if defined(AQLGEN_SIMD_AVX2)
    __builtin_cpu_init();  // static initialisers may run before the runtime's own
    if (__builtin_cpu_supports("avx2")) {
        return Level::Width32;
    }
#endif
#if defined(AQLGEN_SIMD_16)
    return Level::Width16;
#else
    return Level::Scalar;
#endif
}

namespace detail {
// Zero (Scalar) until initialised, so a search made before then is only slower.
inline Level level = widestLevel();
}  // namespace detail

[[nodiscard]] inline Level level() noexcept {
    return detail::level;
}
// At most the widest level; a wider one is lowered to it.
inline void setLevel(Level wanted) noexcept {
    detail::level =
        static_cast<unsigned char>(wanted) < static_cast<unsigned char>(widestLevel()) ? wanted : widestLevel();
}

// A run longer than the inline part looked at, at the level chosen.
template <class Class>
[[gnu::noinline]] const unsigned char* findLong(const unsigned char* p, const unsigned char* end) noexcept {
    switch (detail::level) {
#if defined(AQLGEN_SIMD_AVX2)
        case Level::Width32:
            return Bytes32::find(p, end, Class{});
#endif
#if defined(AQLGEN_SIMD_16)
        case Level::Width16:
            return Bytes16::find(p, end, Class{});
#endif
        default:
            return Bytes1::find(p, end, Class{});
    }
}

// Fewer bytes than a chunk, out of line: the inline search then takes no
// table or registers of its own.
template <class Class>
[[gnu::noinline]] const unsigned char* findShort(const unsigned char* p, const unsigned char* end) noexcept {
    return Bytes1::find(p, end, Class{});
}

}  // namespace simd

// The first byte of the class at or after p, or end. The last few bytes of
// a text go out of line, so that a search in a document, whose end is far,
// holds no table or registers for them; a search whose end is often near (a
// string's own end) takes kNearEnd, which looks at them inline.
template <class Class, bool kNearEnd = false>
[[gnu::always_inline]] inline const unsigned char* findFirst(const unsigned char* p,
                                                             const unsigned char* end) noexcept {
#if defined(AQLGEN_SIMD_16)
#if defined(AQLGEN_BYTE_LEVEL_SWITCH)
    if (simd::detail::level == simd::Level::Scalar) {
        return simd::Bytes1::find(p, end, Class{});
    }
#endif
    if (end - p >= 16) {
        if (const unsigned char* found = simd::Bytes16::findInChunk(p, Class{}); found != nullptr) {
            return found;
        }
        return simd::findLong<Class>(p + 16, end);
    }
    if constexpr (!kNearEnd) {
        return simd::findShort<Class>(p, end);
    }
#endif
    return simd::Bytes1::find(p, end, Class{});
}

// The first byte of the class among the 16 at p; nullptr when none of them
// is, when fewer than 16 remain, or at the scalar level: the caller's common
// case, settled inline with no call, and the rest left to a search.
template <class Class>
[[gnu::always_inline]] inline const unsigned char* findAmong16(const unsigned char* p,
                                                               const unsigned char* end) noexcept {
#if defined(AQLGEN_SIMD_16)
#if defined(AQLGEN_BYTE_LEVEL_SWITCH)
    if (simd::detail::level == simd::Level::Scalar) {
        return nullptr;
    }
#endif
    if (end - p >= 16) {
        return simd::Bytes16::findInChunk(p, Class{});
    }
#endif
    (void)p;
    (void)end;
    return nullptr;
}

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
    return findFirst<NotBlank>(p + 1, end);
}

// The position of the first a or b at or after from in text, or text.size();
// 16 bytes at a time where the build has them, inline.
inline std::size_t findEither(std::string_view text, std::size_t from, char a, char b) noexcept {
    const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
#if defined(AQLGEN_SIMD_16)
    const unsigned char* found = simd::Bytes16::find(begin + from, begin + text.size(), EitherOf{a, b});
#else
    const unsigned char* found = simd::Bytes1::find(begin + from, begin + text.size(), EitherOf{a, b});
#endif
    return static_cast<std::size_t>(found - begin);
}

}  // namespace aqlgen::json
