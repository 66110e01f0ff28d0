#include "json/validate.hpp"

#include <array>
#include <cstdint>

#include "json/byte_classes.hpp"

namespace aqlgen::json {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

bool isHexDigit(unsigned char c) noexcept {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The open arrays and objects, one bit each, so the depth limit costs a fixed
// 1.25 KB and no recursion.
class ContainerStack {
public:
    [[nodiscard]] bool full() const noexcept { return depth_ == kMaxDepth; }
    [[nodiscard]] bool empty() const noexcept { return depth_ == 0; }
    [[nodiscard]] bool topIsObject() const noexcept { return (bits_[(depth_ - 1) / 64] >> ((depth_ - 1) % 64)) & 1U; }

    void push(bool isObject) noexcept {
        std::uint64_t& word = bits_[depth_ / 64];
        const std::uint64_t bit = std::uint64_t{1} << (depth_ % 64);
        word = isObject ? (word | bit) : (word & ~bit);
        ++depth_;
    }
    // Closes the innermost container; whether the one around it is an object.
    bool pop() noexcept {
        --depth_;
        return !empty() && topIsObject();
    }

private:
    std::array<std::uint64_t, (kMaxDepth + 63) / 64> bits_{};
    std::size_t depth_ = 0;
};

// What a step of the scan found: the text goes on, it ended too early, or the
// byte at the position is not allowed there (place says where).
struct Verdict {
    enum Kind : unsigned char { Ok, End, Bad } kind = Ok;
    const char* place = nullptr;
};

constexpr Verdict kOk{};
constexpr Verdict kEnd{Verdict::End};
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

inline Verdict scanString(const unsigned char*& p, const unsigned char* end) noexcept {
    ++p;  // the opening quote
    for (;;) {
        p = skipPlainStringBytes(p, end);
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

// The grammar as one loop over three places: where a value begins, where an
// object key begins, and after a value. The open containers are a bit stack;
// whether the innermost one is an object is kept at hand.
class Scanner {
public:
    explicit Scanner(std::string_view text) noexcept
        : begin_(reinterpret_cast<const unsigned char*>(text.data())), end_(begin_ + text.size()) {}

    Status run() {
        const Verdict verdict = scan();
        if (verdict.kind == Verdict::Ok) {
            return {};
        }
        if (verdict.kind == Verdict::End) {
            return Error{std::string(kUnexpectedEnd)};
        }
        return Error{"invalid character '" + displayByte(*at_) + "' " + verdict.place};
    }

private:
    Verdict scan() noexcept;
    Verdict stop(const unsigned char* at, Verdict verdict) noexcept {
        at_ = at;
        return verdict;
    }

    const unsigned char* begin_;
    const unsigned char* end_;
    const unsigned char* at_ = nullptr;  // the offending byte
    ContainerStack containers_;
};

Verdict Scanner::scan() noexcept {
    const unsigned char* p = begin_;
    const unsigned char* const end = end_;
    bool inObject = false;
    Verdict verdict;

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
            if (containers_.full()) {
                return stop(p, bad("exceeded max depth"));
            }
            containers_.push(isObject);
            inObject = isObject;
            p = skipWhitespace(p + 1, end);
            if (p == end) {
                return kEnd;
            }
            if (*p == static_cast<unsigned char>(isObject ? '}' : ']')) {
                ++p;
                inObject = containers_.pop();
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
    if (containers_.empty()) {
        return p == end ? kOk : stop(p, bad("after top-level value"));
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
        inObject = containers_.pop();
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

}  // namespace

std::string displayByte(unsigned char byte) {
    switch (byte) {
        case '\t':
            return "\\t";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\'':
            return "\\'";
        case '\\':
            return "\\\\";
        default:
            break;
    }
    if (byte >= 0x20 && byte <= 0x7E) {
        return {static_cast<char>(byte)};
    }
    return std::string{'\\', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 0xF]};
}

Status validate(std::string_view text) {
    return Scanner(text).run();
}

}  // namespace aqlgen::json
