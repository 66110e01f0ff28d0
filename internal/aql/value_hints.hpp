// SPDX-License-Identifier: Apache-2.0
// The likely fix of a value refused as no bare value, where the fix is
// plain: under a DataType near "text", that DataType; under a number
// DataType, the number the value most likely means (a decimal comma, digits
// of another script or full-width, leading zeros, a plus sign or blanks
// around it), or DataType "text" for a date; under a truth-value DataType,
// true or false for a word of another letter case or yes and no; under a
// DataType that is no word at all, DataType "text" for a date. Each as a hint
// reads: `did you mean "1.5"?` (the value itself replaced) or `did you mean
// DataType "text"?`. Made on the error's path only: the refusal's message
// carries it, whichever call gives the error.
#pragma once

#include <string>
#include <string_view>

namespace aqlgen::aql {

// The hint for value refused under dataType, or empty where no fix is plain.
std::string refusedValueHint(std::string_view value, std::string_view dataType);

}  // namespace aqlgen::aql
