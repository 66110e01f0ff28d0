// SPDX-License-Identifier: Apache-2.0
// An independent reader of query texts, for the fuzz targets: it accepts
// exactly the layout and the written forms that the generator may produce,
// token by token, and says where a text leaves them.
#pragma once

#include <string>
#include <string_view>

namespace aqlgen::fuzz {

// Empty when text is a well-formed query text; else what is wrong and where.
std::string checkQueryText(std::string_view text);

// The same for one relation's query (GenerateQueries with relations).
std::string checkRelationQuery(std::string_view text);

// Whether text is well-formed UTF-8.
bool isValidUtf8(std::string_view text);

}  // namespace aqlgen::fuzz
