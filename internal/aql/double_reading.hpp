// SPDX-License-Identifier: Apache-2.0
// What a JSON reader that holds every number as a double (JavaScript, most
// drivers) makes of a bare number: the same value, or another one, written as
// JavaScript writes numbers.
#pragma once

#include <string>

namespace aqlgen::aql {

// number: a JSON number. Empty when a double holds it exactly; else the
// value it is read as ("9007199254740992", "1.2345678901234568e+22"), "an
// infinity" or "0" for one beyond a double's range.
std::string asADoubleReadsIt(const std::string& number);

}  // namespace aqlgen::aql
