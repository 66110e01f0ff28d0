// SPDX-License-Identifier: Apache-2.0
// The grammar's pieces for the reader (json/reader.hpp), which alone calls
// them: the scanners of single values, the stack of open containers, and
// scanValue, the reader's loop for a value that no field takes, which checks
// it whole (everything inside it included) iteratively, so that nesting
// costs no stack.
//
// Each scanner takes p at the value's first byte and leaves it just past the
// value, or at the offending byte; its Verdict says which, and where.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "json/byte_classes.hpp"

namespace aqlgen::json {

// Arrays and objects open at once, the outermost one counted.
inline constexpr std::size_t kMaxDepth = 10000;

inline bool isHexDigit(unsigned char c) noexcept {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The integer written at [first, last), read as std::from_chars reads it:
// the position it stopped at, and whether the value was in range. Up to 18
// digits, the most an integer of a document mostly has, need no overflow
// check and are read here; the rest go to std::from_chars.
inline std::from_chars_result readInteger(const char* first, const char* last, std::int64_t& value) noexcept {
    const char* p = first + (first != last && *first == '-' ? 1 : 0);
    const char* const digits = p;
    std::int64_t magnitude = 0;
    while (p != last && p - digits < 18 && isDigit(static_cast<unsigned char>(*p))) {
        magnitude = magnitude * 10 + (*p - '0');
        ++p;
    }
    if (p == digits || (p != last && isDigit(static_cast<unsigned char>(*p)))) {
        return std::from_chars(first, last, value);  // no digit, or more than 18
    }
    value = digits == first ? magnitude : -magnitude;
    return {p, std::errc{}};
}

// The open arrays and objects, one byte each (whether it is an object): a
// push or a pop is one store or load, for a fixed 10 KB and no recursion.
class ContainerStack {
public:
    [[nodiscard]] std::size_t depth() const noexcept { return depth_; }
    [[nodiscard]] bool full() const noexcept { return depth_ == kMaxDepth; }
    [[nodiscard]] bool empty() const noexcept { return depth_ == 0; }
    [[nodiscard]] bool topIsObject() const noexcept { return objects_[depth_ - 1]; }

    void push(bool isObject) noexcept { objects_[depth_++] = isObject; }
    // Closes the innermost container; whether the one around it is an object.
    bool pop() noexcept {
        --depth_;
        return !empty() && topIsObject();
    }

private:
    std::array<bool, kMaxDepth> objects_;  // only the first depth_ are ever read
    std::size_t depth_ = 0;
};

// What a step of the scan found: the text goes on, it ended too early, the
// byte at the position is not allowed there (place says where), or it opens
// one array or object more than the nesting limit allows.
struct Verdict {
    enum Kind : unsigned char { Ok, End, Bad, TooDeep } kind = Ok;
    const char* place = nullptr;
};

constexpr Verdict kOk{};
constexpr Verdict kEnd{Verdict::End};
constexpr Verdict kTooDeep{Verdict::TooDeep, "exceeded max depth"};
constexpr Verdict bad(const char* place) noexcept {
    return {Verdict::Bad, place};
}

// The scanners of single values. Each takes p at the value's first byte and
// leaves it just past the value, or at the offending byte.

// After a backslash: one of the escapes, or u and four hex digits.
inline Verdict scanEscape(const unsigned char*& p, const unsigned char* end) noexcept {
    if (p == end) {
        return kEnd;
    }
    switch (*p) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
            ++p;
            return kOk;
        case 'u':
            ++p;
            for (int i = 0; i < 4; ++i, ++p) {
                if (p == end) {
                    return kEnd;
                }
                if (!isHexDigit(*p)) {
                    return bad("in \\u hexadecimal character escape");
                }
            }
            return kOk;
        default:
            return bad("in string escape code");
    }
}

// The string from p on, inside it: its escapes, and runs longer than the
// first chunk. Out of line, so that the common string costs its caller no
// saved registers.
[[gnu::noinline]] inline Verdict scanStringRest(const unsigned char*& p, const unsigned char* end) noexcept {
    for (;;) {
        p = findFirst<StringSpecial>(p, end);
        if (p == end) {
            return kEnd;
        }
        if (*p == '"') {
            ++p;
            return kOk;
        }
        if (*p != '\\') {
            return bad("in string literal");
        }
        ++p;
        if (const Verdict escape = scanEscape(p, end); escape.kind != Verdict::Ok) {
            return escape;
        }
    }
}

inline Verdict scanString(const unsigned char*& p, const unsigned char* end) noexcept {
    ++p;  // the opening quote
    if (const unsigned char* q = findAmong16<StringSpecial>(p, end); q != nullptr && *q == '"') {
        p = q + 1;
        return kOk;
    }
    return scanStringRest(p, end);
}

// As scanString; plain tells whether the string's bytes can be read as its
// text just as they stand (no escape, nothing from 0x80 up).
inline Verdict scanString(const unsigned char*& p, const unsigned char* end, bool& plain) noexcept {
    const unsigned char* q = findFirst<StringSpecialOrHigh>(p + 1, end);
    if (q != end && *q == '"') {
        plain = true;
        p = q + 1;
        return kOk;
    }
    plain = false;
    p = q;  // the bytes before q hold nothing the grammar looks at
    return scanStringRest(p, end);
}

// One or more digits must stand here.
inline Verdict scanDigits(const unsigned char*& p, const unsigned char* end, const char* place) noexcept {
    if (p == end) {
        return kEnd;
    }
    if (!isDigit(*p)) {
        return bad(place);
    }
    while (p != end && isDigit(*p)) {
        ++p;
    }
    return kOk;
}

// A number ends at the first byte that cannot continue it; that byte is then
// judged by the place after the value, so "01" fails after the value "0".
inline Verdict scanNumber(const unsigned char*& p, const unsigned char* end) noexcept {
    if (*p == '-') {
        ++p;
        if (p == end) {
            return kEnd;
        }
        if (!isDigit(*p)) {
            return bad("in numeric literal");
        }
    }
    if (*p == '0') {
        ++p;
    } else {
        while (p != end && isDigit(*p)) {
            ++p;
        }
    }
    if (p != end && *p == '.') {
        ++p;
        if (const Verdict fraction = scanDigits(p, end, "after decimal point in numeric literal");
            fraction.kind != Verdict::Ok) {
            return fraction;
        }
    }
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p != end && (*p == '+' || *p == '-')) {
            ++p;
        }
        return scanDigits(p, end, "in exponent of numeric literal");
    }
    return kOk;
}

// The places inside a misspelt literal, by the letter expected.
constexpr const char* kTruePlaces[] = {nullptr, "in literal true (expecting 'r')", "in literal true (expecting 'u')",
                                       "in literal true (expecting 'e')"};
constexpr const char* kFalsePlaces[] = {nullptr, "in literal false (expecting 'a')", "in literal false (expecting 'l')",
                                        "in literal false (expecting 's')", "in literal false (expecting 'e')"};
constexpr const char* kNullPlaces[] = {nullptr, "in literal null (expecting 'u')", "in literal null (expecting 'l')",
                                       "in literal null (expecting 'l')"};

inline Verdict scanLiteral(const unsigned char*& p, const unsigned char* end, std::string_view word,
                           const char* const* places) noexcept {
    if (static_cast<std::size_t>(end - p) >= word.size() && std::memcmp(p, word.data(), word.size()) == 0) {
        p += word.size();  // the whole word compared at once; a misspelling is found letter by letter below
        return kOk;
    }
    ++p;  // the first letter chose the word
    for (std::size_t i = 1; i < word.size(); ++i, ++p) {
        if (p == end) {
            return kEnd;
        }
        if (*p != static_cast<unsigned char>(word[i])) {
            return bad(places[i]);
        }
    }
    return kOk;
}

// Checks one value at p, the whole of it, with the containers around it
// already on the stack; p is left past the value and the whitespace after it.
// On failure at is the offending byte.
//
// Longer than the house's functions, for a reason: it is one loop whose
// three states (a value, after a value, a key) are its labels, the loop that
// passes over members nobody reads, which most large documents are mostly
// made of; split into functions it would pay a call and a return of the
// state at every token.
//
// Aligned to a cache line: where its loops fall in the instruction cache
// moved skipped_noise's time by 9% with changes elsewhere in the program and
// no change of its own code; from a fixed start it no longer moves.
[[gnu::aligned(64)]] inline Verdict scanValue(const unsigned char*& p, const unsigned char* end,
                                              ContainerStack& containers, const unsigned char*& at) noexcept {
    const std::size_t outer = containers.depth();
    bool inObject = false;
    Verdict verdict;
    const auto stop = [&](const unsigned char* where, Verdict v) {
        at = where;
        return v;
    };

value:
    p = skipWhitespace(p, end);
    if (p == end) {
        return kEnd;
    }
    switch (*p) {
        case '"':
            verdict = scanString(p, end);
            break;
        case '{':
        case '[': {
            const bool isObject = *p == '{';
            if (containers.full()) {
                return stop(p, kTooDeep);
            }
            containers.push(isObject);
            inObject = isObject;
            p = skipWhitespace(p + 1, end);
            if (p == end) {
                return kEnd;
            }
            if (*p == static_cast<unsigned char>(isObject ? '}' : ']')) {
                ++p;
                inObject = containers.pop();
                goto afterValue;
            }
            if (isObject) {
                goto key;
            }
            goto value;
        }
        case 't':
            verdict = scanLiteral(p, end, "true", kTruePlaces);
            break;
        case 'f':
            verdict = scanLiteral(p, end, "false", kFalsePlaces);
            break;
        case 'n':
            verdict = scanLiteral(p, end, "null", kNullPlaces);
            break;
        default:
            if (*p != '-' && !isDigit(*p)) {
                return stop(p, bad("looking for beginning of value"));
            }
            verdict = scanNumber(p, end);
            break;
    }
    if (verdict.kind != Verdict::Ok) {
        return stop(p, verdict);
    }

afterValue:
    p = skipWhitespace(p, end);
    if (containers.depth() == outer) {
        return kOk;
    }
    if (p == end) {
        return kEnd;
    }
    if (*p == ',') {
        p = skipWhitespace(p + 1, end);
        if (!inObject) {
            goto value;
        }
        if (p == end) {
            return kEnd;
        }
        goto key;
    }
    if (*p == static_cast<unsigned char>(inObject ? '}' : ']')) {
        ++p;
        inObject = containers.pop();
        goto afterValue;
    }
    return stop(p, bad(inObject ? "after object key:value pair" : "after array element"));

key:  // p stands at a byte that is no whitespace
    if (*p != '"') {
        return stop(p, bad("looking for beginning of object key string"));
    }
    verdict = scanString(p, end);
    if (verdict.kind != Verdict::Ok) {
        return stop(p, verdict);
    }
    p = skipWhitespace(p, end);
    if (p == end) {
        return kEnd;
    }
    if (*p != ':') {
        return stop(p, bad("after object key"));
    }
    ++p;
    goto value;
}

}  // namespace aqlgen::json
