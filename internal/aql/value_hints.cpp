// SPDX-License-Identifier: Apache-2.0
#include "aql/value_hints.hpp"

#include <algorithm>
#include <cstddef>
#include <string>

#include "aql/letters.hpp"
#include "aql/vocabulary.hpp"
#include "aql/written_forms.hpp"
#include "aqlgen/queries.hpp"

namespace aqlgen::aql {

namespace {

// What a DataType asks of its value, as the warnings read the word.
enum class Asks { Text, Number, Truth, Unknown };

struct DataTypeReading {
    Asks asks = Asks::Unknown;
    std::string_view word;  // the listed word a near miss stands for
    bool exact = false;
};

DataTypeReading readDataType(std::string_view dataType) {
    const Reading reading = readWord(WordField::DataType, dataType);
    if (reading.word == nullptr) {
        return {};
    }
    const bool exact = reading.closeness == Closeness::Exact;
    if (reading.word->role == Role::OnPurpose) {
        return {Asks::Truth, reading.word->text, exact};
    }
    if (reading.word->role == Role::Listed) {
        return {reading.word->group == Group::Text ? Asks::Text : Asks::Number, reading.word->text, exact};
    }
    return {};
}

// The zero of each run of ten decimal digits outside ASCII (Unicode's
// decimal digits: Arabic-Indic, Devanagari, Thai, full-width and the rest).
constexpr char32_t kZeros[] = {
    0x660,   0x6F0,   0x7C0,   0x966,   0x9E6,   0xA66,   0xAE6,   0xB66,   0xBE6,   0xC66,   0xCE6,   0xD66,   0xDE6,
    0xE50,   0xED0,   0xF20,   0x1040,  0x1090,  0x17E0,  0x1810,  0x1946,  0x19D0,  0x1A80,  0x1A90,  0x1B50,  0x1BB0,
    0x1C40,  0x1C50,  0xA620,  0xA8D0,  0xA900,  0xA9D0,  0xA9F0,  0xAA50,  0xABF0,  0xFF10,  0x104A0, 0x10D30, 0x11066,
    0x110F0, 0x11136, 0x111D0, 0x112F0, 0x11450, 0x114D0, 0x11650, 0x116C0, 0x11730, 0x118E0, 0x11950, 0x11C50, 0x11D50,
    0x11DA0, 0x16A60, 0x16AC0, 0x16B50, 0x1D7CE, 0x1D7D8, 0x1D7E2, 0x1D7EC, 0x1D7F6, 0x1E140, 0x1E2F0, 0x1E950, 0x1FBF0,
};

// The ASCII character a character of a number stands for, or 0: a digit of
// any script, and the full-width and typographic signs and separators.
char asciiOfNumber(char32_t c) noexcept {
    if (c < 0x80) {
        return static_cast<char>(c);
    }
    for (const char32_t zero : kZeros) {
        if (c >= zero && c < zero + 10) {
            return static_cast<char>('0' + (c - zero));
        }
    }
    switch (c) {
        case 0xFF0B:  // FULLWIDTH PLUS SIGN
            return '+';
        case 0xFF0C:  // FULLWIDTH COMMA
            return ',';
        case 0xFF0D:  // FULLWIDTH HYPHEN-MINUS
        case 0x2212:  // MINUS SIGN
            return '-';
        case 0xFF0E:  // FULLWIDTH FULL STOP
            return '.';
        default:
            return 0;
    }
}

bool isDigit(char c) noexcept {
    return c >= '0' && c <= '9';
}

// The number value most likely means, or empty where that is not plain: its
// characters read as ASCII, blanks at its ends and a plus sign dropped, one
// decimal comma read as a point (not one before three digits, which may
// group thousands), leading zeros dropped.
std::string meantNumber(std::string_view value) {
    std::string ascii;
    for (std::size_t i = 0; i < value.size();) {
        const char c = asciiOfNumber(nextCharacter(value, i));
        if (c == 0) {
            return {};
        }
        ascii.push_back(c);
    }
    const std::size_t first = ascii.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    std::string_view text(ascii);
    text = text.substr(first, text.find_last_not_of(" \t") + 1 - first);
    std::string number;
    if (text.front() == '-' || text.front() == '+') {
        if (text.front() == '-') {
            number.push_back('-');
        }
        text.remove_prefix(1);
    }
    std::size_t whole = 0;  // the digits before a separator
    while (whole < text.size() && isDigit(text[whole])) {
        ++whole;
    }
    if (whole == 0) {
        return {};
    }
    std::size_t zeros = 0;
    while (zeros + 1 < whole && text[zeros] == '0') {
        ++zeros;
    }
    number.append(text.substr(zeros, whole - zeros));
    std::string_view rest = text.substr(whole);
    if (!rest.empty() && rest.front() == ',') {
        std::size_t fraction = 1;
        while (fraction < rest.size() && isDigit(rest[fraction])) {
            ++fraction;
        }
        if (fraction == 1 || fraction == 4) {
            return {};
        }
        number.push_back('.');
        rest.remove_prefix(1);
    }
    number.append(rest);
    return isBareValue(number) ? number : std::string();
}

// One to maxDigits digits from i on, their value in number; i moves past them.
bool readDigits(std::string_view text, std::size_t& i, std::size_t minDigits, std::size_t maxDigits, int& number) {
    const std::size_t start = i;
    number = 0;
    while (i < text.size() && isDigit(text[i]) && i - start < maxDigits) {
        number = number * 10 + (text[i] - '0');
        ++i;
    }
    return i - start >= minDigits && (i == text.size() || !isDigit(text[i]));
}

// A date as people write it: 2024-01-31, 2024/01/31, 31.01.2024, 1/31/2024,
// alone or before a time (2024-01-31T10:00:00Z, 2024-01-31 10:00).
bool isDate(std::string_view text) {
    if (text.empty() || !isDigit(text.front())) {
        return false;
    }
    std::size_t i = 0;
    int parts[3] = {};
    std::size_t lengths[3] = {};
    char separator = 0;
    for (std::size_t part = 0; part < 3; ++part) {
        const std::size_t start = i;
        if (!readDigits(text, i, 1, 4, parts[part])) {
            return false;
        }
        lengths[part] = i - start;
        if (part < 2) {
            if (i == text.size() || (text[i] != '-' && text[i] != '/' && text[i] != '.') ||
                (separator != 0 && text[i] != separator)) {
                return false;
            }
            separator = text[i++];
        }
    }
    const bool yearFirst = lengths[0] == 4 && lengths[1] <= 2 && lengths[2] <= 2;
    const bool yearLast = lengths[2] == 4 && lengths[0] <= 2 && lengths[1] <= 2;
    if (!yearFirst && !yearLast) {
        return false;
    }
    const int a = yearFirst ? parts[1] : parts[0];
    const int b = yearFirst ? parts[2] : parts[1];
    if (a < 1 || b < 1 || a > 31 || b > 31 || std::min(a, b) > 12) {
        return false;
    }
    return i == text.size() || ((text[i] == 'T' || text[i] == ' ') && i + 1 < text.size() && isDigit(text[i + 1]));
}

// true or false for a truth word of another letter case, or for yes and no.
std::string_view meantTruth(std::string_view value) {
    std::string word;
    for (const char c : value) {
        word.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    const std::size_t first = word.find_first_not_of(" \t");
    const std::string_view trimmed =
        first == std::string::npos ? std::string_view()
                                   : std::string_view(word).substr(first, word.find_last_not_of(" \t") + 1 - first);
    if (trimmed == "true" || trimmed == "yes") {
        return "true";
    }
    if (trimmed == "false" || trimmed == "no") {
        return "false";
    }
    return {};
}

std::string valueHint(std::string_view meant) {
    return "did you mean " + JSONString(meant) + "?";
}

const std::string kTextHint = "did you mean DataType \"text\"?";

}  // namespace

std::string refusedValueHint(std::string_view value, std::string_view dataType) {
    const DataTypeReading reading = readDataType(dataType);
    switch (reading.asks) {
        case Asks::Text:
            return reading.exact ? std::string() : "did you mean DataType " + JSONString(reading.word) + "?";
        case Asks::Number:
            if (isDate(value)) {
                return kTextHint;
            }
            if (const std::string number = meantNumber(value); !number.empty() && number != value) {
                return valueHint(number);
            }
            return {};
        case Asks::Truth:
            if (const std::string_view truth = meantTruth(value); !truth.empty() && truth != value) {
                return valueHint(truth);
            }
            return {};
        case Asks::Unknown:
            return isDate(value) ? kTextHint : std::string();
    }
    return {};
}

}  // namespace aqlgen::aql
