// SPDX-License-Identifier: Apache-2.0
// The converter's road from bytes to text without a copy of the document:
// one pass (json/reader.hpp) validates the document and checks every value
// against the records, keeping only where each returned index stands in the
// bytes and, for each entity, a tape entry of a few bytes per condition that
// refers to its strings in the bytes. The generation then reads each entity
// it writes from its tape, decoding only the strings that need it, and each
// index from its number. Relations, and everything else the text does not
// use, are checked and not kept.
//
// The walk also vouches for each entity entry whose every condition is known
// to have a written form from the plain texts it read (tape::kVouched), so
// that the generation need not read those conditions a second time to rule
// out a refused value before it writes; the others are checked as before.
// For a small document the index may instead pass the walk's events on to
// a writer of the text (walk_writer.hpp), and then keeps no tape at all.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <type_traits>
#include <vector>

#include "aql/comparison.hpp"
#include "aql/records.hpp"
#include "aql/walk_writer.hpp"
#include "aql/written_forms.hpp"
#include "json/consumer.hpp"
#include "json/position_list.hpp"
#include "json/reader.hpp"
#include "json/tape.hpp"
#include "json/tape_filler.hpp"
#include "json/text_pool.hpp"
#include "support/status.hpp"

namespace aqlgen::aql {

// One condition as the walk sees it, enough to say whether its value has a
// written form: its DataType, MatchType and Value when each is a plain
// string (its text just as written; a missing or null one is empty, as the
// record leaves it).
class ConditionTexts {
public:
    static constexpr std::size_t kDataType = json::indexOf<constraintStruct>("DataType");
    static constexpr std::size_t kMatchType = json::indexOf<constraintStruct>("MatchType");
    static constexpr std::size_t kValue = json::indexOf<constraintStruct>("Value");

    void reset() noexcept { *this = ConditionTexts{}; }

    template <std::size_t I>
    void note(const json::ValueSeen& value) noexcept {
        constexpr unsigned bit = 1U << I;
        if ((named_ & bit) != 0) {
            unknown_ |= bit;  // named twice: which one holds is the filler's to say
        }
        named_ |= bit;
        if (value.kind != json::ValueSeen::Kind::String) {
            return;  // null leaves the text empty; anything else fails the document
        }
        if (!value.plain) {
            unknown_ |= bit;  // its text is known only once decoded
        }
        texts_[I] = value.body;
    }

    // Known to have a written form: the operator chosen from the texts does
    // not ask for a bare value, or the value is one.
    [[nodiscard]] bool hasWrittenForm() const noexcept {
        constexpr unsigned kTypes = (1U << kDataType) | (1U << kMatchType);
        if ((unknown_ & kTypes) != 0) {
            return false;
        }
        if (chooseComparison(texts_[kDataType], texts_[kMatchType]).form != ValueForm::Bare) {
            return true;
        }
        return (unknown_ & (1U << kValue)) == 0 && isBareValue(texts_[kValue]);
    }

private:
    std::string_view texts_[4];
    unsigned named_ = 0;
    unsigned unknown_ = 0;
};

class DocumentIndex : public json::BaseConsumer {
public:
    // The texts of a condition, which say whether its value has a written
    // form and are what a writer writes, and the entity's Type.
    template <class R, std::size_t I>
    static constexpr bool kSeesText = std::is_same_v<R, constraintStruct> ||
                                      (std::is_same_v<R, entityStruct> && I == WalkWriter::kType);

    // Writes the text as the walk goes, with writer (or stops: nullptr).
    void write(WalkWriter* writer) noexcept { writer_ = writer; }

    // Whether the walk vouches for entries at all: only worth its cost
    // where the conditions would otherwise be read twice.
    void vouch(bool on) noexcept { vouching_ = on; }
    [[nodiscard]] bool seesText() const noexcept { return vouching_ || writer_ != nullptr; }

    template <class R>
    void beginRecord(std::size_t brace) noexcept {
        if constexpr (std::is_same_v<R, constraintStruct>) {
            if (vouching_) {
                condition_.reset();
            }
            if (writer_ != nullptr) {
                writer_->beginCondition(brace);
            }
        } else if constexpr (std::is_same_v<R, entityStruct>) {
            if (writer_ != nullptr) {
                writer_->beginEntity();
            }
        }
    }
    template <class R, std::size_t I>
    void fieldValue(const json::ValueSeen& value) {
        if constexpr (std::is_same_v<R, constraintStruct>) {
            if (vouching_ && (I == ConditionTexts::kDataType || I == ConditionTexts::kMatchType ||
                              I == ConditionTexts::kValue)) {
                condition_.template note<I>(value);
            }
            if (writer_ != nullptr) {
                writer_->template conditionField<I>(value);
            }
        } else if constexpr (std::is_same_v<R, entityStruct>) {
            if (writer_ != nullptr) {
                writer_->entityField(I, value);
            }
        } else if constexpr (std::is_same_v<R, parsedJSON> && I == json::indexOf<parsedJSON>("Entities")) {
            if (writer_ != nullptr) {
                writer_->entityList();
            }
        }
    }
    template <class R>
    void endRecord() {
        if constexpr (std::is_same_v<R, constraintStruct>) {
            if (vouching_) {
                conditionHasForm_ = condition_.hasWrittenForm();
            }
            if (writer_ != nullptr) {
                writer_->endCondition();
            }
        } else if constexpr (std::is_same_v<R, entityStruct>) {
            if (writer_ != nullptr) {
                writer_->endEntity();
            }
        }
    }
    // Each element of an entity's conditions must be a condition known to
    // have a written form: a null element makes an empty condition, which
    // has none. Conditions of relations come outside entries, and each
    // entry starts afresh.
    template <class R, std::size_t I>
    void elementValue(const json::ValueSeen& /*value*/) noexcept {
        if constexpr (std::is_same_v<R, entityStruct> && I == WalkWriter::kConstraints) {
            vouched_ = vouched_ && conditionHasForm_;
            conditionHasForm_ = false;
            if (writer_ != nullptr) {
                writer_->conditionElement();
            }
        } else if constexpr (std::is_same_v<R, parsedJSON> && I == json::indexOf<parsedJSON>("Entities")) {
            if (writer_ != nullptr) {
                writer_->entityElement();
            }
        }
    }
    void beginEntry() noexcept {
        vouched_ = vouching_;
        conditionHasForm_ = false;
    }
    std::uint8_t endEntry() noexcept { return vouched_ ? json::tape::kVouched : 0; }

    // What the reader keeps: the top-level Entities and Return's Entities.
    template <class R, class M>
    json::PositionList* kept(const json::Field<R, M>& field) noexcept {
        if constexpr (std::is_same_v<R, parsedJSON> && std::is_same_v<M, decltype(parsedJSON::Entities)>) {
            return writer_ != nullptr ? nullptr : &entities_;  // a writer needs no tape
        } else if constexpr (std::is_same_v<R, returnStruct> && std::is_same_v<M, decltype(returnStruct::Entities)>) {
            return field.member == &returnStruct::Entities ? &returned_ : nullptr;
        } else {
            return nullptr;
        }
    }

    json::tape::Bytes& tape() noexcept { return tape_; }

    [[nodiscard]] const json::PositionList& entities() const noexcept { return entities_; }
    [[nodiscard]] const json::PositionList& returned() const noexcept { return returned_; }
    [[nodiscard]] const json::tape::Bytes& tape() const noexcept { return tape_; }

    // Empty, for another document; with keep false it also lets go of its memory.
    void reset(bool keep) noexcept {
        entities_.reset(keep);
        returned_.reset(keep);
        if (keep) {
            tape_.truncate(0);
        } else {
            tape_.release();
        }
    }

private:
    json::PositionList entities_{json::PositionList::Merge::Chain};
    json::PositionList returned_{json::PositionList::Merge::Replace};
    json::tape::Bytes tape_;
    ConditionTexts condition_;
    bool vouching_ = false;
    WalkWriter* writer_ = nullptr;
    bool conditionHasForm_ = false;  // the condition just read
    bool vouched_ = false;           // the entry being read
};

// Checks the whole document and indexes it into index; with vouch, each
// entity entry whose values all have written forms is marked so.
inline Status indexDocument(std::string_view jsonMsg, DocumentIndex& index, bool vouch) {
    index.vouch(vouch);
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
    // Where the index at position k stands: its number, or the null that made it.
    [[nodiscard]] std::size_t offset(std::size_t k) const noexcept {
        return static_cast<std::size_t>(positions_.offset(k));
    }
    std::int64_t operator[](std::size_t k) const noexcept {
        const char* first = document_.data() + positions_.offset(k);
        const char* last = document_.data() + document_.size();
        std::int64_t value = 0;
        if (*first != 'n') {
            (void)json::readInteger(first, last, value);  // the reader has checked it is an integer in range
        }
        return value;
    }

private:
    std::string_view document_;
    const json::PositionList& positions_;
};

// The conditions of one entity as the generation walks them: straight off
// the tape when the entity's entry is simple (one object, no field named
// twice), so that an entity of any number of conditions costs no memory per
// condition; else from the record its entries were replayed onto. Each
// condition read from the tape is valid until the iterator moves on.
class ConstraintList {
public:
    class iterator {
    public:
        using value_type = constraintView;
        using difference_type = std::ptrdiff_t;

        const constraintView& operator*() const noexcept { return list_->current(held_); }
        const constraintView* operator->() const noexcept { return &**this; }
        iterator& operator++() {
            if (held_ != nullptr) {
                ++held_;
            } else {
                done_ = !list_->advance(cursor_);
            }
            return *this;
        }
        bool operator==(const iterator& other) const noexcept {
            return done() == other.done() && (done() || held_ == other.held_);
        }

    private:
        friend class ConstraintList;
        [[nodiscard]] bool done() const noexcept { return held_ != nullptr ? held_ == list_->heldEnd_ : done_; }

        const ConstraintList* list_ = nullptr;
        const constraintView* held_ = nullptr;  // into the replayed record, or null on the tape
        json::tape::Cursor cursor_{};
        bool done_ = true;
    };

    explicit ConstraintList(std::string_view document) noexcept : filler_(document, pool_) {}
    // The document the tape refers to from now on.
    void bind(std::string_view document) noexcept { filler_.bind(document); }
    ConstraintList(const ConstraintList&) = delete;  // the filler refers to the pool beside it
    ConstraintList& operator=(const ConstraintList&) = delete;

    // On the tape: the list's elements follow the cursor (kEnd ends them).
    void onTape(const json::tape::Cursor& list) noexcept {
        held_ = heldEnd_ = nullptr;
        list_ = list;
        empty_ = list.peek() == json::tape::kEnd;
    }
    // None: an entity without the member, or with null.
    void none() noexcept {
        held_ = heldEnd_ = nullptr;
        empty_ = true;
    }
    void held(const std::vector<constraintView>& constraints) noexcept {
        held_ = constraints.data();
        heldEnd_ = held_ + constraints.size();
        empty_ = constraints.empty();
    }

    [[nodiscard]] bool empty() const noexcept { return empty_; }
    iterator begin() const {
        iterator it;
        it.list_ = this;
        if (held_ != nullptr) {
            it.held_ = held_;
            return it;
        }
        it.cursor_ = list_;
        it.done_ = empty_ || !advance(it.cursor_);
        return it;
    }
    iterator end() const noexcept {
        iterator it;
        it.list_ = this;
        it.held_ = heldEnd_;
        it.done_ = true;
        return it;
    }

private:
    // Reads the next element at the cursor into current_; false at the end.
    bool advance(json::tape::Cursor& cursor) const {
        const std::uint8_t code = cursor.next();
        if (code == json::tape::kEnd) {
            return false;
        }
        const auto at = static_cast<std::size_t>(cursor.readAt());  // code is kAt
        pool_.reset();
        current_ = {};
        filler_.fillAfterCode(cursor, cursor.next(), current_);
        json::noteOrigin(current_, at);
        return true;
    }
    const constraintView& current(const constraintView* held) const noexcept {
        return held != nullptr ? *held : current_;
    }

    // Scratch of the walk, which reading does not change.
    mutable json::TextPool pool_;
    mutable json::TapeFiller filler_;
    mutable constraintView current_;
    json::tape::Cursor list_{};
    const constraintView* held_ = nullptr;
    const constraintView* heldEnd_ = nullptr;
    bool empty_ = true;
};

// One entity as the generation reads it.
struct EntityRecord {
    json::LocatedText Type;  // where it came from is not kept
    ConstraintList Constraints;
};

// The entity list, read from the tape one entity at a time. The record and
// its decoded texts are reused, so the reference holds until the next call;
// so is the reader itself, from one document to the next (bind).
class IndexedEntities {
public:
    IndexedEntities(std::string_view document, const DocumentIndex& index) noexcept
        : positions_(&index.entities()),
          tape_(&index.tape()),
          filler_(document, pool_),
          record_{{}, ConstraintList(document)} {}
    IndexedEntities(const IndexedEntities&) = delete;  // the fillers refer to the pools beside them
    IndexedEntities& operator=(const IndexedEntities&) = delete;
    ~IndexedEntities() = default;

    // Reads the entities of another document and its index from now on.
    void bind(std::string_view document, const DocumentIndex& index) noexcept {
        positions_ = &index.entities();
        tape_ = &index.tape();
        filler_.bind(document);
        record_.Constraints.bind(document);
    }

    [[nodiscard]] std::size_t size() const noexcept { return positions_->size(); }

    // Whether every condition of entity i is known to have a written form
    // (its one entry simple and vouched for by the walk).
    [[nodiscard]] bool vouched(std::size_t i) const noexcept {
        constexpr std::uint8_t kBoth = json::tape::kSimple | json::tape::kVouched;
        std::size_t entry = 0;
        return objectsOf(i, entry) == 1 && ((*tape_)[entry] & kBoth) == kBoth;
    }

    EntityRecord& entity(std::size_t i) {
        pool_.reset();
        record_.Type = {};
        std::size_t entry = 0;
        const std::size_t objects = objectsOf(i, entry);
        json::tape::Cursor cursor(*tape_, entry);
        if (objects == 0) {
            record_.Constraints.none();
        } else if (objects == 1 && (cursor.beginEntry() & json::tape::kSimple) != 0) {
            readSimple(cursor);
        } else {
            replay(i);
        }
        return record_;
    }

private:
    // How many objects filled position i; entry is the last one's.
    std::size_t objectsOf(std::size_t i, std::size_t& entry) const noexcept {
        std::size_t objects = 0;
        positions_->forEachObject(i, [&](std::uint64_t offset) {
            ++objects;
            entry = static_cast<std::size_t>(offset);
        });
        return objects;
    }

    static constexpr std::uint8_t kType = json::indexOf<entityView>("Type");
    static constexpr std::uint8_t kConstraints = json::indexOf<entityView>("Constraints");

    // An entry that names each field at most once: the Type is read and the
    // conditions are left on the tape for the generation to walk.
    void readSimple(json::tape::Cursor& cursor) {
        record_.Constraints.none();
        (void)cursor.next();  // kRecord: an entry is made for objects only
        // Each field is named at most once, so the walk ends when both are seen.
        int seen = 0;
        for (std::uint8_t index = cursor.next(); index != json::tape::kEnd && seen < 2; index = cursor.next()) {
            const std::uint8_t code = cursor.next();
            ++seen;
            if (index == kType && code != json::tape::kNull) {
                record_.Type.text = filler_.text(cursor, code);
                record_.Type.plain = code == json::tape::kPlain;
            } else if (index == kConstraints && code == json::tape::kList) {
                record_.Constraints.onTape(cursor);
                if (seen < 2) {
                    cursor.skipAfter(code);
                }
            } else {
                cursor.skipAfter(code);
            }
        }
    }

    // Every object that filled the position, replayed in order onto a record.
    void replay(std::size_t i) {
        replayed_.Type = {};
        replayed_.Constraints.clear();
        positions_->forEachObject(
            i, [&](std::uint64_t entry) { filler_.fillEntry(*tape_, static_cast<std::size_t>(entry), replayed_); });
        record_.Type = replayed_.Type;
        record_.Constraints.held(replayed_.Constraints);
    }

    const json::PositionList* positions_;
    const json::tape::Bytes* tape_;
    json::TextPool pool_;
    json::TapeFiller filler_;
    entityView replayed_;
    EntityRecord record_;
};

}  // namespace aqlgen::aql
