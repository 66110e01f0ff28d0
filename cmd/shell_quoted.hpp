// SPDX-License-Identifier: Apache-2.0
// A file name as GNU tools show it in their messages.
#pragma once

#include <string>
#include <string_view>

namespace aqlgen::convert {

// As it is when the shell would take it so; between double quotes when it
// holds a single quote and nothing a shell reads inside double quotes; else
// between single quotes (a quote as '\'' and a control character as $'\n'
// or $'\ooo', so that the message stays on one line). "" for the empty name.
std::string shellQuoted(std::string_view name);

}  // namespace aqlgen::convert
