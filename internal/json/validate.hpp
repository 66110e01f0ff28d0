// SPDX-License-Identifier: Apache-2.0
// Validity alone: the reader's walk with a consumer that keeps nothing.
#pragma once

#include <string_view>

#include "support/status.hpp"

namespace aqlgen::json {

// Ok for exactly one JSON value surrounded by nothing but whitespace; else
// the first violation (json/messages.hpp words it).
Status validate(std::string_view text);

}  // namespace aqlgen::json
