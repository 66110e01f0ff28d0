// SPDX-License-Identifier: Apache-2.0
// Every message of the JSON layer, in one place: syntax errors (the byte and
// the place, or the early end) and type mismatches (the path, the expected
// type and what was found), each with its code and offset.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "json/describe.hpp"
#include "support/status.hpp"

namespace aqlgen::json {

struct Verdict;

inline constexpr std::string_view kUnexpectedEnd = "unexpected end of JSON input";

// The error of a failed scan of text: kUnexpectedEnd, or the byte at and the
// place, with its code and offset.
Error syntaxError(std::string_view text, Verdict verdict, const unsigned char* at);

// How a byte is shown between the single quotes of a syntax error message.
std::string displayByte(unsigned char byte);

// "Entities.Constraints.Value (constraintStruct)"; nullptr is the top level.
std::string describePath(const FieldPath* path);

// "Entities[1].Constraints[0].Value": the fields with the list positions
// inside them; nullptr, the top level, is the empty text.
std::string positionedPath(const FieldPath* path);

// The value found where the target expected something else: "string",
// "boolean", "array", "object" or "number 2.0".
// At the top level (nullptr) the expected type is the document's own.
// offset: the first byte of the value found.
Error typeMismatch(const FieldPath* path, const std::string& expected, std::string_view found, std::size_t offset);

}  // namespace aqlgen::json
