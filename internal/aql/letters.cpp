// SPDX-License-Identifier: Apache-2.0
#include "aql/letters.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "json/string_decoder.hpp"

namespace aqlgen::aql {

namespace {

// Finds characters that are drawn like ASCII ones, folds them to the ASCII character and words
// them for a reader. lettersOf walks UTF-8 text through nextCharacter, asks lookingLike about each
// character and returns the folded text with the first character it replaced. lookAlikeName and
// unicodeName then describe such a character. Greek and Cyrillic letters and spaces come from two
// sorted tables of this record, searched by findIn; accented Latin letters and full-width forms
// are worked out from the code point.
struct LookAlike {
    char32_t c;
    char as;
    std::string_view name;  // its Unicode name
};

// Greek and Cyrillic letters drawn like Latin ones in common fonts, by code
// point (searched by halves).
constexpr std::array kLetters = std::to_array<LookAlike>({
    {0x0391, 'A', "GREEK CAPITAL LETTER ALPHA"},
    {0x0392, 'B', "GREEK CAPITAL LETTER BETA"},
    {0x0395, 'E', "GREEK CAPITAL LETTER EPSILON"},
    {0x0396, 'Z', "GREEK CAPITAL LETTER ZETA"},
    {0x0397, 'H', "GREEK CAPITAL LETTER ETA"},
    {0x0399, 'I', "GREEK CAPITAL LETTER IOTA"},
    {0x039A, 'K', "GREEK CAPITAL LETTER KAPPA"},
    {0x039C, 'M', "GREEK CAPITAL LETTER MU"},
    {0x039D, 'N', "GREEK CAPITAL LETTER NU"},
    {0x039F, 'O', "GREEK CAPITAL LETTER OMICRON"},
    {0x03A1, 'P', "GREEK CAPITAL LETTER RHO"},
    {0x03A4, 'T', "GREEK CAPITAL LETTER TAU"},
    {0x03A5, 'Y', "GREEK CAPITAL LETTER UPSILON"},
    {0x03A7, 'X', "GREEK CAPITAL LETTER CHI"},
    {0x03B9, 'i', "GREEK SMALL LETTER IOTA"},
    {0x03BA, 'k', "GREEK SMALL LETTER KAPPA"},
    {0x03BD, 'v', "GREEK SMALL LETTER NU"},
    {0x03BF, 'o', "GREEK SMALL LETTER OMICRON"},
    {0x03C1, 'p', "GREEK SMALL LETTER RHO"},
    {0x03C5, 'u', "GREEK SMALL LETTER UPSILON"},
    {0x0405, 'S', "CYRILLIC CAPITAL LETTER DZE"},
    {0x0406, 'I', "CYRILLIC CAPITAL LETTER BYELORUSSIAN-UKRAINIAN I"},
    {0x0408, 'J', "CYRILLIC CAPITAL LETTER JE"},
    {0x0410, 'A', "CYRILLIC CAPITAL LETTER A"},
    {0x0412, 'B', "CYRILLIC CAPITAL LETTER VE"},
    {0x0415, 'E', "CYRILLIC CAPITAL LETTER IE"},
    {0x041A, 'K', "CYRILLIC CAPITAL LETTER KA"},
    {0x041C, 'M', "CYRILLIC CAPITAL LETTER EM"},
    {0x041D, 'H', "CYRILLIC CAPITAL LETTER EN"},
    {0x041E, 'O', "CYRILLIC CAPITAL LETTER O"},
    {0x0420, 'P', "CYRILLIC CAPITAL LETTER ER"},
    {0x0421, 'C', "CYRILLIC CAPITAL LETTER ES"},
    {0x0422, 'T', "CYRILLIC CAPITAL LETTER TE"},
    {0x0425, 'X', "CYRILLIC CAPITAL LETTER HA"},
    {0x0430, 'a', "CYRILLIC SMALL LETTER A"},
    {0x0435, 'e', "CYRILLIC SMALL LETTER IE"},
    {0x043E, 'o', "CYRILLIC SMALL LETTER O"},
    {0x0440, 'p', "CYRILLIC SMALL LETTER ER"},
    {0x0441, 'c', "CYRILLIC SMALL LETTER ES"},
    {0x0443, 'y', "CYRILLIC SMALL LETTER U"},
    {0x0445, 'x', "CYRILLIC SMALL LETTER HA"},
    {0x0455, 's', "CYRILLIC SMALL LETTER DZE"},
    {0x0456, 'i', "CYRILLIC SMALL LETTER BYELORUSSIAN-UKRAINIAN I"},
    {0x0458, 'j', "CYRILLIC SMALL LETTER JE"},
    {0x04BB, 'h', "CYRILLIC SMALL LETTER SHHA"},
    {0x051B, 'q', "CYRILLIC SMALL LETTER QA"},
    {0x051D, 'w', "CYRILLIC SMALL LETTER WE"},
});
// findIn searches by halves, so an entry out of order could be missed without any error. kSpaces
// is searched the same way and has to stay in order too.
static_assert(std::is_sorted(kLetters.begin(), kLetters.end(),
                             [](const LookAlike& a, const LookAlike& b) { return a.c < b.c; }));

// Latin letters with a diacritic, from U+00C0 on, each as its plain letter
// (0: none; × and ÷ are no letters).
constexpr char kAccented[] = "AAAAAA\0CEEEEIIII\0NOOOOO\0\0UUUUY\0\0aaaaaa\0ceeeeiiii\0nooooo\0\0uuuuy\0y";
// The literal's closing zero is taken off, which leaves 64 entries, U+00C0 to U+00FF, so
// lookingLike can index without a further bounds check.
static_assert(sizeof kAccented - 1 == 0x100 - 0xC0);

// The Unicode spaces, read as a blank, by code point.
constexpr std::array kSpaces = std::to_array<LookAlike>({
    {0x00A0, ' ', "NO-BREAK SPACE"},
    {0x1680, ' ', "OGHAM SPACE MARK"},
    {0x2000, ' ', "EN QUAD"},
    {0x2001, ' ', "EM QUAD"},
    {0x2002, ' ', "EN SPACE"},
    {0x2003, ' ', "EM SPACE"},
    {0x2004, ' ', "THREE-PER-EM SPACE"},
    {0x2005, ' ', "FOUR-PER-EM SPACE"},
    {0x2006, ' ', "SIX-PER-EM SPACE"},
    {0x2007, ' ', "FIGURE SPACE"},
    {0x2008, ' ', "PUNCTUATION SPACE"},
    {0x2009, ' ', "THIN SPACE"},
    {0x200A, ' ', "HAIR SPACE"},
    {0x200B, ' ', "ZERO WIDTH SPACE"},
    {0x202F, ' ', "NARROW NO-BREAK SPACE"},
    {0x205F, ' ', "MEDIUM MATHEMATICAL SPACE"},
    {0x3000, ' ', "IDEOGRAPHIC SPACE"},
    {0xFEFF, ' ', "ZERO WIDTH NO-BREAK SPACE"},
});

// lower_bound gives the first entry not below c, which may be a neighbour or the end; only an
// exact match is returned, else null.
const LookAlike* findIn(const LookAlike* begin, const LookAlike* end, char32_t c) noexcept {
    const auto* it = std::lower_bound(begin, end, c, [](const LookAlike& a, char32_t b) { return a.c < b; });
    return it != end && it->c == c ? it : nullptr;
}

bool isUnicodeSpace(char32_t c) noexcept {
    return findIn(kSpaces.data(), kSpaces.data() + kSpaces.size(), c) != nullptr;
}

constexpr bool isFullWidth(char32_t c) noexcept {
    return c >= 0xFF01 && c <= 0xFF5E;
}

// The ASCII character c looks like, or 0.
char lookingLike(char32_t c) noexcept {
    // ASCII gives 0, so lettersOf keeps it as it is and does not record it as a look-alike.
    if (c < 0x80) {
        return 0;
    }
    if (isUnicodeSpace(c)) {
        return ' ';
    }
    if (isFullWidth(c)) {
        // The full-width forms run in ASCII order from '!': U+FF21 less 0xFF01 is 0x20, plus 0x21
        // is 0x41, 'A'.
        return static_cast<char>(c - 0xFF01 + 0x21);
    }
    if (c >= 0xC0 && c < 0x100) {
        // U+00E9 reads entry 0x29, 'e'; U+00D7 reads entry 0x17, which is 0 and so counts as no
        // look-alike.
        return kAccented[c - 0xC0];
    }
    const LookAlike* letter = findIn(kLetters.data(), kLetters.data() + kLetters.size(), c);
    return letter != nullptr ? letter->as : char{0};
}

// The character of a well-formed sequence of length bytes at p.
char32_t decoded(const unsigned char* p, std::size_t length) noexcept {
    // The mask below would cut a single byte to six bits and turn 'A' (0x41) into 0x01.
    if (length == 1) {
        return p[0];
    }
    // Drops the length marker of the lead byte: the mask is 0x1F for two bytes, 0x0F for three and
    // 0x07 for four.
    char32_t c = p[0] & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        // Each following byte adds six bits: D0 90 starts as 0x10, and (0x10 << 6) | 0x10 is
        // U+0410.
        c = (c << 6) | (p[i] & 0x3F);
    }
    return c;
}

// Takes characters from U+0080 on; a smaller one would come out as an overlong two-byte form.
std::string utf8(char32_t c) {
    std::string text;
    if (c < 0x800) {
        text = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    } else if (c < 0x10000) {
        // U+FF21 becomes EF BC A1.
        text = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                static_cast<char>(0x80 | (c & 0x3F))};
    }
    return text;  // look-alikes are all below U+10000
}

}  // namespace

// The caller keeps i below text.size(); i is moved past the character that is returned.
char32_t nextCharacter(std::string_view text, std::size_t& i) noexcept {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + i;
    const std::size_t length =
        json::wellFormedLength(p, reinterpret_cast<const unsigned char*>(text.data()) + text.size());
    // A malformed byte is stepped over alone and read as U+FFFD, so the walk always advances and
    // tries the next byte afresh.
    i += length == 0 ? 1 : length;
    return length == 0 ? char32_t{0xFFFD} : decoded(p, length);
}

Letters lettersOf(std::string_view text) {
    Letters letters;
    // A character takes at least one byte, so the byte count is enough room for all of them.
    letters.text.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = nextCharacter(text, i);
        if (const char as = lookingLike(c); as != 0) {
            // Later look-alikes are folded as well, but only the first is reported.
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

// Meant for a character lookingLike accepts: any other would still be called an accented, Greek or
// Cyrillic letter by its range alone.
std::string lookAlikeName(char32_t c) {
    char code[16];
    (void)std::snprintf(code, sizeof code, "(U+%04X)", static_cast<unsigned>(c));
    if (c == 0x00A0) {
        return std::string("a no-break space ") + code;
    }
    // A space would show nothing in a message, so its code and Unicode name are given instead of
    // the character.
    if (isUnicodeSpace(c)) {
        return unicodeName(c);
    }
    if (isFullWidth(c)) {
        return "the full-width form " + utf8(c) + " " + code;
    }
    const std::string_view script = c < 0x100    ? "the accented letter "
                                    : c < 0x0400 ? "the Greek letter "
                                                 : "the Cyrillic letter ";
    return std::string(script) + utf8(c) + " " + code;
}

bool isSpaceLookAlike(char32_t c) noexcept {
    return isUnicodeSpace(c);
}

// Accented Latin letters, full-width forms and spaces give false, as they are not in kLetters.
bool isGreekOrCyrillicLookAlike(char32_t c) noexcept {
    return findIn(kLetters.data(), kLetters.data() + kLetters.size(), c) != nullptr;
}

std::string unicodeName(char32_t c) {
    char code[16];
    (void)std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    const LookAlike* known = findIn(kLetters.data(), kLetters.data() + kLetters.size(), c);
    if (known == nullptr) {
        known = findIn(kSpaces.data(), kSpaces.data() + kSpaces.size(), c);
    }
    // A character in neither table gets its code alone: U+0410 gives "U+0410 CYRILLIC CAPITAL
    // LETTER A", U+00E9 just "U+00E9".
    return known == nullptr ? std::string(code) : std::string(code) + " " + std::string(known->name);
}

}  // namespace aqlgen::aql
