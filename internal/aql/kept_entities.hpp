// SPDX-License-Identifier: Apache-2.0
// The storage of the entities filled while the reader walks a document
// (model_filler.hpp fills it, model_blocks.hpp reads it): a record per
// condition and per entity, each string held by where it stands in the
// document and how long its body is, never copied. A condition is kept in
// full (40 bytes at 32-bit places), or, in a large document, in 16 bytes
// where one object filled it and its strings stand close to its brace.
//
// A list holds each element by a slot: an even slot is four times the index
// of its record (plus 2 for a condition in full); an odd one is an empty
// record folded into the slot itself (its place, shifted up one), with
// nothing stored beside it, so that ten million `{}` cost four bytes each. A folded condition is one that no string has
// filled: every text empty and located at its place (the brace of the
// object that last filled it, or the null that made it); a folded entity
// has no Type and no conditions.
//
// A relation, where its queries are asked for, is a record of its own
// beside the entities, its conditions condition records in a run of slots
// of their own; a relation that holds nothing but its place is folded into
// its slot as an empty entity is.
//
// Offset is the width of every place, length and index: 32 bits for
// documents under 2 GiB (a folded place takes 31), 64 bits past that.
#pragma once

#include <cstddef>
#include <cstdint>

#include "aql/comparison.hpp"
#include "aql/refusal.hpp"
#include "aql/vocabulary.hpp"
#include "json/consumer.hpp"
#include "json/describe.hpp"
#include "support/growing_array.hpp"

namespace aqlgen::aql {

// What has filled one field: no member, a string, a null, or a value of
// another kind (which fails the document).
enum class FieldState : unsigned char { Absent, String, Null, Other };

// One text field as a gatherer of its own keeps it (the warnings' model,
// document_model.hpp): the string that set it last, else the last null (or
// value of another kind) that named it; its place and what stood there, in
// eight bytes.
class ConditionField {
public:
    [[nodiscard]] FieldState state() const noexcept { return static_cast<FieldState>(bits_ & 3); }
    // json::kNone while absent.
    [[nodiscard]] std::size_t at() const noexcept {
        return state() == FieldState::Absent ? json::kNone : static_cast<std::size_t>(bits_ >> 2);
    }

    void fill(const json::ValueRead& value) noexcept {
        if (value.kind == json::ValueRead::Kind::String) {
            set(value.at, FieldState::String);
        } else if (state() != FieldState::String) {
            set(value.at, value.kind == json::ValueRead::Kind::Null ? FieldState::Null : FieldState::Other);
        }
    }

private:
    void set(std::size_t at, FieldState state) noexcept {
        bits_ = (static_cast<std::uint64_t>(at) << 2) | static_cast<std::uint64_t>(state);
    }
    std::uint64_t bits_ = 0;  // offset << 2 | state
};

// A condition's fields by number, in the record's order.
struct ConditionFields {
    static constexpr std::size_t kAttribute = 0;
    static constexpr std::size_t kValue = 1;
    static constexpr std::size_t kDataType = 2;
    static constexpr std::size_t kMatchType = 3;
};

// A condition in full: every place and length at the store's width.
template <class Offset>
struct KeptCondition {
    Offset at[4];         // a String field: the opening quote of the string that set it
    Offset length[4];     // ... and its body's length
    Offset brace;         // the object that last filled it, or the null that made it
    std::uint8_t states;  // FieldState of field f in bits 2f and 2f + 1
    std::uint8_t plain;   // bit f: field f's body is its text as written
    Rule rule;            // chosen when its last object closed (comparison.hpp)
    bool writable;        // ... and whether it has a written form (refusal.hpp)

    [[nodiscard]] FieldState state(std::size_t f) const noexcept {
        return static_cast<FieldState>((states >> (2 * f)) & 3);
    }
    [[nodiscard]] bool isPlain(std::size_t f) const noexcept { return ((plain >> f) & 1) != 0; }
};

// The common condition in 16 bytes: one object filled it, and each of its
// strings stands within 255 bytes of its brace and is at most 255 long.
struct CompactCondition {
    std::uint32_t brace;
    std::uint8_t delta[4];   // a String field: its opening quote less the brace
    std::uint8_t length[4];  // its body's length
    std::uint8_t states;
    std::uint8_t plain;
    Rule rule;
    bool writable;
};

template <class Offset>
struct KeptEntity {
    Offset typeAt;      // the Type's string, where one set it
    Offset typeLength;  // its body's length
    Offset first;       // its conditions' slots: first, first + 1, ...
    Offset count;
    bool hasType;
    bool typePlain;
    bool writable;  // every condition has a written form
};

// A relation: each value by where it stands (a number is read again from
// its place), with marks for which of them a value set. A place no value
// set falls back: Type, EntityFrom and EntityTo to the relation's brace,
// Min and Max to the Depth's.
template <class Offset>
struct KeptRelation {
    enum Mark : std::uint16_t {
        kType = 1,
        kTypePlain = 2,
        kDirection = 4,  // a string set it
        kDirectionPlain = 8,
        kDirectionOther = 16,  // a value of another kind set it last
        kNumber = 32,          // kNumber << n: a number set numberAt[n]
    };
    enum Number : std::size_t { kFrom, kTo, kMin, kMax };  // EntityFrom, EntityTo, Depth's Min and Max
    Offset brace;                                          // the object that last filled it, or the null that made it
    Offset typeAt;
    Offset typeLength;
    Offset directionAt;  // 0 while no value set it
    Offset directionLength;
    Offset numberAt[4];  // by Number
    Offset depthAt;      // the opening brace of the Depth that last filled it, 0 for none
    Offset first;        // its conditions' slots: first, first + 1, ...
    Offset count;
    std::uint16_t marks;

    [[nodiscard]] bool has(unsigned mark) const noexcept { return (marks & mark) != 0; }
};

// A compact condition in full.
template <class Offset>
KeptCondition<Offset> fullCondition(const CompactCondition& small) noexcept {
    KeptCondition<Offset> full{};
    full.brace = small.brace;
    for (std::size_t f = 0; f < 4; ++f) {
        full.at[f] = static_cast<Offset>(small.brace) + small.delta[f];
        full.length[f] = small.length[f];
    }
    full.states = small.states;
    full.plain = small.plain;
    full.rule = small.rule;
    full.writable = small.writable;
    return full;
}

// A slot: an odd one is a folded record (its place, shifted up one); an
// even one is four times a record's index, plus 2 for a condition in full.
template <class Offset>
struct KeptStore {
    static constexpr Offset folded(std::size_t at) noexcept { return static_cast<Offset>(at) << 1 | 1; }
    static constexpr bool isFolded(Offset slot) noexcept { return (slot & 1) != 0; }
    static constexpr bool isCompact(Offset slot) noexcept { return (slot & 3) == 0; }
    static constexpr std::size_t placeOf(Offset slot) noexcept { return static_cast<std::size_t>(slot >> 1); }
    static constexpr std::size_t indexOf(Offset slot) noexcept { return static_cast<std::size_t>(slot >> 2); }
    static constexpr Offset recordSlot(std::size_t index) noexcept { return static_cast<Offset>(index) << 2; }
    static constexpr Offset fullSlot(std::size_t index) noexcept { return static_cast<Offset>(index) << 2 | 2; }
    // Conditions of this width may be compact: their places fit the brace's 32 bits.
    static constexpr bool kCompacts = sizeof(Offset) == sizeof(std::uint32_t);

    void clear() noexcept {
        entitySlots.truncate(0);
        entities.truncate(0);
        conditionSlots.truncate(0);
        conditions.truncate(0);
        compact.truncate(0);
        relationSlots.truncate(0);
        relations.truncate(0);
        relationConditionSlots.truncate(0);
    }
    [[nodiscard]] std::size_t heldBytes() const noexcept {
        return entitySlots.capacity() * sizeof(Offset) + entities.capacity() * sizeof(KeptEntity<Offset>) +
               conditionSlots.capacity() * sizeof(Offset) + conditions.capacity() * sizeof(KeptCondition<Offset>) +
               compact.capacity() * sizeof(CompactCondition) + relationSlots.capacity() * sizeof(Offset) +
               relations.capacity() * sizeof(KeptRelation<Offset>) + relationConditionSlots.capacity() * sizeof(Offset);
    }

    // Condition slot in full, whatever its form (folded: no string, at its place).
    [[nodiscard]] KeptCondition<Offset> condition(Offset slot) const noexcept {
        KeptCondition<Offset> full{};
        if (isFolded(slot)) {
            full.brace = static_cast<Offset>(placeOf(slot));
            full.rule = kEmptyRule;
            full.writable = kEmptyWritable;
            return full;
        }
        if (!isCompact(slot)) {
            return conditions[indexOf(slot)];
        }
        return fullCondition<Offset>(compact[indexOf(slot)]);
    }
    [[nodiscard]] bool writable(Offset slot) const noexcept {
        if (isFolded(slot)) {
            return kEmptyWritable;
        }
        return isCompact(slot) ? compact[indexOf(slot)].writable : conditions[indexOf(slot)].writable;
    }

    // What a condition no string filled gets.
    static inline const Rule kEmptyRule = chooseRule({}, {});
    static inline const bool kEmptyWritable =
        hasWrittenForm(comparisonOf(kEmptyRule), [] { return std::string_view(); });

    GrowingArray<Offset, true> entitySlots;  // the entity list
    GrowingArray<KeptEntity<Offset>, true> entities;
    GrowingArray<Offset, true> conditionSlots;  // every entity's conditions, each entity's in one run
    GrowingArray<KeptCondition<Offset>, true> conditions;
    GrowingArray<CompactCondition, true> compact;
    GrowingArray<Offset, true> relationSlots;  // the relation list, where kept
    GrowingArray<KeptRelation<Offset>, true> relations;
    GrowingArray<Offset, true> relationConditionSlots;  // each relation's conditions in one run
};

}  // namespace aqlgen::aql
