// SPDX-License-Identifier: Apache-2.0
// The entities of a document, filled in place while the reader walks it
// (kept_entities.hpp holds them): a consumer of the walk that hands each
// event to the filler (model_filler.hpp) at the width the document's size
// takes, which applies each of the decoding's rules once, as the bytes
// arrive; the return list is kept beside them (ReturnIndex). Members fill in
// document order:
//   - a later string over an earlier one of the same field; a null (or a
//     value of another kind, which fails the document) leaves a string;
//   - a list given again fills over itself, element i over position i, and
//     takes the later array's length; a null empties it;
//   - a null element leaves the position it stands at, or makes an empty
//     record there (a condition located at the null);
//   - a text that no string sets is located at the brace of the object that
//     last filled its condition.
// When a condition's object closes, while its bytes are in cache, its
// operator and value form are chosen and the refusal rule (refusal.hpp)
// judged; when an entity's list of conditions closes, whether all of them
// have a written form. The check before the first byte reads these verdicts
// and reads no condition again.
//
// Where the relations' queries are asked for (keepRelations(true) after
// bind, on a walk whose consumers see values), the relations and
// Return.Relations are kept too, by the same rules, with the places their
// checks and messages need; elsewhere each of their events costs one test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "aql/comparison.hpp"
#include "aql/kept_entities.hpp"
#include "aql/model_filler.hpp"
#include "aql/records.hpp"
#include "aql/refusal.hpp"
#include "json/consumer.hpp"
#include "json/position_list.hpp"
#include "json/string_decoder.hpp"

namespace aqlgen::aql {

// The return list alone: where Return's Entities stand, each index read
// from its number when the text is written. Relations, and everything else
// the text does not use, are checked by the reader and not kept.
class ReturnIndex : public json::BaseConsumer {
public:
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
    json::PositionList returned_;
};

// The consumer: the return list (ReturnIndex), and the entities at the
// width the document's size takes.
class EntityModel : public ReturnIndex {
public:
    static constexpr std::size_t kEntityList = json::indexOf<parsedJSON>("Entities");
    static constexpr std::size_t kType = json::indexOf<entityStruct>("Type");
    static constexpr std::size_t kConstraints = json::indexOf<entityStruct>("Constraints");
    static constexpr std::size_t kRelationList = json::indexOf<parsedJSON>("Relations");
    static constexpr std::size_t kRelationConstraints = json::indexOf<relationStruct>("Constraints");

    // The texts it keeps: every field of a condition, and an entity's Type.
    template <class R, std::size_t I>
    static constexpr bool kSeesText = std::is_same_v<R, constraintStruct> ||
                                      (std::is_same_v<R, entityStruct> && I == kType);

    // Places past this take 64 bits.
    static constexpr std::size_t kNarrowLimit = std::size_t{0x7FFFFFFF} - 1;
    // Documents past this keep their conditions compact where they fit:
    // there memory counts, and in smaller ones the instructions.
    static constexpr std::size_t kCompactFrom = std::size_t{64} * 1024;

    // Empty, for document.
    void bind(std::string_view document) noexcept { bind(document, document.size() > kNarrowLimit); }
    // The same with places of 64 bits whatever the size, where wide.
    void bind(std::string_view document, bool wide) noexcept {
        ReturnIndex::clear();
        returnedRelations_.reset();
        keepsRelations_ = false;
        document_ = document;
        wide_ = wide;
        if (wide_) {
            narrowStore_.clear();
            wideFiller_.bind(document, wideStore_, false);
        } else {
            wideStore_ = {};
            narrowFiller_.bind(document, narrowStore_, document.size() > kCompactFrom);
        }
    }

    // The walk's events.
    template <class R>
    void beginRecord(std::size_t brace) {
        if constexpr (std::is_same_v<R, entityStruct>) {
            withFiller([&](auto& filler) { filler.beginEntity(brace); });
        } else if constexpr (std::is_same_v<R, constraintStruct>) {
            withFiller([&](auto& filler) {
                if (filler.inEntity()) {
                    filler.beginCondition(brace);
                } else if (filler.inRelation()) {
                    filler.beginRelationCondition(brace);
                }
            });
        } else if constexpr (std::is_same_v<R, relationStruct>) {
            withRelations<false>([&](auto& filler) { filler.beginRelation(brace); });
        } else if constexpr (std::is_same_v<R, searchDepthStruct>) {
            withRelations<true>([&](auto& filler) { filler.beginDepth(brace); });
        }
    }
    template <class R, std::size_t I>
    void fieldValue(const json::ValueRead& value) {
        if constexpr (std::is_same_v<R, constraintStruct>) {
            // Into the condition being read: outside an entity or a kept
            // relation its record is never stored, and the next one's
            // object starts it afresh.
            withFiller([&](auto& filler) { filler.template conditionField<I>(value); });
        } else if constexpr (std::is_same_v<R, relationStruct>) {
            withRelations<true>([&](auto& filler) { relationField<I>(filler, value); });
        } else if constexpr (std::is_same_v<R, searchDepthStruct>) {
            constexpr std::size_t kBound = I == json::indexOf<searchDepthStruct>("Min") ? Kept::kMin : Kept::kMax;
            withRelations<true>([&](auto& filler) { filler.template relationNumber<kBound>(value); });
        } else if constexpr (std::is_same_v<R, parsedJSON> && I == kRelationList) {
            withRelations<false>([&](auto& filler) { filler.endRelationList(); });
        } else if constexpr (std::is_same_v<R, entityStruct> && I == kType) {
            withFiller([&](auto& filler) { filler.entityType(value); });
        } else if constexpr (std::is_same_v<R, entityStruct> && I == kConstraints) {
            withFiller([&](auto& filler) { filler.endConditionList(); });
        } else if constexpr (std::is_same_v<R, parsedJSON> && I == kEntityList) {
            withFiller([&](auto& filler) { filler.endEntityList(); });
        }
    }
    template <class R>
    void endRecord() {
        if constexpr (std::is_same_v<R, constraintStruct>) {
            withFiller([&](auto& filler) {
                if (filler.inEntity()) {
                    filler.endCondition();
                } else if (filler.inRelation()) {
                    filler.endRelationCondition();
                }
            });
        } else if constexpr (std::is_same_v<R, entityStruct>) {
            withFiller([&](auto& filler) { filler.endEntity(); });
        } else if constexpr (std::is_same_v<R, relationStruct>) {
            withRelations<true>([&](auto& filler) { filler.endRelation(); });
        }
    }
    template <class R, std::size_t I>
    void elementValue(const json::ValueRead& value) {
        if constexpr (std::is_same_v<R, entityStruct> && I == kConstraints) {
            withFiller([&](auto& filler) { filler.conditionElement(value.at); });
        } else if constexpr (std::is_same_v<R, parsedJSON> && I == kEntityList) {
            withFiller([&](auto& filler) { filler.entityElement(value.at); });
        } else if constexpr (std::is_same_v<R, relationStruct> && I == kRelationConstraints) {
            withRelations<true>([&](auto& filler) { filler.relationConditionElement(value.at); });
        } else if constexpr (std::is_same_v<R, parsedJSON> && I == kRelationList) {
            withRelations<false>([&](auto& filler) { filler.relationElement(value.at); });
        }
    }

    // Return.Relations where the relations are kept, beside the entities' list.
    template <class R, class M>
    json::PositionList* kept(const json::Field<R, M>& field) noexcept {
        if constexpr (std::is_same_v<R, returnStruct> && std::is_same_v<M, decltype(returnStruct::Relations)>) {
            if (field.member == &returnStruct::Relations) {
                return keepsRelations() ? &returnedRelations_ : nullptr;
            }
        }
        return ReturnIndex::kept(field);
    }

    // Keep the relations and Return.Relations in the walk to come (after bind).
    void keepRelations(bool keep) noexcept { keepsRelations_ = keep; }
    [[nodiscard]] bool keepsRelations() const noexcept { return keepsRelations_; }
    [[nodiscard]] const json::PositionList& returnedRelations() const noexcept { return returnedRelations_; }
    [[nodiscard]] std::size_t relationCount() const noexcept {
        return wide_ ? wideStore_.relationSlots.size() : narrowStore_.relationSlots.size();
    }

    // The entities, at their width: f(store) for the store in use.
    template <class F>
    decltype(auto) withStore(F f) const {  // NOLINT(modernize-use-nodiscard): f may return nothing
        if (wide_) [[unlikely]] {
            return f(wideStore_);
        }
        return f(narrowStore_);
    }
    [[nodiscard]] std::size_t size() const noexcept {
        return wide_ ? wideStore_.entitySlots.size() : narrowStore_.entitySlots.size();
    }
    [[nodiscard]] std::string_view document() const noexcept { return document_; }
    [[nodiscard]] std::size_t heldBytes() const noexcept { return narrowStore_.heldBytes() + wideStore_.heldBytes(); }

private:
    using Kept = KeptRelation<std::uint32_t>;  // the marks, at any width

    // f(filler) where the relations are kept (InOne: and one is being read).
    template <bool InOne, class F>
    void withRelations(F f) {
        withFiller([&](auto& filler) {
            if (InOne ? filler.inRelation() : keepsRelations_) {
                f(filler);
            }
        });
    }

    template <std::size_t I, class Filler>
    static void relationField(Filler& filler, const json::ValueRead& value) {
        if constexpr (I == json::indexOf<relationStruct>("Type")) {
            filler.template relationText<Kept::kType>(value);
        } else if constexpr (I == json::indexOf<relationStruct>("Direction")) {
            filler.template relationText<Kept::kDirection>(value);
        } else if constexpr (I == json::indexOf<relationStruct>("EntityFrom")) {
            filler.template relationNumber<Kept::kFrom>(value);
        } else if constexpr (I == json::indexOf<relationStruct>("EntityTo")) {
            filler.template relationNumber<Kept::kTo>(value);
        } else if constexpr (I == kRelationConstraints) {
            filler.endRelationConditionList();
        }
    }

    template <class F>
    [[gnu::always_inline]] void withFiller(F f) {
        if (wide_) [[unlikely]] {
            f(wideFiller_);
        } else {
            f(narrowFiller_);
        }
    }

    std::string_view document_;
    bool wide_ = false;
    bool keepsRelations_ = false;
    json::PositionList returnedRelations_;
    KeptStore<std::uint32_t> narrowStore_;
    KeptStore<std::uint64_t> wideStore_;
    ModelFiller<std::uint32_t> narrowFiller_;
    ModelFiller<std::uint64_t> wideFiller_;
};

}  // namespace aqlgen::aql
