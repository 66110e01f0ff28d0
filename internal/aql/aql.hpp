// Turning a query description document into the text of its AQL query.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "aql/records.hpp"
#include "support/result.hpp"

namespace aqlgen::aql {

// The query text for the document in jsonMsg, or the error that stopped it.
// Writes nothing and keeps no state, so any thread may call it.
Result<std::string> GenerateAQL(std::string_view jsonMsg);

// As GenerateAQL; on failure it has also written the error's message and a
// line feed to standard output.
Result<std::string> ConvertJSONToAQL(std::string_view jsonMsg);

// Decodes the document into a new record, or gives the reader's error.
Result<parsedJSON> convertJSONToStruct(std::string_view jsonMsg);

// One node block per entry of the return list, each led in by a blank and a
// line feed. Fails on an index that names no entity or on a value that has no
// written form; the first such failure in writing order is reported.
Result<std::string> createAllNodesQuery(const std::vector<std::int64_t>& returnEntitiesIndices,
                                        const std::vector<entityStruct>& entities);

// The node block of one entity under the node name name (n0, n7, ...).
Result<std::string> createNodeQuery(const entityStruct& node, std::string_view name);

// The filter expression of one condition: x.<attribute> <operator> <value>.
Result<std::string> createQueryConstraint(const constraintStruct& constraint);

}  // namespace aqlgen::aql
