// SPDX-License-Identifier: Apache-2.0
// How the converter gets from bytes to text without a copy of the document:
// one pass (json/reader.hpp) validates the document and checks every value
// against the records, keeping only where each returned index stands in the
// bytes and, for each entity, a tape entry of a few bytes per condition that
// refers to its strings in the bytes (an empty entity has none: its position
// alone stands for it). The generation then reads each entity it writes from
// its tape (indexed_entities.hpp), decoding only the strings that need it,
// and each index from its number. Relations, and everything
// else the text does not use, are checked and not kept.
//
// Two consumers of the walk keep these: ReturnIndex keeps the return list
// alone (all the streaming writer needs beside itself), DocumentIndex the
// entity list and its tape too. Other consumers are put beside them where
// they are needed (json::Tee): WrittenFormCheck, StreamingWriter.
#pragma once

#include <cstddef>
#include <type_traits>

#include "aql/records.hpp"
#include "json/consumer.hpp"
#include "json/position_list.hpp"

namespace aqlgen::aql {

class ReturnIndex : public json::BaseConsumer {
public:
    // Where Return's Entities stand.
    template <class R, class M>
    json::PositionList* kept(const json::Field<R, M>& field) noexcept {
        if constexpr (std::is_same_v<R, returnStruct> && std::is_same_v<M, decltype(returnStruct::Entities)>) {
            return field.member == &returnStruct::Entities ? &returned_ : nullptr;
        } else {
            return nullptr;
        }
    }

    [[nodiscard]] const json::PositionList& returned() const noexcept { return returned_; }

    // Empty for another document, keeping its memory.
    void clear() noexcept { returned_.reset(); }

private:
    json::PositionList returned_{json::PositionList::Merge::Replace};
};

}  // namespace aqlgen::aql
