// SPDX-License-Identifier: Apache-2.0
// Each byte class's test, and the search for the first byte of a class,
// written once over a width's operations (Chunk, Mask, kWidth, load, equal,
// either, controls, controlsOrHigh, high, invert, bits, and Narrower, the
// width that takes the tail). json/byte_classes.hpp includes this file
// inside each width's struct, so that each width compiles it with its own
// instructions (AVX2 for the widest alone); it has no include guard for that
// reason, and nothing else includes it.

// Whether each byte of c is of the class.
template <class Class>
[[gnu::always_inline]] static constexpr Mask matches(Chunk c, Class bytes) noexcept {
    if constexpr (std::is_same_v<Class, EitherOf>) {
        return either(equal(c, bytes.a), equal(c, bytes.b));
    } else if constexpr (std::is_same_v<Class, NotBlank>) {
        return invert(either(either(equal(c, ' '), equal(c, '\t')), either(equal(c, '\n'), equal(c, '\r'))));
    } else {
        const Mask quoteOrBackslash = either(equal(c, '"'), equal(c, '\\'));
        if constexpr (std::is_same_v<Class, StringSpecial>) {
            return either(quoteOrBackslash, controls(c));
        } else if constexpr (std::is_same_v<Class, StringSpecialOrHigh>) {
            return either(quoteOrBackslash, controlsOrHigh(c));
        } else {
            static_assert(std::is_same_v<Class, QuoteBackslashOrHigh>);
            return either(quoteOrBackslash, high(c));
        }
    }
}

// The first byte of the class among the kWidth at p, or nullptr.
template <class Class>
[[gnu::always_inline]] static const unsigned char* findInChunk(const unsigned char* p, Class bytes) noexcept {
    const unsigned found = bits(matches(load(p), bytes));
    return found != 0 ? p + std::countr_zero(found) : nullptr;
}

// The first byte of the class at or after p, or end: kWidth bytes at a
// time, and the last few at the narrower width. One byte at a time, a class
// of fixed bytes is looked up in a table that its own test fills when the
// code compiles.
template <class Class>
static const unsigned char* find(const unsigned char* p, const unsigned char* end, Class bytes) noexcept {
    if constexpr (kWidth == 1 && std::is_empty_v<Class>) {
        static constexpr std::array<bool, 256> kOfClass = [] {
            std::array<bool, 256> ofClass{};
            for (std::size_t c = 0; c < ofClass.size(); ++c) {
                const auto byte = static_cast<unsigned char>(c);
                ofClass[c] = bits(matches(load(&byte), Class{})) != 0;
            }
            return ofClass;
        }();
        while (p != end && !kOfClass[*p]) {
            ++p;
        }
        return p;
    } else if constexpr (kWidth == 1) {
        while (p != end && bits(matches(load(p), bytes)) == 0) {
            ++p;
        }
        return p;
    } else {
        for (; end - p >= kWidth; p += kWidth) {
            if (const unsigned char* found = findInChunk(p, bytes); found != nullptr) {
                return found;
            }
        }
        return Narrower::find(p, end, bytes);
    }
}
