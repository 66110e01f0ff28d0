// The validity scan: checks a whole text against the JSON grammar before
// anything is filled, so that a syntax error anywhere wins over every other
// failure and the filler can trust what it reads.
#pragma once

#include <string_view>

#include "support/status.hpp"

namespace aqlgen::json {

// Ok for exactly one JSON value surrounded by nothing but whitespace; else
// the first violation (json/messages.hpp words it).
Status validate(std::string_view text);

}  // namespace aqlgen::json
