// SPDX-License-Identifier: Apache-2.0
// What a PreparedQuery (aqlgen/convert.hpp) holds: the document and the
// workspace it was read into, with its relations where their queries are
// written; and the check that rules out every failure of its output.
#pragma once

#include <string_view>

#include "aql/indexed_entities.hpp"
#include "aql/relation_index.hpp"
#include "aql/workspace.hpp"
#include "aqlgen/convert.hpp"
#include "support/status.hpp"

namespace aqlgen::aql {

struct PreparedQuery::State {
    State(std::string_view text, bool withRelations) : document(text), workspace(text), relations(withRelations) {}

    [[nodiscard]] bool writesRelations() const noexcept { return relations.keeps(); }
    [[nodiscard]] IndexedReturnList entries() const noexcept { return {document, workspace->index}; }

    std::string_view document;
    WorkspaceLease workspace;
    RelationIndex relations;
};

// The first failure of a read document's output: its entries', then, where
// they are written, its relations' queries'.
Status checkOutput(PreparedQuery::State& state);

}  // namespace aqlgen::aql
