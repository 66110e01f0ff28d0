// SPDX-License-Identifier: Apache-2.0
// The reference conversion's forward reader over text that has passed the
// validity scan, defined here so that the filler's loops can inline it. It trusts the
// grammar completely, so it has no error paths: every method assumes it is
// called where the grammar allows it.
#pragma once

#include <string>
#include <string_view>

#include "json/byte_classes.hpp"
#include "json/string_decoder.hpp"
#include "json/text_pool.hpp"

namespace aqlgen::json {

enum class ValueKind { Object, Array, String, Number, Boolean, Null };

class TextCursor {
public:
    explicit TextCursor(std::string_view text) noexcept
        : begin_(reinterpret_cast<const unsigned char*>(text.data())), p_(begin_), end_(p_ + text.size()) {}

    // The kind of the value that starts at the next non-whitespace byte.
    ValueKind peekKind() noexcept;

    // Passes over the next value with everything inside it. Iterative, so
    // nesting depth costs no stack.
    void skipValue() noexcept;

    // The next value is a string: its decoded characters replace out's.
    void readString(std::string& out);
    // The same as a view: of the text itself when the string needs no
    // decoding (no escape, ASCII only), else of a decoded copy in pool.
    void readString(std::string_view& out, TextPool& pool);

    // Where the key that nextMember read last began: its opening quote.
    [[nodiscard]] std::size_t keyOffset() const noexcept { return keyOffset_; }

    // Moves to offset bytes from the start of the text.
    void seek(std::size_t offset) noexcept { p_ = begin_ + offset; }
    // Where the cursor stands, in bytes from the start of the text.
    [[nodiscard]] std::size_t offset() const noexcept { return static_cast<std::size_t>(p_ - begin_); }

    // The next value is a number: its text as written, not yet consumed.
    std::string_view peekNumber() noexcept;
    // Consumes what peekNumber gave.
    void skipPeeked(std::string_view peeked) noexcept { p_ += peeked.size(); }

    // The next value is an object or array: step inside it.
    void enter() noexcept {
        skipWhitespace();
        ++p_;
    }

    // Inside an object: false, and the object is left, when it has no more
    // members; else the next member's decoded key in key, positioned at its value.
    // The key is a view of the text itself when it needs no decoding (no
    // escape, ASCII only), else of its decoded form in scratch.
    bool nextMember(std::string_view& key, std::string& scratch);

    // Inside an array: false, and the array is left, when it has no more
    // elements; else positioned at the next element.
    bool nextElement() noexcept;

private:
    void skipWhitespace() noexcept;
    void skipScalar() noexcept;

    const unsigned char* begin_;
    const unsigned char* p_;
    const unsigned char* end_;
    std::size_t keyOffset_ = 0;
};

namespace detail {

constexpr bool endsScalar(unsigned char c) noexcept {
    return c == ',' || c == ']' || c == '}' || isWhitespace(c);
}

}  // namespace detail

inline void TextCursor::skipWhitespace() noexcept {
    p_ = json::skipWhitespace(p_, end_);
}

inline ValueKind TextCursor::peekKind() noexcept {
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

inline void TextCursor::skipScalar() noexcept {
    while (p_ != end_ && !detail::endsScalar(*p_)) {
        ++p_;
    }
}

inline void TextCursor::skipValue() noexcept {
    std::size_t depth = 0;
    do {
        skipWhitespace();
        switch (*p_) {
            case '"':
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

inline void TextCursor::readString(std::string& out) {
    skipWhitespace();
    out.clear();
    p_ = decodeStringBody(p_ + 1, end_, out);
}

inline void TextCursor::readString(std::string_view& out, TextPool& pool) {
    skipWhitespace();
    const unsigned char* start = p_ + 1;
    const unsigned char* stop = findFirst<QuoteBackslashOrHigh>(start, end_);
    if (*stop == '"') {
        out = {reinterpret_cast<const char*>(start), static_cast<std::size_t>(stop - start)};
        p_ = stop + 1;
        return;
    }
    std::string& decoded = pool.next();
    p_ = decodeStringBody(start, end_, decoded);
    out = decoded;
}

inline std::string_view TextCursor::peekNumber() noexcept {
    skipWhitespace();
    const unsigned char* start = p_;
    const unsigned char* stop = p_;
    while (stop != end_ && !detail::endsScalar(*stop)) {
        ++stop;
    }
    return {reinterpret_cast<const char*>(start), static_cast<std::size_t>(stop - start)};
}

inline bool TextCursor::nextMember(std::string_view& key, std::string& scratch) {
    skipWhitespace();
    if (*p_ == '}') {
        ++p_;
        return false;
    }
    if (*p_ == ',') {
        ++p_;
        skipWhitespace();
    }
    keyOffset_ = static_cast<std::size_t>(p_ - begin_);
    const unsigned char* start = p_ + 1;
    const unsigned char* stop = findFirst<QuoteBackslashOrHigh>(start, end_);
    if (*stop == '"') {
        key = {reinterpret_cast<const char*>(start), static_cast<std::size_t>(stop - start)};
        p_ = stop + 1;
    } else {
        readString(scratch);
        key = scratch;
    }
    skipWhitespace();
    ++p_;  // the colon
    return true;
}

inline bool TextCursor::nextElement() noexcept {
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
