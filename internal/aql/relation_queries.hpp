// SPDX-License-Identifier: Apache-2.0
// The relations' queries of a document read with its relations kept
// (relation_index.hpp), as one more source of blocks for the driver
// (query_driver.hpp): the return list is Return.Relations, and block i is
// relation i's query, a graph traversal from the subquery of its start
// entity to the documents of its end entity (relation_queries.cpp shows the
// form). The driver checks each entry before any block is written: for each
// relation its Type, EntityFrom, EntityTo, Depth, Direction, then the values
// of its two entities and of its own conditions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "aql/bound_queries_builder.hpp"
#include "aql/messages.hpp"
#include "aql/relation_index.hpp"
#include "aql/text_writer.hpp"
#include "aql/workspace.hpp"
#include "support/status.hpp"

namespace aqlgen::aql {

// Return.Relations as the driver reads a return list.
class RelationReturnList {
public:
    explicit RelationReturnList(const RelationIndex& index) noexcept : returned_(index.returned()) {}

    [[nodiscard]] std::size_t size() const noexcept { return returned_.size(); }
    [[nodiscard]] std::size_t offset(std::size_t k) const noexcept { return returned_[k].at; }
    std::int64_t operator[](std::size_t k) const noexcept { return returned_[k].value; }

private:
    const std::vector<LocatedInteger>& returned_;
};

// The relations' queries, each written when it is asked for, with the
// buffers of the entities' blocks.
class RelationBlocks {
public:
    RelationBlocks(const RelationIndex& index, Workspace& workspace) noexcept : index_(index), workspace_(workspace) {}

    [[nodiscard]] std::size_t size() const noexcept { return index_.count(); }
    [[nodiscard]] Error outOfRange(std::int64_t index, std::size_t at) const {
        return relationIndexOutOfRange(index, size(), at);
    }
    // The first failure of relation i's query: its shape, then the values of
    // its two entities and of its own conditions.
    Status check(std::size_t i);
    // Relation i's query, valid until the next; write() copies it to out, so
    // that one writer serves every Out.
    std::string_view text(std::size_t i);
    template <class Out>
    void write(std::size_t i, Out& out) {
        out.append(text(i));
    }
    void bound(std::size_t i, BoundQueriesBuilder& queries);

private:
    const RelationIndex& index_;
    Workspace& workspace_;
    TextBuffer query_;  // not the workspace's text, which may hold the whole text being written
};

}  // namespace aqlgen::aql
