// SPDX-License-Identifier: Apache-2.0
// The filler of the entity model at one width of places (entity_model.hpp
// tells it the walk's events; kept_entities.hpp holds what it fills): every
// repeat rule of the decoding applied once, as the bytes arrive, and each
// condition's operator and verdict decided when its object closes; the
// relations too, where their queries are asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "aql/comparison.hpp"
#include "aql/kept_entities.hpp"
#include "aql/records.hpp"
#include "aql/refusal.hpp"
#include "json/consumer.hpp"
#include "json/string_decoder.hpp"

namespace aqlgen::aql {

static_assert(ConditionFields::kAttribute == json::indexOf<constraintStruct>("Attribute") &&
              ConditionFields::kValue == json::indexOf<constraintStruct>("Value") &&
              ConditionFields::kDataType == json::indexOf<constraintStruct>("DataType") &&
              ConditionFields::kMatchType == json::indexOf<constraintStruct>("MatchType"));

// A string field's text as the record holds it: a view of its body, or its
// body decoded into scratch.
template <class Offset>
[[gnu::always_inline]] inline std::string_view keptText(std::string_view document,
                                                        const KeptCondition<Offset>& condition, std::size_t f,
                                                        std::string& scratch) {
    if (condition.state(f) != FieldState::String) {
        return {};
    }
    const std::string_view body(document.data() + condition.at[f] + 1, static_cast<std::size_t>(condition.length[f]));
    return condition.isPlain(f) ? body : json::stringText(body, false, scratch);
}

// The filler, at one width of places.
template <class Offset>
class ModelFiller {
public:
    using Store = KeptStore<Offset>;

    // compact: conditions that fit are kept in 16 bytes rather than in
    // full, which costs a few instructions a condition.
    void bind(std::string_view document, Store& store, bool compact) noexcept {
        document_ = document;
        compacts_ = compact;
        store_ = &store;
        store.clear();
        entityFilled_ = 0;
        inEntity_ = false;
        sawEntity_ = false;
        inRelation_ = false;
        sawRelation_ = false;
        relationFilled_ = 0;
    }

    void beginEntity(std::size_t brace) {
        Store& s = *store_;
        if (entityFilled_ == s.entitySlots.size()) {
            s.entitySlots.push_back(Store::folded(brace));
        }
        entity_ = entityFilled_;
        const Offset slot = s.entitySlots[entity_];
        entityRecord_ = Store::isFolded(slot) ? json::kNone : Store::indexOf(slot);
        inEntity_ = true;
        sawEntity_ = true;
        conditionFilled_ = 0;
        listWritable_ = true;
        sawCondition_ = false;
    }
    void entityType(const json::ValueRead& value) {
        if (value.kind != json::ValueRead::Kind::String) {
            return;  // a null leaves the Type; another kind fails the document
        }
        KeptEntity<Offset>& entity = entityRecord();
        entity.typeAt = static_cast<Offset>(value.at);
        entity.typeLength = static_cast<Offset>(value.body.size());
        entity.hasType = true;
        entity.typePlain = value.plain;
    }
    // The entity's list of conditions has closed (or was null, or of another
    // kind): it holds what that list filled.
    void endConditionList() {
        const Offset slot = store_->entitySlots[entity_];
        if (conditionFilled_ != 0 || !Store::isFolded(slot)) {
            KeptEntity<Offset>& entity = entityRecord();
            endRun(store_->conditionSlots, entity);
            entity.writable = listWritable_;
        }
        conditionFilled_ = 0;
        listWritable_ = true;
    }
    void endEntity() noexcept { inEntity_ = false; }
    // An element of the entity list has been read: an object, or a null at at.
    void entityElement(std::size_t at) { topListElement(store_->entitySlots, entityFilled_, sawEntity_, at); }
    // The entity list has closed (or was null): it holds what it filled.
    void endEntityList() noexcept { endTopList(store_->entitySlots, entityFilled_); }

    [[nodiscard]] bool inEntity() const noexcept { return inEntity_; }

    // A condition's object opens: it is filled into a record of the
    // filler's own (the one it fills over, where there is one), and stored
    // when it closes: folded if no string filled it, compact where the
    // store keeps compact ones and it fits one, else in full.
    void beginCondition(std::size_t brace) { openCondition(conditionSlot(Store::folded(brace)), brace); }
    // The same for a relation's condition.
    void beginRelationCondition(std::size_t brace) {
        openCondition(slotIn(store_->relationConditionSlots, store_->relations[relation_], Store::folded(brace)),
                      brace);
    }
    [[gnu::always_inline]] void openCondition(const Offset slot, std::size_t brace) {
        sawCondition_ = true;
        fits_ = Store::isFolded(slot);  // one filled over keeps an earlier object's strings, before its brace
        if (fits_) {
            current_.states = 0;
            current_.plain = 0;
            if (compacts_) {
                for (std::size_t f = 0; f < 4; ++f) {
                    current_.at[f] = static_cast<Offset>(brace);  // a field no string sets: at the brace, 0 long
                    current_.length[f] = 0;
                }
            }
        } else {
            current_ = store_->condition(slot);
        }
        current_.brace = static_cast<Offset>(brace);
    }
    template <std::size_t I>
    [[gnu::always_inline]] void conditionField(const json::ValueRead& value) {
        constexpr unsigned kStateBits = 3U << (2 * I);
        constexpr unsigned kString = static_cast<unsigned>(FieldState::String) << (2 * I);
        if (value.kind == json::ValueRead::Kind::String) {
            current_.at[I] = static_cast<Offset>(value.at);
            current_.length[I] = static_cast<Offset>(value.body.size());
            current_.states = static_cast<std::uint8_t>((current_.states & ~kStateBits) | kString);
            current_.plain =
                static_cast<std::uint8_t>((current_.plain & ~(1U << I)) | (static_cast<unsigned>(value.plain) << I));
        } else if (current_.state(I) != FieldState::String) {
            const FieldState state = value.kind == json::ValueRead::Kind::Null ? FieldState::Null : FieldState::Other;
            current_.states =
                static_cast<std::uint8_t>((current_.states & ~kStateBits) | (static_cast<unsigned>(state) << (2 * I)));
        }
    }
    // The condition's object has closed: its rule and verdict, and the
    // record stored.
    void endCondition() { storeCondition(store_->conditionSlots[slotAt_]); }
    void endRelationCondition() { storeCondition(store_->relationConditionSlots[slotAt_]); }
    [[gnu::always_inline]] void storeCondition(Offset& slot) {
        Store& s = *store_;
        constexpr std::uint8_t kStrings = 0x55;  // the low bit of each field's state: String (or Other)
        if (Store::isFolded(slot) && (current_.states & kStrings) == 0) {
            slot = Store::folded(static_cast<std::size_t>(current_.brace));
            conditionWritable_ = Store::kEmptyWritable;
            return;
        }
        current_.rule = chooseRule(keptText(document_, current_, ConditionFields::kDataType, scratch_[0]),
                                   keptText(document_, current_, ConditionFields::kMatchType, scratch_[1]));
        current_.writable = hasWrittenForm(comparisonOf(current_.rule), [&] {
            return keptText(document_, current_, ConditionFields::kValue, scratch_[2]);
        });
        conditionWritable_ = current_.writable;
        if (!Store::isFolded(slot) && !Store::isCompact(slot)) {
            s.conditions[Store::indexOf(slot)] = current_;  // in full once, in full from then on
            return;
        }
        if constexpr (Store::kCompacts) {
            CompactCondition small;
            if (compacts_ && compacted(small)) {  // then the slot was folded
                slot = Store::recordSlot(s.compact.size());
                s.compact.push_back(small);
                return;
            }
        }
        slot = Store::fullSlot(s.conditions.size());  // a compact one filled over moves to one in full
        s.conditions.push_back(current_);
    }
    // The condition being read in 16 bytes, if it fits them.
    [[nodiscard]] bool compacted(CompactCondition& small) const noexcept {
        const auto brace = static_cast<std::uint32_t>(current_.brace);
        std::uint32_t wide = 0;  // any bit past the eighth: some place or length does not fit
        for (std::size_t f = 0; f < 4; ++f) {
            const std::uint32_t delta = static_cast<std::uint32_t>(current_.at[f]) - brace;
            const auto length = static_cast<std::uint32_t>(current_.length[f]);
            wide |= delta | length;
            small.delta[f] = static_cast<std::uint8_t>(delta);
            small.length[f] = static_cast<std::uint8_t>(length);
        }
        small.brace = brace;
        small.states = current_.states;
        small.plain = current_.plain;
        small.rule = current_.rule;
        small.writable = current_.writable;
        return fits_ && wide <= 0xFF;
    }
    // An element of the entity's conditions has been read: an object, or a
    // null at at.
    void conditionElement(std::size_t at) {
        bool writable = conditionWritable_;
        if (!sawCondition_) {
            const std::size_t count = entityRecord().count;
            if (conditionFilled_ < count) {
                const Offset slot =
                    store_->conditionSlots[static_cast<std::size_t>(entityRecord().first) + conditionFilled_];
                writable = store_->writable(slot);
            } else {
                (void)conditionSlot(Store::folded(at));
                writable = Store::kEmptyWritable;
            }
        }
        listWritable_ = listWritable_ && writable;
        sawCondition_ = false;
        ++conditionFilled_;
    }

    // The relations, told only where they are kept: every relation's object
    // is filled into a record, folded again when it closes if it holds
    // nothing but its place.
    [[nodiscard]] bool inRelation() const noexcept { return inRelation_; }

    void beginRelation(std::size_t brace) {
        Store& s = *store_;
        if (relationFilled_ == s.relationSlots.size()) {
            s.relationSlots.push_back(Store::folded(brace));
        }
        const Offset slot = s.relationSlots[relationFilled_];
        if (Store::isFolded(slot)) {
            relation_ = s.relations.size();
            s.relations.push_back(KeptRelation<Offset>{});
            s.relations[relation_].first = static_cast<Offset>(s.relationConditionSlots.size());
            s.relationSlots[relationFilled_] = Store::recordSlot(relation_);
        } else {
            relation_ = Store::indexOf(slot);
        }
        s.relations[relation_].brace = static_cast<Offset>(brace);
        inRelation_ = true;
        sawRelation_ = true;
        conditionFilled_ = 0;
        sawCondition_ = false;
    }
    void endRelation() {
        inRelation_ = false;
        Store& s = *store_;
        const KeptRelation<Offset>& r = s.relations[relation_];
        if (relation_ + 1 == s.relations.size() && r.marks == 0 && r.count == 0 && r.depthAt == 0) {
            s.relationSlots[relationFilled_] = Store::folded(static_cast<std::size_t>(r.brace));
            s.relations.truncate(relation_);
        }
    }
    // Type (kDirection: Direction) of the relation being read.
    template <std::uint16_t Mark>
    void relationText(const json::ValueRead& value) {
        using R = KeptRelation<Offset>;
        constexpr bool kType = Mark == R::kType;
        const bool string = value.kind == json::ValueRead::Kind::String;
        if (!string && (kType || value.kind != json::ValueRead::Kind::Mismatch)) {
            return;  // a null leaves it; another kind fails the document, and marks a Direction
        }
        R& r = store_->relations[relation_];
        (kType ? r.typeAt : r.directionAt) = static_cast<Offset>(value.at);
        (kType ? r.typeLength : r.directionLength) = static_cast<Offset>(value.body.size());
        constexpr unsigned kPlain = kType ? R::kTypePlain : R::kDirectionPlain;
        constexpr unsigned kOther = R::kDirectionOther;
        constexpr unsigned kOwn = Mark | kPlain | (kType ? 0U : kOther);
        const unsigned set = string ? Mark | (value.plain ? kPlain : 0U) : kOther;
        r.marks = static_cast<std::uint16_t>((r.marks & ~kOwn) | set);
    }
    // EntityFrom, EntityTo, Min or Max (KeptRelation::Number N) of the relation being read.
    template <std::size_t N>
    void relationNumber(const json::ValueRead& value) {
        if (value.kind == json::ValueRead::Kind::Integer) {  // a null leaves it; another kind fails the document
            KeptRelation<Offset>& r = store_->relations[relation_];
            r.numberAt[N] = static_cast<Offset>(value.at);
            r.marks = static_cast<std::uint16_t>(r.marks | (KeptRelation<Offset>::kNumber << N));
        }
    }
    void beginDepth(std::size_t brace) noexcept { store_->relations[relation_].depthAt = static_cast<Offset>(brace); }
    // The relation's list of conditions has closed (or was null).
    void endRelationConditionList() { endRun(store_->relationConditionSlots, store_->relations[relation_]); }
    // An element of the relation's conditions: an object, or a null at at.
    void relationConditionElement(std::size_t at) {
        if (!sawCondition_ && conditionFilled_ >= store_->relations[relation_].count) {
            (void)slotIn(store_->relationConditionSlots, store_->relations[relation_], Store::folded(at));
        }
        sawCondition_ = false;
        ++conditionFilled_;
    }
    // An element of the relation list: an object, or a null at at.
    void relationElement(std::size_t at) { topListElement(store_->relationSlots, relationFilled_, sawRelation_, at); }
    // The relation list has closed (or was null): it holds what it filled.
    void endRelationList() noexcept { endTopList(store_->relationSlots, relationFilled_); }

private:
    // Owner's list of conditions has closed: it holds what that list filled,
    // and the next list counts from 0.
    template <class Owner>
    void endRun(GrowingArray<Offset, true>& slots, Owner& owner) noexcept {
        if (static_cast<std::size_t>(owner.first) + owner.count == slots.size()) {
            slots.truncate(static_cast<std::size_t>(owner.first) + conditionFilled_);
        }
        owner.count = static_cast<Offset>(conditionFilled_);
        conditionFilled_ = 0;
    }

    // The entity being filled as a record of its own, made if it was folded.
    [[gnu::always_inline]] KeptEntity<Offset>& entityRecord() {
        Store& s = *store_;
        if (entityRecord_ == json::kNone) [[unlikely]] {
            makeEntityRecord();
        }
        return s.entities[entityRecord_];
    }
    [[gnu::noinline]] void makeEntityRecord() {
        Store& s = *store_;
        entityRecord_ = s.entities.size();
        s.entities.push_back(
            KeptEntity<Offset>{0, 0, static_cast<Offset>(s.conditionSlots.size()), 0, false, false, true});
        s.entitySlots[entity_] = Store::recordSlot(entityRecord_);
    }

    // The slot of the condition at the list's next position: its own where
    // it stands already, else a new one (made as fresh). Owner: the entity
    // or relation, its run of slots in slots.
    [[gnu::always_inline]] Offset& conditionSlot(Offset fresh) {
        return slotIn(store_->conditionSlots, entityRecord(), fresh);
    }
    template <class Owner>
    [[gnu::always_inline]] Offset& slotIn(GrowingArray<Offset, true>& slots, Owner& owner, Offset fresh) {
        slotAt_ = static_cast<std::size_t>(owner.first) + conditionFilled_;
        if (conditionFilled_ < owner.count) {
            return slots[slotAt_];
        }
        if (slotAt_ != slots.size()) [[unlikely]] {
            moveRunToEnd(slots, owner);
        }
        slots.push_back(fresh);
        owner.count = static_cast<Offset>(conditionFilled_ + 1);
        return slots[slotAt_];
    }
    // The run of slots grows past what follows it: it moves to the end
    // first (its length is the later list's, so what moves is bounded by
    // what the document gives again).
    template <class Owner>
    [[gnu::noinline]] void moveRunToEnd(GrowingArray<Offset, true>& slots, Owner& owner) {
        const auto first = static_cast<std::size_t>(owner.first);
        const std::size_t moved = slots.size();
        for (std::size_t k = 0; k < owner.count; ++k) {
            slots.push_back(slots[first + k]);
        }
        owner.first = static_cast<Offset>(moved);
        slotAt_ = moved + conditionFilled_;
    }

    // An element of the entity list or the relation list: one that no
    // object filled (a null), past what the list holds, is an empty record
    // at the null's place.
    template <class Slots>
    static void topListElement(Slots& slots, std::size_t& filled, bool& sawObject, std::size_t at) {
        if (!sawObject && filled == slots.size()) {
            slots.push_back(Store::folded(at));
        }
        sawObject = false;
        ++filled;
    }
    // Such a list has closed (or was null): it holds what it filled.
    template <class Slots>
    static void endTopList(Slots& slots, std::size_t& filled) noexcept {
        slots.truncate(filled);
        filled = 0;
    }

    std::string_view document_;
    Store* store_ = nullptr;
    std::size_t entityFilled_ = 0;  // positions the entity list being read has filled
    std::size_t entity_ = 0;        // the entity being read
    std::size_t entityRecord_ = 0;  // ... and its record, or json::kNone while it has none
    bool inEntity_ = false;
    bool sawEntity_ = false;           // an object since the list's last element
    std::size_t conditionFilled_ = 0;  // positions its list of conditions has filled
    bool listWritable_ = true;         // each of them has a written form
    bool sawCondition_ = false;        // an object since the list's last element
    std::size_t slotAt_ = 0;           // the condition being read
    bool conditionWritable_ = false;   // the condition just read
    KeptCondition<Offset> current_{};  // the condition being read
    bool fits_ = false;                // ... one object fills it
    bool compacts_ = false;            // the store keeps compact conditions
    std::string scratch_[3];           // its texts decoded, where they must be
    bool inRelation_ = false;
    bool sawRelation_ = false;        // an object since the relation list's last element
    std::size_t relationFilled_ = 0;  // positions the relation list being read has filled
    std::size_t relation_ = 0;        // the relation being read: its record
};

}  // namespace aqlgen::aql
