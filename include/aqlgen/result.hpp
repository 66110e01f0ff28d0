// Errors travel as values: a failed step hands back an Error in place of its
// result, and callers pass it on unchanged.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <variant>

namespace aqlgen {

// What kind of failure an error is, for callers that act on it rather than
// show it.
enum class ErrorCode {
    UnexpectedEnd,     // the document ends before its value is complete
    InvalidCharacter,  // a byte the JSON grammar does not allow where it stands
    DepthExceeded,     // an array or object opened beyond the nesting limit
    TypeMismatch,      // a value of the wrong kind for its field
    InvalidValue,      // a bare value that is no JSON number, true, false or null
    IndexOutOfRange,   // a returned index that names no entity
};

// message is the error line's text. offset is a byte position in the
// document: UnexpectedEnd, the document's length; InvalidCharacter, the byte
// the message shows; DepthExceeded, the opening bracket or brace one level
// too deep; TypeMismatch, the first byte of the value found; InvalidValue, the
// opening quote of the string that last set the condition's Value (else the
// opening brace of the object that last filled the condition, else the null
// that made it); IndexOutOfRange, the first byte of the index's number (or the
// null that made that position). Errors of the generation from records that
// own their texts (createAllNodesQuery and the like) know no place: offset 0.
struct Error {
    std::string message;
    ErrorCode code = ErrorCode::InvalidCharacter;
    std::size_t offset = 0;
};

// A result or the error that took its place. std::expected is not available
// with every toolchain this project builds on, hence this small wrapper.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    [[nodiscard]] bool ok() const noexcept { return state_.index() == 0; }
    explicit operator bool() const noexcept { return ok(); }

    [[nodiscard]] T& value() & { return std::get<0>(state_); }
    [[nodiscard]] const T& value() const& { return std::get<0>(state_); }
    [[nodiscard]] T&& value() && { return std::get<0>(std::move(state_)); }

    [[nodiscard]] const Error& error() const& { return std::get<1>(state_); }
    [[nodiscard]] Error&& error() && { return std::get<1>(std::move(state_)); }

private:
    std::variant<T, Error> state_;
};

// The outcome of a step that yields nothing but may fail. Success holds no
// string at all, so passing it around on hot paths costs next to nothing.
class [[nodiscard]] Status {
public:
    Status() = default;
    Status(Error error) : error_(std::make_unique<Error>(std::move(error))) {}

    [[nodiscard]] bool ok() const noexcept { return error_ == nullptr; }
    explicit operator bool() const noexcept { return ok(); }

    // Only on failure.
    [[nodiscard]] const Error& error() const& { return *error_; }
    [[nodiscard]] Error&& error() && { return std::move(*error_); }

private:
    std::unique_ptr<Error> error_;
};

}  // namespace aqlgen
