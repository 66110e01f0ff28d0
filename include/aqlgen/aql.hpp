// SPDX-License-Identifier: Apache-2.0
// aqlgen: the AQL query text of a query description document.
//
//   #include <aqlgen/aql.hpp>
//
//   aqlgen::aql::Result<std::string> query = aqlgen::aql::GenerateAQL(documentBytes);
//   if (query) {
//       send(*query);
//   } else {
//       log(query.error().message);  // one line, e.g. "unexpected end of JSON input"
//   }                                // and its code and offset (result.hpp, locate.hpp)
//
// Both functions keep no state between calls and share nothing, so any
// number of threads may call them at once.
//
// Memory: a failing call never builds any of the text; a successful one
// holds the text in one string of exactly its length. When memory runs out
// they let std::bad_alloc propagate (ConvertJSONToAQL has then written
// nothing); no other exception leaves them.
#pragma once

#include <string>
#include <string_view>

#include "aqlgen/result.hpp"

namespace aqlgen::aql {

// The query text for the document in jsonMsg, or the error that stopped it.
// Writes nothing.
Result<std::string> GenerateAQL(std::string_view jsonMsg);

// As GenerateAQL; on failure it has also written the error's message and a
// line feed to standard output, as the aqlgen program does.
Result<std::string> ConvertJSONToAQL(std::string_view jsonMsg);

}  // namespace aqlgen::aql
