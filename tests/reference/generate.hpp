// SPDX-License-Identifier: Apache-2.0
// The generation's three operations on decoded records. Each rules out its
// failures before it writes, so a failing call builds no text; their errors
// know no place in the document (offset 0), since the records own their texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "aql/records.hpp"
#include "support/status.hpp"

namespace aqlgen::reference {

using namespace aql;  // the records and the writers of the library

// One node block per entry of the return list, each led in by a blank and a
// line feed. Fails on an index that names no entity or on a value that has no
// written form; the first such failure in writing order is reported.
Result<std::string> createAllNodesQuery(const std::vector<std::int64_t>& returnEntitiesIndices,
                                        const std::vector<entityStruct>& entities);

// The node block of one entity under the node name name (n0, n7, ...).
Result<std::string> createNodeQuery(const entityStruct& node, std::string_view name);

// The filter expression of one condition: x.<attribute> <operator> <value>.
Result<std::string> createQueryConstraint(const constraintStruct& constraint);

}  // namespace aqlgen::reference
