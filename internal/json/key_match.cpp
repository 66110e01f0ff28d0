// SPDX-License-Identifier: Apache-2.0
#include "json/key_match.hpp"

namespace aqlgen::json {

namespace {

constexpr char asciiLower(char c) noexcept {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// Characters other than ASCII letters that fold onto one: both take more
// bytes than the letter, so only a key longer than the field can hold them.
bool foldedMatchWithWideLetters(std::string_view key, std::string_view fieldName) noexcept {
    std::size_t matched = 0;
    std::size_t k = 0;
    while (k < key.size()) {
        char folded = 0;
        if (static_cast<unsigned char>(key[k]) < 0x80) {
            folded = asciiLower(key[k]);
            k += 1;
        } else if (key.substr(k, 2) == "\xC5\xBF") {  // U+017F LATIN SMALL LETTER LONG S
            folded = 's';
            k += 2;
        } else if (key.substr(k, 3) == "\xE2\x84\xAA") {  // U+212A KELVIN SIGN
            folded = 'k';
            k += 3;
        } else {
            return false;
        }
        if (matched == fieldName.size() || asciiLower(fieldName[matched]) != folded) {
            return false;
        }
        ++matched;
    }
    return matched == fieldName.size();
}

}  // namespace

bool keyMatchesField(std::string_view key, std::string_view fieldName) noexcept {
    if (key.size() == fieldName.size()) {
        // Field names are letters only, and a byte equals a letter with bit
        // 0x20 set alike only when it is that letter in either case.
        for (std::size_t i = 0; i < key.size(); ++i) {
            if ((key[i] | 0x20) != (fieldName[i] | 0x20)) {
                return false;
            }
        }
        return true;
    }
    // Longer keys can only match through U+017F or U+212A; most differ in
    // their first letter already.
    if (key.size() < fieldName.size() || fieldName.empty()) {
        return false;
    }
    const bool firstMayMatch = static_cast<unsigned char>(key[0]) >= 0x80 || (key[0] | 0x20) == (fieldName[0] | 0x20);
    return firstMayMatch && foldedMatchWithWideLetters(key, fieldName);
}

}  // namespace aqlgen::json
