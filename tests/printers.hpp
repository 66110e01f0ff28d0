// SPDX-License-Identifier: Apache-2.0
// How the tests show results: one printer for gtest (PrintTo, found by
// argument-dependent lookup) and one text form for tables of cases to
// compare against.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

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

// A failure as outcome() shows it: "error", the code's name, "@" and the
// offset, and the message.
inline std::string failure(aqlgen::aql::ErrorCode code, std::size_t offset, std::string_view message) {
    return "error " + std::string(aqlgen::aql::Name(code)) + " @" + std::to_string(offset) + ": " +
           std::string(message);
}

// The text, or the failure with its code and offset.
inline std::string outcome(const aqlgen::aql::Result<std::string>& result) {
    return result ? *result : failure(result.error().code, result.error().offset, result.error().message);
}

}  // namespace testing_support
