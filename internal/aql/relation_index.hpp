// SPDX-License-Identifier: Apache-2.0
// The relations of a document and Return.Relations, as decoding leaves
// them, with where each value came from: a consumer of the reader's walk
// (json/consumer.hpp) used only where relations' queries are asked for, so
// that the converter's own model (entity_model.hpp) keeps nothing of them
// and pays nothing for them. It follows the filling rules itself: members in
// document order, a later value over an earlier one, element i of a later
// list over position i, null as no change and as an emptied list. It reads
// documents that decoded without error; on any other its records mean
// nothing, but stay within their lists. A relation that holds nothing but
// its place (an empty object, a null) is kept as that place alone, in 8
// bytes, and made whole again when it is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "aql/records.hpp"
#include "json/consumer.hpp"
#include "json/describe.hpp"
#include "json/located_text.hpp"
#include "json/string_decoder.hpp"
#include "support/growing_array.hpp"

namespace aqlgen::aql {

// Each text is a json::OwnedLocatedText, with where it came from: the
// opening quote of the string that set it, else the opening brace of the
// object that last filled its record (or the null that made the record).

// An integer with where it came from: its number, else as for a text.
struct LocatedInteger {
    std::int64_t value = 0;
    std::size_t at = 0;
    bool fromNumber = false;
};

struct LocatedCondition {
    json::OwnedLocatedText Attribute;
    json::OwnedLocatedText Value;
    json::OwnedLocatedText DataType;
    json::OwnedLocatedText MatchType;
};

struct LocatedRelation {
    json::OwnedLocatedText Type;
    json::OwnedLocatedText Direction;  // its text, where a string set it
    bool directionOther = false;       // a value of another kind set it last, at Direction.at
    LocatedInteger EntityFrom;
    LocatedInteger EntityTo;
    LocatedInteger Min;
    LocatedInteger Max;
    std::size_t depthAt = 0;  // the opening brace of the Depth that last filled it
    std::vector<LocatedCondition> Constraints;
};

class RelationIndex : public json::BaseConsumer {
    using Kind = json::ValueRead::Kind;

public:
    static constexpr bool kSeesValues = true;

    // keep: whether the relations are kept at all; a read that does not
    // write their queries passes them by at the cost of one test a relation.
    explicit RelationIndex(bool keep = true) noexcept : keep_(keep) {}

    [[nodiscard]] bool keeps() const noexcept { return keep_; }
    [[nodiscard]] std::size_t count() const noexcept { return slots_.size(); }
    // Relation i; valid until the next call.
    [[nodiscard]] const LocatedRelation& relation(std::size_t i) const {
        const std::uint64_t slot = slots_[i];
        if ((slot & 1) == 0) {
            return kept_[static_cast<std::size_t>(slot >> 1)];
        }
        folded_ = LocatedRelation{};
        originAt(folded_, static_cast<std::size_t>(slot >> 1));
        return folded_;
    }
    [[nodiscard]] const std::vector<LocatedInteger>& returned() const noexcept { return returned_; }

    template <class R>
    void beginRecord(std::size_t brace) {
        if constexpr (std::is_same_v<R, relationStruct>) {
            if (!keep_) {
                return;  // relation_ stays empty, and every later event of it finds nothing to fill
            }
            if (relationPosition_ == slots_.size()) {
                slots_.push_back(folded(brace));
            }
            relation_ = &open(relationPosition_);
            originAt(*relation_, brace);
        } else if constexpr (std::is_same_v<R, searchDepthStruct>) {
            if (relation_ != nullptr) {
                relation_->depthAt = brace;
                origin(relation_->Min, brace);
                origin(relation_->Max, brace);
            }
        } else if constexpr (std::is_same_v<R, constraintStruct>) {
            if (relation_ != nullptr) {
                std::vector<LocatedCondition>& list = relation_->Constraints;
                if (conditionPosition_ == list.size()) {
                    list.emplace_back();
                }
                condition_ = &list[conditionPosition_];
                originAt(*condition_, brace);
            }
        }
    }

    template <class R>
    void endRecord() noexcept {
        if constexpr (std::is_same_v<R, relationStruct>) {
            if (relation_ != nullptr) {
                fold(relationPosition_);
            }
            relation_ = nullptr;
        } else if constexpr (std::is_same_v<R, constraintStruct>) {
            condition_ = nullptr;
        }
    }

    template <class R, std::size_t I>
    void fieldValue(const json::ValueRead& value) {
        if constexpr (std::is_same_v<R, parsedJSON> && I == json::indexOf<parsedJSON>("Relations")) {
            if (value.kind == Kind::List) {
                slots_.truncate(relationPosition_);
            } else if (value.kind == Kind::Null) {
                slots_.truncate(0);
            }
            relationPosition_ = 0;
        } else if constexpr (std::is_same_v<R, returnStruct> && I == json::indexOf<returnStruct>("Relations")) {
            endList(returned_, returnPosition_, value);
        } else if constexpr (std::is_same_v<R, relationStruct>) {
            if (relation_ == nullptr) {
                return;
            }
            if constexpr (I == json::indexOf<relationStruct>("Type")) {
                text(relation_->Type, value);
            } else if constexpr (I == json::indexOf<relationStruct>("EntityFrom")) {
                integer(relation_->EntityFrom, value);
            } else if constexpr (I == json::indexOf<relationStruct>("EntityTo")) {
                integer(relation_->EntityTo, value);
            } else if constexpr (I == json::indexOf<relationStruct>("Constraints")) {
                endList(relation_->Constraints, conditionPosition_, value);
            } else if constexpr (I == json::indexOf<relationStruct>("Direction")) {
                if (value.kind == Kind::Mismatch) {
                    relation_->Direction.text.clear();
                    relation_->Direction.at = value.at;
                    relation_->Direction.fromString = false;
                    relation_->directionOther = true;
                } else if (value.kind == Kind::String) {
                    text(relation_->Direction, value);
                    relation_->directionOther = false;
                }
            }
        } else if constexpr (std::is_same_v<R, searchDepthStruct>) {
            if (relation_ != nullptr) {
                integer(I == json::indexOf<searchDepthStruct>("Min") ? relation_->Min : relation_->Max, value);
            }
        } else if constexpr (std::is_same_v<R, constraintStruct>) {
            if (condition_ == nullptr) {
                return;
            }
            if constexpr (I == json::indexOf<constraintStruct>("Attribute")) {
                text(condition_->Attribute, value);
            } else if constexpr (I == json::indexOf<constraintStruct>("Value")) {
                text(condition_->Value, value);
            } else if constexpr (I == json::indexOf<constraintStruct>("DataType")) {
                text(condition_->DataType, value);
            } else {
                text(condition_->MatchType, value);
            }
        }
    }

    // A null element makes a record of zero values at a new position, and
    // changes nothing at one already filled. (So does an element of another
    // kind, of a document that fails: every position counted has its record.)
    template <class R, std::size_t I>
    void elementValue(const json::ValueRead& value) {
        if (!keep_) {
            return;
        }
        if constexpr (std::is_same_v<R, parsedJSON> && I == json::indexOf<parsedJSON>("Relations")) {
            if (value.kind != Kind::Record && relationPosition_ == slots_.size()) {
                slots_.push_back(folded(value.at));
            }
            ++relationPosition_;
        } else if constexpr (std::is_same_v<R, relationStruct>) {
            if (relation_ != nullptr) {
                if (value.kind != Kind::Record && conditionPosition_ == relation_->Constraints.size()) {
                    originAt(relation_->Constraints.emplace_back(), value.at);
                }
                ++conditionPosition_;
            }
        } else if constexpr (std::is_same_v<R, returnStruct> && I == json::indexOf<returnStruct>("Relations")) {
            if (returnPosition_ == returned_.size()) {
                returned_.push_back({0, value.at, false});
            }
            integer(returned_[returnPosition_], value);
            ++returnPosition_;
        }
    }

private:
    // The list as its array left it (its length), or emptied by a null; the
    // next array of the field counts its elements from 0 again. (Counting is
    // ended here, not begun where an array begins, so that it holds on
    // documents that fail too, where the reader keeps nothing after a value of
    // the wrong kind.)
    template <class E>
    static void endList(std::vector<E>& list, std::size_t& position, const json::ValueRead& value) {
        if (value.kind == Kind::List) {
            list.resize(position);
        } else if (value.kind == Kind::Null) {
            list.clear();
        }
        position = 0;
    }

    static void text(json::OwnedLocatedText& target, const json::ValueRead& value) {
        if (value.kind != Kind::String) {
            return;  // null: no change
        }
        if (value.plain) {
            target.text.assign(value.body);
        } else {
            (void)json::stringText(value.body, false, target.text);
        }
        target.at = value.at;
        target.fromString = true;
    }

    static void integer(LocatedInteger& target, const json::ValueRead& value) noexcept {
        if (value.kind == Kind::Integer) {
            target = {value.integer, value.at, true};
        }
    }

    static void origin(json::OwnedLocatedText& text, std::size_t at) noexcept {
        if (!text.fromString) {
            text.at = at;
        }
    }
    static void origin(LocatedInteger& integer, std::size_t at) noexcept {
        if (!integer.fromNumber) {
            integer.at = at;
        }
    }
    static void originAt(LocatedRelation& relation, std::size_t at) noexcept {
        origin(relation.Type, at);
        origin(relation.EntityFrom, at);
        origin(relation.EntityTo, at);
    }
    static void originAt(LocatedCondition& condition, std::size_t at) noexcept {
        origin(condition.Attribute, at);
        origin(condition.Value, at);
        origin(condition.DataType, at);
        origin(condition.MatchType, at);
    }

    static std::uint64_t folded(std::size_t at) noexcept { return (static_cast<std::uint64_t>(at) << 1) | 1; }

    // Relation i kept whole, to be filled.
    LocatedRelation& open(std::size_t i) {
        const std::uint64_t slot = slots_[i];
        if ((slot & 1) == 0) {
            return kept_[static_cast<std::size_t>(slot >> 1)];
        }
        slots_[i] = static_cast<std::uint64_t>(kept_.size()) << 1;
        LocatedRelation& relation = kept_.emplace_back();
        originAt(relation, static_cast<std::size_t>(slot >> 1));
        return relation;
    }

    // Relation i folded again into its place if it is the last kept and
    // holds nothing else: as a relation made of its place alone would be.
    void fold(std::size_t i) {
        const std::uint64_t slot = slots_[i];
        if ((slot & 1) != 0 || (slot >> 1) + 1 != kept_.size()) {
            return;
        }
        const LocatedRelation& r = kept_.back();
        const auto untouched = [](const LocatedInteger& n) { return !n.fromNumber && n.value == 0; };
        const std::size_t at = r.Type.at;
        if (!r.Type.fromString && r.Type.text.empty() && !r.Direction.fromString && r.Direction.text.empty() &&
            r.Direction.at == 0 && !r.directionOther && untouched(r.EntityFrom) && r.EntityFrom.at == at &&
            untouched(r.EntityTo) && r.EntityTo.at == at && untouched(r.Min) && r.Min.at == 0 && untouched(r.Max) &&
            r.Max.at == 0 && r.depthAt == 0 && r.Constraints.empty()) {
            kept_.pop_back();
            slots_[i] = folded(at);
        }
    }

    GrowingArray<std::uint64_t, true> slots_;  // a relation's place << 1 | 1 when folded, else its index in kept_ << 1
    std::vector<LocatedRelation> kept_;
    mutable LocatedRelation folded_;  // a folded relation made whole
    std::vector<LocatedInteger> returned_;
    LocatedRelation* relation_ = nullptr;
    LocatedCondition* condition_ = nullptr;
    std::size_t relationPosition_ = 0;
    std::size_t conditionPosition_ = 0;
    std::size_t returnPosition_ = 0;
    bool keep_ = true;
};

}  // namespace aqlgen::aql
