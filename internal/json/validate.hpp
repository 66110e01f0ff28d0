// The validity scan: checks a whole text against the JSON grammar before
// anything is filled, so that a syntax error anywhere wins over every other
// failure and the filler can trust what it reads.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "aqlgen/result.hpp"
#include "support/status.hpp"

namespace aqlgen::json {

struct Verdict;

inline constexpr std::string_view kUnexpectedEnd = "unexpected end of JSON input";

// Ok for exactly one JSON value surrounded by nothing but whitespace; else
// the first violation as "invalid character 'c' <place>" or kUnexpectedEnd.
Status validate(std::string_view text);

// The error of a failed scan of text: kUnexpectedEnd, or the byte at and the
// place, with its code and offset.
Error syntaxError(std::string_view text, Verdict verdict, const unsigned char* at);

// How a byte is shown between the single quotes of a syntax error message.
std::string displayByte(unsigned char byte);

}  // namespace aqlgen::json
