// SPDX-License-Identifier: Apache-2.0
#include "json/string_decoder.hpp"

#include <cstdint>

#include "json/byte_classes.hpp"

namespace aqlgen::json {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr std::size_t kReserveThreshold = std::size_t{64} * 1024;

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        const char bytes[] = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
        out.append(bytes, 2);
    } else if (cp < 0x10000) {
        const char bytes[] = {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                              static_cast<char>(0x80 | (cp & 0x3F))};
        out.append(bytes, 3);
    } else {
        const char bytes[] = {static_cast<char>(0xF0 | (cp >> 18)), static_cast<char>(0x80 | ((cp >> 12) & 0x3F)),
                              static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
        out.append(bytes, 4);
    }
}

std::uint32_t hexValue(unsigned char c) noexcept {
    if (c <= '9') {
        return c - '0';
    }
    return (c | 0x20) - 'a' + 10;
}

// The four hex digits at p (the scan guarantees them).
char32_t readHex4(const unsigned char* p) noexcept {
    return static_cast<char32_t>((hexValue(p[0]) << 12) | (hexValue(p[1]) << 8) | (hexValue(p[2]) << 4) |
                                 hexValue(p[3]));
}

bool isHighSurrogate(char32_t cp) noexcept {
    return cp >= 0xD800 && cp <= 0xDBFF;
}
bool isLowSurrogate(char32_t cp) noexcept {
    return cp >= 0xDC00 && cp <= 0xDFFF;
}

// p points at the letter after a backslash. A high surrogate escape joins a
// directly following low surrogate escape; any other surrogate stands alone
// and becomes U+FFFD.
const unsigned char* decodeEscape(const unsigned char* p, std::string& out) {
    switch (*p) {
        case 'b':
            out.push_back('\b');
            return p + 1;
        case 'f':
            out.push_back('\f');
            return p + 1;
        case 'n':
            out.push_back('\n');
            return p + 1;
        case 'r':
            out.push_back('\r');
            return p + 1;
        case 't':
            out.push_back('\t');
            return p + 1;
        case 'u':
            break;
        default:  // '"', '\\' and '/' stand for themselves
            out.push_back(static_cast<char>(*p));
            return p + 1;
    }
    char32_t cp = readHex4(p + 1);
    p += 5;
    if (isHighSurrogate(cp) && p[0] == '\\' && p[1] == 'u') {
        const char32_t low = readHex4(p + 2);
        if (isLowSurrogate(low)) {
            appendUtf8(out, 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00));
            return p + 6;
        }
    }
    if (isHighSurrogate(cp) || isLowSurrogate(cp)) {
        cp = kReplacement;
    }
    appendUtf8(out, cp);
    return p;
}

// The range that the second byte of a sequence must lie in, by its lead byte;
// later continuation bytes are always 0x80..0xBF. Lead bytes that begin no
// well-formed sequence get no range.
struct SequenceShape {
    int length;
    unsigned char secondLow;
    unsigned char secondHigh;
};

[[gnu::always_inline]] inline SequenceShape shapeOf(unsigned char lead) noexcept {
    if (lead >= 0xC2 && lead <= 0xDF) {
        return {2, 0x80, 0xBF};
    }
    if (lead == 0xE0) {
        return {3, 0xA0, 0xBF};
    }
    if (lead == 0xED) {
        return {3, 0x80, 0x9F};
    }
    if (lead >= 0xE1 && lead <= 0xEF) {
        return {3, 0x80, 0xBF};
    }
    if (lead == 0xF0) {
        return {4, 0x90, 0xBF};
    }
    if (lead >= 0xF1 && lead <= 0xF3) {
        return {4, 0x80, 0xBF};
    }
    if (lead == 0xF4) {
        return {4, 0x80, 0x8F};
    }
    return {0, 0, 0};
}

// The length of the well-formed sequence at p, a byte from 0x80 up, or 0. The
// closing quote fits no range, so the look never passes the end of the string.
int sequenceLength(const unsigned char* p) noexcept {
    const SequenceShape shape = shapeOf(*p);
    if (shape.length == 0 || p[1] < shape.secondLow || p[1] > shape.secondHigh) {
        return 0;
    }
    for (int i = 2; i < shape.length; ++i) {
        if (p[i] < 0x80 || p[i] > 0xBF) {
            return 0;
        }
    }
    return shape.length;
}

// p points at a byte from 0x80 up. A well-formed sequence is copied; else the
// maximal subpart (the lead byte and the continuation bytes that still fit)
// becomes one U+FFFD. The closing quote fits no range, so the walk never
// passes the end of the string.
const unsigned char* decodeNonAscii(const unsigned char* p, std::string& out) {
    const SequenceShape shape = shapeOf(*p);
    if (shape.length == 0) {
        appendUtf8(out, kReplacement);
        return p + 1;
    }
    int taken = 1;
    if (p[1] >= shape.secondLow && p[1] <= shape.secondHigh) {
        taken = 2;
        while (taken < shape.length && p[taken] >= 0x80 && p[taken] <= 0xBF) {
            ++taken;
        }
    }
    if (taken == shape.length) {
        out.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(taken));
    } else {
        appendUtf8(out, kReplacement);
    }
    return p + taken;
}

}  // namespace

std::size_t wellFormedLength(const unsigned char* p, const unsigned char* end) noexcept {
    if (*p < 0x80) {
        return 1;
    }
    const SequenceShape shape = shapeOf(*p);
    const auto length = static_cast<std::size_t>(shape.length);
    if (length == 0 || static_cast<std::size_t>(end - p) < length || p[1] < shape.secondLow ||
        p[1] > shape.secondHigh) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (p[i] < 0x80 || p[i] > 0xBF) {
            return 0;
        }
    }
    return length;
}

const unsigned char* decodeStringBody(const unsigned char* p, const unsigned char* end, std::string& out) {
    // A long string with escapes would otherwise grow the text by doubling;
    // once it is clearly long, the rest is measured and reserved in one go.
    bool reserved = false;
    for (;;) {
        if (!reserved && out.size() >= kReserveThreshold) {
            reserved = true;
            out.reserve(out.size() + static_cast<std::size_t>(skipStringBody(p, end) - p));
        }
        // A run goes on past well-formed sequences from 0x80 up, which stand
        // as they are, and is copied whole.
        const unsigned char* run = p;
        p = findFirst<QuoteBackslashOrHigh, true>(p, end);
        while (*p >= 0x80) {
            const int length = sequenceLength(p);
            if (length == 0) {
                break;
            }
            p = findFirst<QuoteBackslashOrHigh, true>(p + length, end);
        }
        out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
        if (*p == '"') {
            return p + 1;
        }
        p = (*p == '\\') ? decodeEscape(p + 1, out) : decodeNonAscii(p, out);
    }
}

const unsigned char* skipStringBody(const unsigned char* p, const unsigned char* end) noexcept {
    for (;;) {
        p = findFirst<StringSpecial, true>(p, end);
        if (*p == '"') {
            return p + 1;
        }
        p += 2;  // a backslash and the byte it escapes; \u digits are plain bytes
    }
}

}  // namespace aqlgen::json
