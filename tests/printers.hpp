// How the tests show results: one printer for gtest (PrintTo, found by
// argument-dependent lookup) and one text form for tables of cases to
// compare against.
#pragma once

#include <ostream>
#include <string>

#include "aqlgen/result.hpp"

namespace aqlgen::aql {

inline void PrintTo(ErrorCode code, std::ostream* out) {
    *out << Name(code);
}

inline void PrintTo(const Error& error, std::ostream* out) {
    *out << Name(error.code) << " @" << error.offset << ": " << error.message;
}

template <class T>
void PrintTo(const Result<T>& result, std::ostream* out) {
    if (result) {
        *out << "value";
    } else {
        PrintTo(result.error(), out);
    }
}

}  // namespace aqlgen::aql

namespace testing_support {

// The text, or "error: " and the error's message.
inline std::string textOrError(const aqlgen::aql::Result<std::string>& result) {
    return result ? *result : "error: " + result.error().message;
}

}  // namespace testing_support
