// SPDX-License-Identifier: Apache-2.0
#include "aql/name_warnings.hpp"

#include <algorithm>

#include "aql/letters.hpp"
#include "json/string_decoder.hpp"

namespace aqlgen::aql {

namespace {

// One character of a name: its code point and its bytes.
struct Character {
    char32_t c;
    std::size_t at;
    std::size_t length;
};

// Calls each once per character, from left to right, with byte offsets into name, so callers can
// slice the original bytes with substr.
template <class Each>
void forEachCharacter(std::string_view name, Each each) {
    const auto* begin = reinterpret_cast<const unsigned char*>(name.data());
    const unsigned char* const end = begin + name.size();
    for (const unsigned char* p = begin; p != end;) {
        if (*p < 0x80) {
            each(Character{*p, static_cast<std::size_t>(p - begin), 1});
            ++p;
            continue;
        }
        const std::size_t length = json::wellFormedLength(p, end);
        // A length of 0 marks bytes that are not well-formed UTF-8; one byte is then taken as a
        // character, so the walk still advances and ends.
        const std::size_t size = length == 0 ? 1 : length;
        const Letters letters = lettersOf(std::string_view(reinterpret_cast<const char*>(p), size));
        // The look-alike is kept in preference to the letter it reads as, since mixedScripts tests
        // c for exactly that.
        const char32_t c = letters.lookAlike != 0 ? letters.lookAlike : letters.text.front();
        each(Character{c, static_cast<std::size_t>(p - begin), size});
        p += size;
    }
}

bool isBlank(char32_t c) {
    if (c < 0x80) {
        return c == ' ' || (c >= '\t' && c <= '\r');
    }
    return isSpaceLookAlike(c);
}

bool isLatinLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::string withoutEndBlanks(std::string_view name) {
    // These starting values cross, so a name of blanks alone leaves first >= last and gives an
    // empty result. For " ab ", first becomes 1 and last 3, which yields "ab".
    std::size_t first = name.size();
    std::size_t last = 0;  // just past the last character that is no blank
    forEachCharacter(name, [&](const Character& ch) {
        if (!isBlank(ch.c)) {
            first = std::min(first, ch.at);
            last = ch.at + ch.length;
        }
    });
    if (first >= last || (first == 0 && last == name.size())) {
        return {};
    }
    return std::string(name.substr(first, last - first));
}

bool surelyPlainName(std::string_view name) noexcept {
    if (name.empty()) {
        return true;
    }
    // Testing ASCII blanks is enough, as a name with a Unicode space fails the all_of below
    // anyway. False therefore means only that the name needs the full look.
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    return !blank(name.front()) && !blank(name.back()) &&
           std::all_of(name.begin(), name.end(), [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; });
}

MixedScripts mixedScripts(std::string_view name) {
    // A look-alike is no ASCII character: an ASCII name mixes no scripts.
    if (std::all_of(name.begin(), name.end(), [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; })) {
        return {};
    }
    MixedScripts mixed;
    bool latin = false;
    std::string read;
    // Latin letters may come before or after the look-alikes, so the verdict waits until the whole
    // name is walked. "Pеrson" with a Cyrillic е is 7 bytes and is read as the 6 bytes of
    // "Person".
    forEachCharacter(name, [&](const Character& ch) {
        latin = latin || isLatinLetter(ch.c);
        if (isGreekOrCyrillicLookAlike(ch.c)) {
            const Letters letters = lettersOf(name.substr(ch.at, ch.length));
            if (mixed.letter == 0) {
                mixed.letter = ch.c;
                mixed.as = static_cast<char>(letters.text.front());
            }
            read.push_back(static_cast<char>(letters.text.front()));
        } else {
            read.append(name.substr(ch.at, ch.length));
        }
    });
    // A name wholly in look-alikes has no Latin letter and is not reported.
    if (!latin || mixed.letter == 0) {
        return {};
    }
    mixed.latin = std::move(read);
    return mixed;
}

}  // namespace aqlgen::aql
