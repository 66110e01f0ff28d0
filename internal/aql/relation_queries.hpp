// SPDX-License-Identifier: Apache-2.0
// The relations' queries of a document read with its relations kept
// (entity_model.hpp, keepRelations), as one more source of blocks for the
// driver (query_driver.hpp): the return list is Return.Relations
// (IndexedReturnList over its places), and block i is relation i's query, a
// graph traversal from the subquery of its start entity to the documents of
// its end entity (relation_queries.cpp shows the form). The driver checks
// each entry before any block is written: for each relation its Type,
// EntityFrom, EntityTo, Depth, Direction, then the values of its two
// entities and of its own conditions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "aql/bound_queries_builder.hpp"
#include "aql/entity_model.hpp"
#include "aql/messages.hpp"
#include "aql/text_writer.hpp"
#include "aql/workspace.hpp"
#include "json/located_text.hpp"
#include "support/status.hpp"

namespace aqlgen::aql {

// A relation as its checks and its query read it, made whole from its
// record. Each text is a json::OwnedLocatedText, with where it came from:
// the opening quote of the string that set it, else the opening brace of
// the object that last filled its record (or the null that made the record).

// An integer with where it came from: its number, else as for a text (Min
// and Max: the Depth that last filled the relation, 0 for none).
struct LocatedInteger {
    std::int64_t value = 0;
    std::size_t at = 0;
    bool fromNumber = false;
};

struct LocatedRelation {
    json::OwnedLocatedText Type;
    json::OwnedLocatedText Direction;  // its text, where a string set it
    bool directionOther = false;       // a value of another kind set it last, at Direction.at
    LocatedInteger EntityFrom;
    LocatedInteger EntityTo;
    LocatedInteger Min;
    LocatedInteger Max;
    std::size_t depthAt = 0;                  // the opening brace of the Depth that last filled it
    std::vector<constraintView> Constraints;  // their texts in scratch where decoded
    std::vector<ConditionScratch> scratch;
};

// Relation i of a model that kept its relations, into out (whose buffers it
// reuses); out.
const LocatedRelation& readRelation(const EntityModel& model, std::size_t i, LocatedRelation& out);

// The relations' queries, each written when it is asked for, with the
// buffers of the entities' blocks.
class RelationBlocks {
public:
    explicit RelationBlocks(Workspace& workspace) noexcept : workspace_(workspace) {}

    [[nodiscard]] std::size_t size() const noexcept { return workspace_.model.relationCount(); }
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
    const LocatedRelation& relation(std::size_t i) { return readRelation(workspace_.model, i, relation_); }

    Workspace& workspace_;
    LocatedRelation relation_;  // the one last read
    TextBuffer query_;          // not the workspace's text, which may hold the whole text being written
};

}  // namespace aqlgen::aql
