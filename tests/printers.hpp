// How the tests show results: one printer for gtest (PrintTo, found by
// argument-dependent lookup) and one text form for tables of cases to
// compare against.
#pragma once

#include <ostream>
#include <string>

#include "aqlgen/result.hpp"

namespace aqlgen {

inline const char* codeName(ErrorCode code) {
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
    }
    return "?";
}

inline void PrintTo(ErrorCode code, std::ostream* out) {
    *out << codeName(code);
}

inline void PrintTo(const Error& error, std::ostream* out) {
    *out << codeName(error.code) << " @" << error.offset << ": " << error.message;
}

template <class T>
void PrintTo(const Result<T>& result, std::ostream* out) {
    if (result) {
        *out << "value";
    } else {
        PrintTo(result.error(), out);
    }
}

}  // namespace aqlgen

namespace testing_support {

// The text, or "error: " and the error's message.
inline std::string textOrError(const aqlgen::Result<std::string>& result) {
    return result ? *result : "error: " + result.error().message;
}

}  // namespace testing_support
