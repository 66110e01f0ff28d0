// SPDX-License-Identifier: Apache-2.0
// A word as the letters a reader sees, for judging slips: its UTF-8 decoded
// into characters, each look-alike of an ASCII character (a Cyrillic or Greek
// letter shaped like a Latin one, a Latin letter with a diacritic, a
// full-width form, a no-break or other
// Unicode space) read as the character it looks like, so that "GТ" with a
// Cyrillic Т reads as GT. What the first look-alike was is kept for the
// message that names it.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace aqlgen::aql {

struct Letters {
    std::vector<char32_t> text;  // the characters, look-alikes read as ASCII; ill-formed bytes as U+FFFD
    char32_t lookAlike = 0;      // the first look-alike read so, or 0 when there was none
    char32_t lookAlikeAs = 0;    // ... and the ASCII character it was read as
};

Letters lettersOf(std::string_view text);

// The character of text at i, and i past it; U+FFFD for a byte that begins
// no well-formed sequence (i past that byte alone).
char32_t nextCharacter(std::string_view text, std::size_t& i) noexcept;

// A run of characters, as lettersOf gives them.
using LetterView = std::span<const char32_t>;

// How a message names a look-alike: `the Cyrillic letter Т (U+0422)`,
// `the full-width form Ｔ (U+FF34)`, `a no-break space (U+00A0)`, another
// space by its Unicode name (`U+200B ZERO WIDTH SPACE`).
std::string lookAlikeName(char32_t c);

// A no-break or other Unicode space, read as a blank.
bool isSpaceLookAlike(char32_t c) noexcept;

// A Greek or Cyrillic letter drawn like a Latin one.
bool isGreekOrCyrillicLookAlike(char32_t c) noexcept;

// `U+0435 CYRILLIC SMALL LETTER IE`: the code point, and its Unicode name
// where it is a look-alike or a space (else the code point alone).
std::string unicodeName(char32_t c);

}  // namespace aqlgen::aql
