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
// Both functions keep no state between calls that a caller could see and
// share nothing between threads, so any number of threads may call them at
// once. Each thread keeps a workspace for its calls on documents of up to
// 64 KiB, so that such a call allocates only the string it returns.
//
// Memory: a failing call builds none of the text (every failure is ruled
// out before the first byte is written); a successful one holds the text in
// one string of exactly its length. When memory runs out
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
