// SPDX-License-Identifier: Apache-2.0
// Errors travel as values: a failed step hands back an Error in place of its
// result, and callers pass it on unchanged. Result<T> is spelled as
// std::expected<T, Error> is (has_value, operator bool, *, ->, value, error,
// errors made with unexpected), so that where std::expected is available it
// can take its place; this project's toolchains do not all have it.
//
//   aqlgen::aql::Result<std::string> query = aqlgen::aql::GenerateAQL(document);
//   if (query) {
//       use(*query);
//   } else {
//       report(query.error().message, query.error().offset);
//   }
//
// Misuse is defined: value() on an error throws BadResultAccess, as
// std::expected's value() throws; operator* and error() on the wrong
// alternative stop the program with a message, in every build (where
// std::expected leaves them undefined).
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace aqlgen::aql {

// What kind of failure an error is, for callers that act on it rather than
// show it.
enum class ErrorCode {
    UnexpectedEnd,     // the document ends before its value is complete
    InvalidCharacter,  // a byte the JSON grammar does not allow where it stands
    DepthExceeded,     // an array or object opened beyond the nesting limit
    TypeMismatch,      // a value of the wrong kind for its field
    InvalidValue,      // a bare value that is no JSON number, true, false or null
    IndexOutOfRange,   // a returned index that names no entity
    // Only where relations are asked for (QueryOptions::relations):
    RelationIndexOutOfRange,   // a Return.Relations index that names no relation
    RelationEntityOutOfRange,  // a relation's EntityFrom or EntityTo that names no entity
    EmptyEdgeCollection,       // a relation with an empty Type
    NegativeDepth,             // a relation's Depth.Min or Depth.Max below 0
    DepthMinAboveMax,          // a relation's Depth.Min above its Depth.Max
    InvalidDirection,          // a relation's Direction that is not OUTBOUND, INBOUND or ANY
};

// message is the error line's text. offset is a byte position in the
// document: UnexpectedEnd, the document's length; InvalidCharacter, the byte
// the message shows; DepthExceeded, the opening bracket or brace one level
// too deep; TypeMismatch, the first byte of the value found; InvalidValue, the
// opening quote of the string that last set the condition's Value (else the
// opening brace of the object that last filled the condition, else the null
// that made it); IndexOutOfRange, the first byte of the index's number (or the
// null that made that position); RelationIndexOutOfRange, the same for the
// Return.Relations index; RelationEntityOutOfRange and EmptyEdgeCollection,
// the EntityFrom or EntityTo number or the Type string (else the opening
// brace of the object that last filled the relation, or the null that made
// it); NegativeDepth, the negative number; DepthMinAboveMax, the opening
// brace of the Depth value that last filled it; InvalidDirection, the first
// byte of the Direction value that last set it.
//
// path: for a type mismatch inside the document, where the value stands,
// with list positions counted from 0, such as
// "Entities[1].Constraints[0].Value"; empty for every other error and for a
// mismatch of the top-level value. hint: empty, or the likely fix where it is
// plain (`did you mean DataType "text"?`); the message never includes it.
struct Error {
    std::string message;
    ErrorCode code = ErrorCode::InvalidCharacter;
    std::size_t offset = 0;
    std::string path;
    std::string hint;
};

// The code's name as it is spelt here ("TypeMismatch"), for logs and for
// machines that read diagnostics.
constexpr std::string_view Name(ErrorCode code) noexcept {
    switch (code) {
        case ErrorCode::UnexpectedEnd:
            return "UnexpectedEnd";
        case ErrorCode::InvalidCharacter:
            return "InvalidCharacter";
        case ErrorCode::DepthExceeded:
            return "DepthExceeded";
        case ErrorCode::TypeMismatch:
            return "TypeMismatch";
        case ErrorCode::InvalidValue:
            return "InvalidValue";
        case ErrorCode::IndexOutOfRange:
            return "IndexOutOfRange";
        case ErrorCode::RelationIndexOutOfRange:
            return "RelationIndexOutOfRange";
        case ErrorCode::RelationEntityOutOfRange:
            return "RelationEntityOutOfRange";
        case ErrorCode::EmptyEdgeCollection:
            return "EmptyEdgeCollection";
        case ErrorCode::NegativeDepth:
            return "NegativeDepth";
        case ErrorCode::DepthMinAboveMax:
            return "DepthMinAboveMax";
        case ErrorCode::InvalidDirection:
            return "InvalidDirection";
    }
    return "";
}

// Which step found an error: the JSON text itself breaks the grammar, a value
// does not fit its field, or the records decoded but the query cannot be
// written from them. Every error of the generation is found only after the
// whole document has been read, so whatever a caller reports about the
// document (its warnings, say) holds for all of it.
enum class ErrorStage { Syntax, Decoding, Generation };

constexpr ErrorStage StageOf(ErrorCode code) noexcept {
    switch (code) {
        case ErrorCode::UnexpectedEnd:
        case ErrorCode::InvalidCharacter:
        case ErrorCode::DepthExceeded:
            return ErrorStage::Syntax;
        case ErrorCode::TypeMismatch:
            return ErrorStage::Decoding;
        case ErrorCode::InvalidValue:
        case ErrorCode::IndexOutOfRange:
        case ErrorCode::RelationIndexOutOfRange:
        case ErrorCode::RelationEntityOutOfRange:
        case ErrorCode::EmptyEdgeCollection:
        case ErrorCode::NegativeDepth:
        case ErrorCode::DepthMinAboveMax:
        case ErrorCode::InvalidDirection:
            return ErrorStage::Generation;
    }
    return ErrorStage::Syntax;
}

namespace detail {

// The check behind operator* and error(): always on, since reading the wrong
// alternative would read memory that holds something else.
inline void require(bool holds, const char* what) noexcept {
    if (!holds) {
        std::fputs(what, stderr);
        std::fputc('\n', stderr);
        std::abort();
    }
}

}  // namespace detail

// An error on its way into a Result, as std::unexpected.
template <class E = Error>
class Unexpected {
public:
    explicit Unexpected(E error) : error_(std::move(error)) {}
    [[nodiscard]] E& error() & noexcept { return error_; }
    [[nodiscard]] E&& error() && noexcept { return std::move(error_); }

private:
    E error_;
};

inline Unexpected<Error> unexpected(Error error) {
    return Unexpected<Error>(std::move(error));
}

// value() called on a result that holds an error.
class BadResultAccess : public std::exception {
public:
    explicit BadResultAccess(Error error) : error_(std::move(error)) {}
    [[nodiscard]] const char* what() const noexcept override { return "aqlgen::aql::Result holds an error"; }
    [[nodiscard]] const Error& error() const noexcept { return error_; }

private:
    Error error_;
};

// A value of type T, or the error that took its place.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT(google-explicit-constructor)
    Result(Unexpected<Error> error)                                        // NOLINT(google-explicit-constructor)
        : state_(std::in_place_index<1>, std::move(error).error()) {}

    [[nodiscard]] bool has_value() const noexcept { return state_.index() == 0; }
    explicit operator bool() const noexcept { return has_value(); }

    [[nodiscard]] T& operator*() & noexcept { return *get(); }
    [[nodiscard]] const T& operator*() const& noexcept { return *get(); }
    [[nodiscard]] T&& operator*() && noexcept { return std::move(*get()); }
    [[nodiscard]] T* operator->() noexcept { return get(); }
    [[nodiscard]] const T* operator->() const noexcept { return get(); }

    [[nodiscard]] T& value() & { return checked(); }
    [[nodiscard]] const T& value() const& { return const_cast<Result*>(this)->checked(); }
    [[nodiscard]] T&& value() && { return std::move(checked()); }

    [[nodiscard]] const Error& error() const& noexcept { return *errorPointer(); }
    [[nodiscard]] Error&& error() && noexcept { return std::move(*errorPointer()); }

private:
    T* get() noexcept {
        detail::require(has_value(), "aqlgen::aql::Result: operator* or -> on an error");
        return std::get_if<0>(&state_);
    }
    [[nodiscard]] const T* get() const noexcept {
        detail::require(has_value(), "aqlgen::aql::Result: operator* or -> on an error");
        return std::get_if<0>(&state_);
    }
    Error* errorPointer() noexcept {
        detail::require(!has_value(), "aqlgen::aql::Result: error() on a value");
        return std::get_if<1>(&state_);
    }
    [[nodiscard]] const Error* errorPointer() const noexcept {
        detail::require(!has_value(), "aqlgen::aql::Result: error() on a value");
        return std::get_if<1>(&state_);
    }
    T& checked() {
        if (!has_value()) {
            throw BadResultAccess(*std::get_if<1>(&state_));
        }
        return *std::get_if<0>(&state_);
    }

    std::variant<T, Error> state_;
};

// The outcome of a step that yields nothing but may fail. Success holds no
// string at all, so passing it around on hot paths costs next to nothing.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() noexcept = default;
    Result(Unexpected<Error> error)  // NOLINT(google-explicit-constructor)
        : error_(std::make_unique<Error>(std::move(error).error())) {}

    [[nodiscard]] bool has_value() const noexcept { return error_ == nullptr; }
    explicit operator bool() const noexcept { return has_value(); }

    void value() const {
        if (!has_value()) {
            throw BadResultAccess(*error_);
        }
    }

    [[nodiscard]] const Error& error() const& noexcept {
        detail::require(!has_value(), "aqlgen::aql::Result: error() on a value");
        return *error_;
    }
    [[nodiscard]] Error&& error() && noexcept {
        detail::require(!has_value(), "aqlgen::aql::Result: error() on a value");
        return std::move(*error_);
    }

private:
    std::unique_ptr<Error> error_;
};

}  // namespace aqlgen::aql
