// SPDX-License-Identifier: Apache-2.0
// The per-entry forms with the relations' queries after the entities'
// (conversion.cpp): one read of the document that keeps the entities and the
// relations, every failure ruled out, then the queries; no warnings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "aqlgen/queries.hpp"
#include "aqlgen/result.hpp"

namespace aqlgen::aql {

Result<std::vector<std::string>> queriesWithRelations(std::string_view document);
Result<BoundQueries> boundQueriesWithRelations(std::string_view document);

}  // namespace aqlgen::aql
