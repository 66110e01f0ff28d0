// SPDX-License-Identifier: Apache-2.0
// The converter's road from bytes to text without a copy of the document:
// one pass (json/reader.hpp) validates the document and checks every value
// against the records, keeping only where each returned index stands in the
// bytes and, for each entity, a tape entry of a few bytes per condition that
// refers to its strings in the bytes. The generation then reads each entity
// it writes from its tape (indexed_entities.hpp), decoding only the strings
// that need it, and each index from its number. Relations, and everything
// else the text does not use, are checked and not kept.
//
// The walk also vouches for each entity entry whose every condition is known
// to have a written form from the plain texts it read (tape::kVouched), so
// that the generation need not read those conditions a second time to rule
// out a refused value before it writes; the others are checked as before.
// For a small document the index may instead pass the walk's events on to
// a writer of the text (walk_writer.hpp), and then keeps no tape at all.
#pragma once

#include <cstddef>
#include <cstdint>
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
    static constexpr std::size_t kEntityList = json::indexOf<parsedJSON>("Entities");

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
            if (vouching_ &&
                (I == ConditionTexts::kDataType || I == ConditionTexts::kMatchType || I == ConditionTexts::kValue)) {
                condition_.template note<I>(value);
            }
            if (writer_ != nullptr) {
                writer_->template conditionField<I>(value);
            }
        } else if constexpr (std::is_same_v<R, entityStruct>) {
            if (writer_ != nullptr) {
                writer_->entityField(I, value);
            }
        } else if constexpr (std::is_same_v<R, parsedJSON> && I == kEntityList) {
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
        } else if constexpr (std::is_same_v<R, parsedJSON> && I == kEntityList) {
            if (writer_ != nullptr) {
                writer_->entityElement();
            }
        }
    }
    void beginEntry() noexcept {
        vouched_ = vouching_;
        conditionHasForm_ = false;
    }
    [[nodiscard]] std::uint8_t endEntry() const noexcept { return vouched_ ? json::tape::kVouched : 0; }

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

}  // namespace aqlgen::aql
