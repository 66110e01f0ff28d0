// Errors travel as values: a failed step hands back an Error in place of its
// result, and callers pass it on unchanged.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <variant>

namespace aqlgen {

struct Error {
    std::string message;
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
