// SPDX-License-Identifier: Apache-2.0
// The relations' queries of a document read with its relations kept
// (relation_index.hpp): for each entry of Return.Relations, in order, a graph
// traversal from the subquery of its start entity to the documents of its end
// entity (relation_queries.cpp shows the form). Every failure is ruled out by checkRelations before any of
// them is written.
#pragma once

#include <string>
#include <vector>

#include "aql/bound_queries_builder.hpp"
#include "aql/model_blocks.hpp"
#include "aql/relation_index.hpp"
#include "aqlgen/queries.hpp"
#include "support/status.hpp"

namespace aqlgen::aql {

// The first failure the relations' queries would meet, in the order of
// Return.Relations: for each relation its Type, EntityFrom, EntityTo, Depth,
// Direction, then the values of its two entities and of its own conditions.
Status checkRelations(const RelationIndex& index, KeptEntities& entities);

// Each relation query, after those already in queries; of a document that
// checkRelations let pass.
void appendRelationQueries(const RelationIndex& index, KeptEntities& entities, std::vector<std::string>& queries);
void appendRelationQueries(const RelationIndex& index, KeptEntities& entities, BoundQueriesBuilder& queries);

}  // namespace aqlgen::aql
