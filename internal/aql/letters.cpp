// SPDX-License-Identifier: Apache-2.0
#include "aql/letters.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "json/string_decoder.hpp"

namespace aqlgen::aql {

namespace {

// Reads text as code points with look-alikes already replaced by ASCII, and words the name of such
// a character for a message. lettersOf walks the bytes once, decodes each sequence and asks
// lookingLike for its ASCII reading. lookAlikeName sorts a character by the same ranges again, so
// a new kind of look-alike has to be known to both. The tables are constant and nothing is kept
// between calls.
struct LookAlike {
    char32_t c;
    char as;
};

// Greek and Cyrillic letters drawn like Latin ones in common fonts, by code
// point (searched by halves).
constexpr std::array kLetters = std::to_array<LookAlike>({
    {0x0391, 'A'}, {0x0392, 'B'}, {0x0395, 'E'}, {0x0396, 'Z'}, {0x0397, 'H'}, {0x0399, 'I'}, {0x039A, 'K'},
    {0x039C, 'M'}, {0x039D, 'N'}, {0x039F, 'O'}, {0x03A1, 'P'}, {0x03A4, 'T'}, {0x03A5, 'Y'}, {0x03A7, 'X'},
    {0x03B9, 'i'}, {0x03BA, 'k'}, {0x03BD, 'v'}, {0x03BF, 'o'}, {0x03C1, 'p'}, {0x03C5, 'u'}, {0x0405, 'S'},
    {0x0406, 'I'}, {0x0408, 'J'}, {0x0410, 'A'}, {0x0412, 'B'}, {0x0415, 'E'}, {0x041A, 'K'}, {0x041C, 'M'},
    {0x041D, 'H'}, {0x041E, 'O'}, {0x0420, 'P'}, {0x0421, 'C'}, {0x0422, 'T'}, {0x0425, 'X'}, {0x0430, 'a'},
    {0x0435, 'e'}, {0x043E, 'o'}, {0x0440, 'p'}, {0x0441, 'c'}, {0x0443, 'y'}, {0x0445, 'x'}, {0x0455, 's'},
    {0x0456, 'i'}, {0x0458, 'j'}, {0x04BB, 'h'}, {0x051B, 'q'}, {0x051D, 'w'},
});
// lookingLike searches this table with lower_bound, which needs ascending code points; an entry
// put in the wrong place stops the build here.
static_assert(std::is_sorted(kLetters.begin(), kLetters.end(),
                             [](const LookAlike& a, const LookAlike& b) { return a.c < b.c; }));

// Latin letters with a diacritic, from U+00C0 on, each as its plain letter
// (0: none; × and ÷ are no letters).
constexpr char kAccented[] = "AAAAAA\0CEEEEIIII\0NOOOOO\0\0UUUUY\0\0aaaaaa\0ceeeeiiii\0nooooo\0\0uuuuy\0y";
// One entry for each of the 64 code points up to U+00FF, the literal's closing null not counted.
// U+00E9 is entry 0xE9 - 0xC0 = 41, an 'e'.
static_assert(sizeof kAccented - 1 == 0x100 - 0xC0);

// U+200B and U+FEFF have no width, yet they count as spaces here and so are read as a blank.
constexpr bool isUnicodeSpace(char32_t c) noexcept {
    return c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) || c == 0x202F || c == 0x205F || c == 0x3000 ||
           c == 0xFEFF;
}

constexpr bool isFullWidth(char32_t c) noexcept {
    return c >= 0xFF01 && c <= 0xFF5E;
}

// The ASCII character c looks like, or 0.
char lookingLike(char32_t c) noexcept {
    // ASCII stands for itself, so a plain letter is not recorded as a look-alike.
    if (c < 0x80) {
        return 0;
    }
    if (isUnicodeSpace(c)) {
        return ' ';
    }
    if (isFullWidth(c)) {
        // The full-width forms keep ASCII's order from '!' on: U+FF34 gives 0x33 + 0x21 = 0x54,
        // 'T'.
        return static_cast<char>(c - 0xFF01 + 0x21);
    }
    if (c >= 0xC0 && c < 0x100) {
        return kAccented[c - 0xC0];
    }
    const auto* it =
        std::lower_bound(kLetters.begin(), kLetters.end(), c, [](const LookAlike& a, char32_t b) { return a.c < b; });
    // lower_bound gives the first entry not below c, which may be a later letter or the end:
    // U+0393 lands on U+0395 and yields 0.
    return it != kLetters.end() && it->c == c ? it->as : char{0};
}

// The character of a well-formed sequence of length bytes at p.
char32_t decoded(const unsigned char* p, std::size_t length) noexcept {
    if (length == 1) {
        return p[0];
    }
    // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // D0 A2 gives 0x10, then 0x10 << 6 | 0x22 = U+0422.
    char32_t c = p[0] & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        c = (c << 6) | (p[i] & 0x3F);
    }
    return c;
}

// Expects a character from U+0080 on; from U+10000 on the result is empty.
std::string utf8(char32_t c) {
    std::string text;
    if (c < 0x800) {
        text = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    } else if (c < 0x10000) {
        text = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                static_cast<char>(0x80 | (c & 0x3F))};
    }
    return text;  // look-alikes are all below U+10000
}

}  // namespace

Letters lettersOf(std::string_view text) {
    Letters letters;
    // A character takes at least one byte, so the byte count is room enough for all of them.
    letters.text.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* const end = p + text.size();
    while (p != end) {
        const std::size_t length = json::wellFormedLength(p, end);
        char32_t c = length == 0 ? char32_t{0xFFFD} : decoded(p, length);
        // An ill-formed byte is skipped alone, so the loop moves on and decoding resumes at the
        // very next byte.
        p += length == 0 ? 1 : length;
        if (const char as = lookingLike(c); as != 0) {
            // 0 can mark "none yet" because lookingLike gives no reading below U+0080.
            if (letters.lookAlike == 0) {
                letters.lookAlike = c;
                letters.lookAlikeAs = static_cast<unsigned char>(as);
            }
            c = static_cast<unsigned char>(as);
        }
        letters.text.push_back(c);
    }
    return letters;
}

std::string lookAlikeName(char32_t c) {
    char code[16];
    (void)std::snprintf(code, sizeof code, "(U+%04X)", static_cast<unsigned>(c));
    // Tested before the general case, since isUnicodeSpace holds for U+00A0 too.
    if (c == 0x00A0) {
        return std::string("a no-break space ") + code;
    }
    if (isUnicodeSpace(c)) {
        return std::string("the Unicode space ") + code;
    }
    if (isFullWidth(c)) {
        return "the full-width form " + utf8(c) + " " + code;
    }
    // Relies on kLetters holding Greek letters below U+0400 and Cyrillic ones from there on; a
    // letter of another script would need its own case.
    const std::string_view script = c < 0x100    ? "the accented letter "
                                    : c < 0x0400 ? "the Greek letter "
                                                 : "the Cyrillic letter ";
    return std::string(script) + utf8(c) + " " + code;
}

}  // namespace aqlgen::aql
