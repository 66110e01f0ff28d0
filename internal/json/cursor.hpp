// A forward reader over text that has passed the validity scan. It trusts the
// grammar completely, so it has no error paths: every method assumes it is
// called where the grammar allows it.
#pragma once

#include <string>
#include <string_view>

namespace aqlgen::json {

enum class ValueKind { Object, Array, String, Number, Boolean, Null };

class Cursor {
public:
    explicit Cursor(std::string_view text) noexcept
        : p_(reinterpret_cast<const unsigned char*>(text.data())), end_(p_ + text.size()) {}

    // The kind of the value that starts at the next non-whitespace byte.
    ValueKind peekKind() noexcept;

    // Passes over the next value with everything inside it. Iterative, so
    // nesting depth costs no stack.
    void skipValue() noexcept;

    // The next value is a string: its decoded characters replace out's.
    void readString(std::string& out);

    // The next value is a number: its text as written, consumed.
    std::string_view readNumber() noexcept;
    // The same text without consuming it.
    std::string_view peekNumber() noexcept;

    // The next value is an object or array: step inside it.
    void enter() noexcept {
        skipWhitespace();
        ++p_;
    }

    // Inside an object: false, and the object is left, when it has no more
    // members; else the next member's decoded key in key, positioned at its value.
    bool nextMember(std::string& key);

    // Inside an array: false, and the array is left, when it has no more
    // elements; else positioned at the next element.
    bool nextElement() noexcept;

private:
    void skipWhitespace() noexcept;
    void skipScalar() noexcept;

    const unsigned char* p_;
    const unsigned char* end_;
};

}  // namespace aqlgen::json
