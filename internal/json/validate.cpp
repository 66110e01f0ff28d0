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
    void pop() noexcept { --depth_; }

private:
    std::array<std::uint64_t, (kMaxDepth + 63) / 64> bits_{};
    std::size_t depth_ = 0;
};

class Scanner {
public:
    explicit Scanner(std::string_view text)
        : p_(reinterpret_cast<const unsigned char*>(text.data())), end_(p_ + text.size()) {}

    Status run();

private:
    enum class State { Value, AfterValue, ObjectKey, AfterKey };

    bool scanValue(State& state);
    bool scanAfterValue(State& state);
    bool openContainer(bool isObject, State& state);
    bool scanString();
    bool scanEscape();
    bool scanNumber();
    bool scanDigits(std::string_view place);
    bool scanLiteral(std::string_view word);

    [[nodiscard]] bool atEnd() const noexcept { return p_ == end_; }
    bool fail(std::string_view place) {
        error_ = "invalid character '" + displayByte(*p_) + "' " + std::string(place);
        return false;
    }
    bool failAtEnd() {
        error_ = std::string(kUnexpectedEnd);
        return false;
    }

    const unsigned char* p_;
    const unsigned char* end_;
    ContainerStack containers_;
    std::string error_;
};

Status Scanner::run() {
    State state = State::Value;
    for (;;) {
        p_ = skipWhitespace(p_, end_);
        if (atEnd()) {
            if (state == State::AfterValue && containers_.empty()) {
                return {};
            }
            failAtEnd();
            return Error{std::move(error_)};
        }
        bool ok = true;
        switch (state) {
            case State::Value:
                ok = scanValue(state);
                break;
            case State::AfterValue:
                ok = scanAfterValue(state);
                break;
            case State::ObjectKey:
                if (*p_ != '"') {
                    ok = fail("looking for beginning of object key string");
                } else if ((ok = scanString())) {
                    state = State::AfterKey;
                }
                break;
            case State::AfterKey:
                if (*p_ != ':') {
                    ok = fail("after object key");
                } else {
                    ++p_;
                    state = State::Value;
                }
                break;
        }
        if (!ok) {
            return Error{std::move(error_)};
        }
    }
}

bool Scanner::scanValue(State& state) {
    switch (*p_) {
        case '{':
            return openContainer(true, state);
        case '[':
            return openContainer(false, state);
        case '"':
            state = State::AfterValue;
            return scanString();
        case 't':
            state = State::AfterValue;
            return scanLiteral("true");
        case 'f':
            state = State::AfterValue;
            return scanLiteral("false");
        case 'n':
            state = State::AfterValue;
            return scanLiteral("null");
        default:
            if (*p_ == '-' || isDigit(*p_)) {
                state = State::AfterValue;
                return scanNumber();
            }
            return fail("looking for beginning of value");
    }
}

bool Scanner::openContainer(bool isObject, State& state) {
    if (containers_.full()) {
        return fail("exceeded max depth");
    }
    containers_.push(isObject);
    ++p_;
    p_ = skipWhitespace(p_, end_);
    if (atEnd()) {
        return failAtEnd();
    }
    if (*p_ == static_cast<unsigned char>(isObject ? '}' : ']')) {
        ++p_;
        containers_.pop();
        state = State::AfterValue;
        return true;
    }
    state = isObject ? State::ObjectKey : State::Value;
    return true;
}

bool Scanner::scanAfterValue(State& state) {
    if (containers_.empty()) {
        return fail("after top-level value");
    }
    const bool inObject = containers_.topIsObject();
    if (*p_ == ',') {
        ++p_;
        state = inObject ? State::ObjectKey : State::Value;
        return true;
    }
    if (*p_ == static_cast<unsigned char>(inObject ? '}' : ']')) {
        ++p_;
        containers_.pop();
        return true;
    }
    return fail(inObject ? "after object key:value pair" : "after array element");
}

bool Scanner::scanString() {
    ++p_;  // the opening quote
    for (;;) {
        p_ = skipPlainStringBytes(p_, end_);
        if (atEnd()) {
            return failAtEnd();
        }
        if (*p_ == '"') {
            ++p_;
            return true;
        }
        if (*p_ != '\\') {
            return fail("in string literal");
        }
        ++p_;
        if (!scanEscape()) {
            return false;
        }
    }
}

bool Scanner::scanEscape() {
    if (atEnd()) {
        return failAtEnd();
    }
    switch (*p_) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
            ++p_;
            return true;
        case 'u':
            ++p_;
            for (int i = 0; i < 4; ++i, ++p_) {
                if (atEnd()) {
                    return failAtEnd();
                }
                if (!isHexDigit(*p_)) {
                    return fail("in \\u hexadecimal character escape");
                }
            }
            return true;
        default:
            return fail("in string escape code");
    }
}

// One or more digits must follow here; place names the spot if none does.
bool Scanner::scanDigits(std::string_view place) {
    if (atEnd()) {
        return failAtEnd();
    }
    if (!isDigit(*p_)) {
        return fail(place);
    }
    while (!atEnd() && isDigit(*p_)) {
        ++p_;
    }
    return true;
}

// A number ends at the first byte that cannot continue it; that byte is then
// judged by the place after the value, so "01" fails after the value "0".
bool Scanner::scanNumber() {
    if (*p_ == '-') {
        ++p_;
        if (atEnd()) {
            return failAtEnd();
        }
        if (!isDigit(*p_)) {
            return fail("in numeric literal");
        }
    }
    if (*p_ == '0') {
        ++p_;
    } else {
        while (!atEnd() && isDigit(*p_)) {
            ++p_;
        }
    }
    if (!atEnd() && *p_ == '.') {
        ++p_;
        if (!scanDigits("after decimal point in numeric literal")) {
            return false;
        }
    }
    if (!atEnd() && (*p_ == 'e' || *p_ == 'E')) {
        ++p_;
        if (!atEnd() && (*p_ == '+' || *p_ == '-')) {
            ++p_;
        }
        if (!scanDigits("in exponent of numeric literal")) {
            return false;
        }
    }
    return true;
}

bool Scanner::scanLiteral(std::string_view word) {
    ++p_;  // the first letter chose the word
    for (std::size_t i = 1; i < word.size(); ++i, ++p_) {
        if (atEnd()) {
            return failAtEnd();
        }
        if (*p_ != static_cast<unsigned char>(word[i])) {
            std::string place = "in literal ";
            place.append(word).append(" (expecting '").append(1, word[i]).append("')");
            return fail(place);
        }
    }
    return true;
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
