// The converter's road from bytes to text without a copy of the document:
// one pass (json/reader.hpp) validates the document and checks every value
// against the records, keeping only where each returned index and each entity
// stand in the bytes. The generation then reads each entity it writes from
// its place, into view records, and each index from its number. Relations,
// and everything else the text does not use, are checked and not kept.
#pragma once

#include <charconv>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "aql/records.hpp"
#include "json/fill.hpp"
#include "json/position_list.hpp"
#include "json/reader.hpp"
#include "json/text_pool.hpp"

namespace aqlgen::aql {

class DocumentIndex {
public:
    // The reader's keeper: the top-level Entities and Return's Entities.
    template <class R, class M>
    json::PositionList* kept(const json::Field<R, M>& field) noexcept {
        if constexpr (std::is_same_v<R, parsedJSON> && std::is_same_v<M, decltype(parsedJSON::Entities)>) {
            return &entities_;
        } else if constexpr (std::is_same_v<R, returnStruct> && std::is_same_v<M, decltype(returnStruct::Entities)>) {
            return field.member == &returnStruct::Entities ? &returned_ : nullptr;
        } else {
            return nullptr;
        }
    }

    [[nodiscard]] const json::PositionList& entities() const noexcept { return entities_; }
    [[nodiscard]] const json::PositionList& returned() const noexcept { return returned_; }

private:
    json::PositionList entities_{json::PositionList::Merge::Chain};
    json::PositionList returned_{json::PositionList::Merge::Replace};
};

// Checks the whole document and indexes it into index.
inline Status indexDocument(std::string_view jsonMsg, DocumentIndex& index) {
    json::Reader<DocumentIndex> reader(jsonMsg, index);
    return reader.read<parsedJSON>();
}

// The return list, read from the document: each index from the number that
// last set its position (a null that made the position reads as 0).
class IndexedReturnList {
public:
    IndexedReturnList(std::string_view document, const DocumentIndex& index) noexcept
        : document_(document), positions_(index.returned()) {}

    [[nodiscard]] std::size_t size() const noexcept { return positions_.size(); }
    std::int64_t operator[](std::size_t k) const noexcept {
        const char* first = document_.data() + positions_.offset(k);
        const char* last = document_.data() + document_.size();
        std::int64_t value = 0;
        if (*first != 'n') {
            (void)std::from_chars(first, last, value);  // the reader has checked it is an integer in range
        }
        return value;
    }

private:
    std::string_view document_;
    const json::PositionList& positions_;
};

// The entity list, read from the document one entity at a time: entity(i)
// fills a view record from every object that filled position i, in order,
// as the decoding would have. The record and its decoded texts are reused,
// so the reference holds until the next call.
class IndexedEntities {
public:
    IndexedEntities(std::string_view document, const DocumentIndex& index) noexcept
        : positions_(index.entities()), filler_(document, &pool_) {}

    [[nodiscard]] std::size_t size() const noexcept { return positions_.size(); }
    const entityView& entity(std::size_t i) {
        pool_.reset();
        entity_.Type = {};
        entity_.Constraints.clear();
        positions_.forEachObject(i, [&](std::uint64_t offset) {
            (void)filler_.fillAt(static_cast<std::size_t>(offset), entity_);  // checked by the reader
        });
        return entity_;
    }

private:
    const json::PositionList& positions_;
    json::TextPool pool_;
    json::Filler filler_;
    entityView entity_;
};

}  // namespace aqlgen::aql
