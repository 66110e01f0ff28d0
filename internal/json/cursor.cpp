/*
 * Walks JSON text forward through one shared position, without checking the grammar: bytes are
 * dereferenced and stepped over on the assumption that the text is well formed and a value or
 * closing bracket lies ahead. A container is read by stepping past its opening bracket, then
 * calling nextMember or nextElement until false, consuming each value in between.
 */
#include "json/cursor.hpp"

#include "json/byte_classes.hpp"
#include "json/string_decoder.hpp"

namespace aqlgen::json {

namespace {

constexpr bool endsScalar(unsigned char c) noexcept {
    return c == ',' || c == ']' || c == '}' || isWhitespace(c);
}

}  // namespace

void Cursor::skipWhitespace() noexcept {
    p_ = json::skipWhitespace(p_, end_);
}

// Only the first byte decides, so anything unrecognised counts as Number; the position moves past
// blanks but not into the value.
ValueKind Cursor::peekKind() noexcept {
    skipWhitespace();
    switch (*p_) {
        case '{':
            return ValueKind::Object;
        case '[':
            return ValueKind::Array;
        case '"':
            return ValueKind::String;
        case 't':
        case 'f':
            return ValueKind::Boolean;
        case 'n':
            return ValueKind::Null;
        default:
            return ValueKind::Number;
    }
}

void Cursor::skipScalar() noexcept {
    while (p_ != end_ && !endsScalar(*p_)) {
        ++p_;
    }
}

// Brackets are counted without matching their types: [1,{"a":2}] takes depth through 1, 2, 1, 0. A
// scalar leaves it at 0, ending after one pass.
void Cursor::skipValue() noexcept {
    std::size_t depth = 0;
    do {
        skipWhitespace();
        switch (*p_) {
            case '"':
                // Strings are passed whole, so brackets inside them never reach the count.
                p_ = skipStringBody(p_ + 1, end_);
                break;
            case '{':
            case '[':
                ++depth;
                ++p_;
                break;
            case '}':
            case ']':
                --depth;
                ++p_;
                break;
            case ',':
            case ':':
                ++p_;
                break;
            default:
                skipScalar();
                break;
        }
    } while (depth != 0);
}

void Cursor::readString(std::string& out) {
    skipWhitespace();
    out.clear();
    p_ = decodeStringBody(p_ + 1, end_, out);
}

// The view points into the text itself, nothing is copied.
std::string_view Cursor::peekNumber() noexcept {
    skipWhitespace();
    const unsigned char* start = p_;
    const unsigned char* stop = p_;
    while (stop != end_ && !endsScalar(*stop)) {
        ++stop;
    }
    return {reinterpret_cast<const char*>(start), static_cast<std::size_t>(stop - start)};
}

std::string_view Cursor::readNumber() noexcept {
    const std::string_view number = peekNumber();
    p_ += number.size();
    return number;
}

bool Cursor::nextMember(std::string& key) {
    skipWhitespace();
    if (*p_ == '}') {
        ++p_;
        return false;
    }
    // Absent before the first member, present before later ones.
    if (*p_ == ',') {
        ++p_;
    }
    readString(key);
    skipWhitespace();
    ++p_;  // the colon
    return true;
}

bool Cursor::nextElement() noexcept {
    skipWhitespace();
    if (*p_ == ']') {
        ++p_;
        return false;
    }
    if (*p_ == ',') {
        ++p_;
    }
    return true;
}

}  // namespace aqlgen::json
