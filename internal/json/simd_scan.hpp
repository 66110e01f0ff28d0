// SPDX-License-Identifier: Apache-2.0
// Bytes classified many at a time: where a run of bytes of no interest ends.
// Each class says what its bytes are three ways: bytewise (the reference,
// and the tail of a buffer), for 16 bytes (SSE2, in every x86-64, or
// WebAssembly's SIMD128 where the build asks for it with -msimd128) and for
// 32 (AVX2, used when the processor has it). One search serves them all: the
// first 16 bytes inline, since most runs the reader meets are short (a key, a
// blank or two, a small value), and a longer run out of line at the widest
// level the processor offers.
//
// The level is chosen once, at start-up; setLevel lowers it (tests, and the
// fuzz targets, which run each level). A build with AQLGEN_SCALAR_BYTES uses
// the bytewise forms alone; one with AQLGEN_BYTE_LEVEL_SWITCH lets setLevel
// turn the inline 16 bytes off too, at the cost of a test a search.
#pragma once

#include <bit>
#include <cstdint>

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

namespace aqlgen::json::simd {

// Sse2 stands for the 16-byte forms, SSE2 or SIMD128.
enum class Level : unsigned char { Scalar, Sse2, Avx2 };

// The widest level this build and this processor both have.
inline Level widestLevel() noexcept {
#if defined(AQLGEN_SIMD_AVX2)
    __builtin_cpu_init();  // static initialisers may run before the runtime's own
    if (__builtin_cpu_supports("avx2")) {
        return Level::Avx2;
    }
#endif
#if defined(AQLGEN_SIMD_16)
    return Level::Sse2;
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

#if defined(AQLGEN_SIMD_AVX2)
#define AQLGEN_AVX2_FUNCTION [[gnu::target("avx2")]]
#endif

// The 16-byte operations the classes are written in, one form for each
// instruction set.
#if defined(AQLGEN_SIMD_SSE2)
using Bytes16 = __m128i;
[[gnu::always_inline]] inline Bytes16 load16(const unsigned char* p) noexcept {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
[[gnu::always_inline]] inline Bytes16 equal(Bytes16 c, char byte) noexcept {
    return _mm_cmpeq_epi8(c, _mm_set1_epi8(byte));
}
[[gnu::always_inline]] inline Bytes16 either(Bytes16 a, Bytes16 b) noexcept {
    return _mm_or_si128(a, b);
}
// Below byte as signed bytes: every byte from 0x80 up, and those below byte.
[[gnu::always_inline]] inline Bytes16 belowSigned(Bytes16 c, char byte) noexcept {
    return _mm_cmplt_epi8(c, _mm_set1_epi8(byte));
}
// Below 0x20 as unsigned bytes: the controls.
[[gnu::always_inline]] inline Bytes16 controls(Bytes16 c) noexcept {
    return _mm_cmpeq_epi8(_mm_min_epu8(c, _mm_set1_epi8(0x1F)), c);
}
[[gnu::always_inline]] inline Bytes16 invert(Bytes16 c) noexcept {
    return _mm_xor_si128(c, _mm_set1_epi8(-1));
}
// A bit for each byte, from the byte's top bit.
[[gnu::always_inline]] inline unsigned topBits(Bytes16 c) noexcept {
    return static_cast<unsigned>(_mm_movemask_epi8(c));
}
#elif defined(AQLGEN_SIMD_WASM)
using Bytes16 = v128_t;
[[gnu::always_inline]] inline Bytes16 load16(const unsigned char* p) noexcept {
    return wasm_v128_load(p);
}
[[gnu::always_inline]] inline Bytes16 equal(Bytes16 c, char byte) noexcept {
    return wasm_i8x16_eq(c, wasm_i8x16_splat(byte));
}
[[gnu::always_inline]] inline Bytes16 either(Bytes16 a, Bytes16 b) noexcept {
    return wasm_v128_or(a, b);
}
[[gnu::always_inline]] inline Bytes16 belowSigned(Bytes16 c, char byte) noexcept {
    return wasm_i8x16_lt(c, wasm_i8x16_splat(byte));
}
[[gnu::always_inline]] inline Bytes16 controls(Bytes16 c) noexcept {
    return wasm_u8x16_lt(c, wasm_u8x16_splat(0x20));
}
[[gnu::always_inline]] inline Bytes16 invert(Bytes16 c) noexcept {
    return wasm_v128_not(c);
}
[[gnu::always_inline]] inline unsigned topBits(Bytes16 c) noexcept {
    return static_cast<unsigned>(wasm_i8x16_bitmask(c));
}
#endif

// The classes. Each chunk form sets every byte of the class to 0xFF (or, for
// the 16-byte forms, at least its top bit).

// A double quote, a backslash or a control byte: where a string's plain run ends.
struct StringEnd {
    static constexpr bool is(unsigned char c) noexcept { return c == '"' || c == '\\' || c < 0x20; }
#if defined(AQLGEN_SIMD_16)
    static Bytes16 chunk(Bytes16 c) noexcept {
        return either(either(equal(c, '"'), equal(c, '\\')), controls(c));
    }
#endif
#if defined(AQLGEN_SIMD_AVX2)
    AQLGEN_AVX2_FUNCTION static __m256i chunk(__m256i c) noexcept {
        const __m256i controls = _mm256_cmpeq_epi8(_mm256_min_epu8(c, _mm256_set1_epi8(0x1F)), c);
        return _mm256_or_si256(
            _mm256_or_si256(_mm256_cmpeq_epi8(c, _mm256_set1_epi8('"')), _mm256_cmpeq_epi8(c, _mm256_set1_epi8('\\'))),
            controls);
    }
#endif
};

// The same, and any byte from 0x80 up: the bytes before it read as text just
// as they stand. As signed bytes, the controls and the bytes from 0x80 up are
// exactly those below 0x20: one comparison finds both.
struct StringEndOrHigh {
    static constexpr bool is(unsigned char c) noexcept { return StringEnd::is(c) || c >= 0x80; }
#if defined(AQLGEN_SIMD_16)
    static Bytes16 chunk(Bytes16 c) noexcept {
        return either(either(equal(c, '"'), equal(c, '\\')), belowSigned(c, 0x20));
    }
#endif
#if defined(AQLGEN_SIMD_AVX2)
    AQLGEN_AVX2_FUNCTION static __m256i chunk(__m256i c) noexcept {
        return _mm256_or_si256(
            _mm256_or_si256(_mm256_cmpeq_epi8(c, _mm256_set1_epi8('"')), _mm256_cmpeq_epi8(c, _mm256_set1_epi8('\\'))),
            _mm256_cmpgt_epi8(_mm256_set1_epi8(0x20), c));
    }
#endif
};

// A double quote, a backslash or a byte from 0x80 up (in text that has passed
// the scan, where strings hold no control bytes).
struct QuoteBackslashOrHigh {
    static constexpr bool is(unsigned char c) noexcept { return c == '"' || c == '\\' || c >= 0x80; }
#if defined(AQLGEN_SIMD_16)
    static Bytes16 chunk(Bytes16 c) noexcept {
        return either(either(equal(c, '"'), equal(c, '\\')), c);
    }
#endif
#if defined(AQLGEN_SIMD_AVX2)
    AQLGEN_AVX2_FUNCTION static __m256i chunk(__m256i c) noexcept {
        return _mm256_or_si256(
            _mm256_or_si256(_mm256_cmpeq_epi8(c, _mm256_set1_epi8('"')), _mm256_cmpeq_epi8(c, _mm256_set1_epi8('\\'))),
            c);
    }
#endif
};

// Any byte but the four of whitespace: where a run of blanks ends.
struct NotBlank {
    static constexpr bool is(unsigned char c) noexcept {
        constexpr std::uint64_t kBlanks = (1ULL << ' ') | (1ULL << '\t') | (1ULL << '\n') | (1ULL << '\r');
        return c > ' ' || ((kBlanks >> c) & 1U) == 0;
    }
#if defined(AQLGEN_SIMD_16)
    static Bytes16 chunk(Bytes16 c) noexcept {
        return invert(either(either(equal(c, ' '), equal(c, '\t')), either(equal(c, '\n'), equal(c, '\r'))));
    }
#endif
#if defined(AQLGEN_SIMD_AVX2)
    AQLGEN_AVX2_FUNCTION static __m256i chunk(__m256i c) noexcept {
        const __m256i blank = _mm256_or_si256(
            _mm256_or_si256(_mm256_cmpeq_epi8(c, _mm256_set1_epi8(' ')), _mm256_cmpeq_epi8(c, _mm256_set1_epi8('\t'))),
            _mm256_or_si256(_mm256_cmpeq_epi8(c, _mm256_set1_epi8('\n')),
                            _mm256_cmpeq_epi8(c, _mm256_set1_epi8('\r'))));
        return _mm256_xor_si256(blank, _mm256_set1_epi8(-1));
    }
#endif
};

// The searches: the first byte at or after p that is of the class, or end.

template <class Class>
const unsigned char* findScalar(const unsigned char* p, const unsigned char* end) noexcept {
    while (p != end && !Class::is(*p)) {
        ++p;
    }
    return p;
}

template <class Class>
const unsigned char* findSse2(const unsigned char* p, const unsigned char* end) noexcept {
#if defined(AQLGEN_SIMD_16)
    while (end - p >= 16) {
        const unsigned mask = topBits(Class::chunk(load16(p)));
        if (mask != 0) {
            return p + std::countr_zero(mask);
        }
        p += 16;
    }
#endif
    return findScalar<Class>(p, end);
}

#if defined(AQLGEN_SIMD_AVX2)
template <class Class>
AQLGEN_AVX2_FUNCTION const unsigned char* findAvx2(const unsigned char* p, const unsigned char* end) noexcept {
    while (end - p >= 32) {
        const __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const auto mask = static_cast<unsigned>(_mm256_movemask_epi8(Class::chunk(chunk)));
        if (mask != 0) {
            return p + std::countr_zero(mask);
        }
        p += 32;
    }
    return findSse2<Class>(p, end);
}
#endif

// A run longer than the inline part looked at, at the level chosen.
template <class Class>
[[gnu::noinline]] const unsigned char* findLong(const unsigned char* p, const unsigned char* end) noexcept {
    switch (detail::level) {
#if defined(AQLGEN_SIMD_AVX2)
        case Level::Avx2:
            return findAvx2<Class>(p, end);
#endif
        case Level::Sse2:
            return findSse2<Class>(p, end);
        default:
            return findScalar<Class>(p, end);
    }
}

template <class Class>
[[gnu::always_inline]] inline const unsigned char* find(const unsigned char* p, const unsigned char* end) noexcept {
#if defined(AQLGEN_SIMD_16)
#if defined(AQLGEN_BYTE_LEVEL_SWITCH)
    if (detail::level == Level::Scalar) {
        return findScalar<Class>(p, end);
    }
#endif
    if (end - p >= 16) {
        const unsigned mask = topBits(Class::chunk(load16(p)));
        if (mask != 0) {
            return p + std::countr_zero(mask);
        }
        return findLong<Class>(p + 16, end);
    }
#endif
    return findScalar<Class>(p, end);
}

// The first byte of the class among the 16 at p; nullptr when none of them
// is, when fewer than 16 remain, or at the scalar level: the caller's common
// case, settled inline with no call, and the rest left to a search.
template <class Class>
[[gnu::always_inline]] inline const unsigned char* findNear(const unsigned char* p, const unsigned char* end) noexcept {
#if defined(AQLGEN_SIMD_16)
#if defined(AQLGEN_BYTE_LEVEL_SWITCH)
    if (detail::level == Level::Scalar) {
        return nullptr;
    }
#endif
    if (end - p >= 16) {
        const unsigned mask = topBits(Class::chunk(load16(p)));
        return mask != 0 ? p + std::countr_zero(mask) : nullptr;
    }
#endif
    (void)p;
    (void)end;
    return nullptr;
}

}  // namespace aqlgen::json::simd
