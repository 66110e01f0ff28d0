// SPDX-License-Identifier: Apache-2.0
// What a PreparedQuery (aqlgen/convert.hpp) holds: the document and the
// workspace it was read into, with its relations where their queries are
// written; and the check that rules out every failure of its output.
#pragma once

#include <string_view>

#include "aql/model_blocks.hpp"
#include "aql/query_driver.hpp"
#include "aql/relation_queries.hpp"
#include "aql/workspace.hpp"
#include "aqlgen/convert.hpp"
#include "support/status.hpp"

namespace aqlgen::aql {

struct PreparedQuery::State {
    // held: the caller holds what the state is made for (a PreparedQuery),
    // and may end it on another thread, so its workspace is its own; else it
    // ends within the call, with the thread's.
    State(std::string_view text, bool withRelations, bool held)
        : document(text),
          workspace(held ? WorkspaceLease(text, WorkspaceLease::Own{}) : WorkspaceLease(text)),
          relations(withRelations) {}

    [[nodiscard]] bool writesRelations() const noexcept { return relations; }
    [[nodiscard]] IndexedReturnList entries() const noexcept { return {document, workspace->model}; }

    // use(entries, blocks) with the return list and the source of blocks
    // of the output: the entities', followed by the relations' where their
    // queries are written.
    template <class Use>
    auto withBlocks(Use use) {
        const IndexedReturnList list = entries();
        ModelBlocks blocks = workspace->blocks();
        if (!writesRelations()) {
            return use(list, blocks);
        }
        const IndexedReturnList relationList(document, workspace->model.returnedRelations());
        RelationBlocks relationBlocks(*workspace);
        const JoinedList joinedList(list, relationList, blocks.size());
        JoinedBlocks joined(blocks, relationBlocks);
        return use(joinedList, joined);
    }

    std::string_view document;
    WorkspaceLease workspace;
    bool relations;  // the relations are kept in the workspace's model, and their queries written
};

// The first failure of a read document's output: its entries', then, where
// they are written, its relations' queries'.
Status checkOutput(PreparedQuery::State& state);

}  // namespace aqlgen::aql
