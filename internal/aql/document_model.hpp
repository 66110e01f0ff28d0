// SPDX-License-Identifier: Apache-2.0
// The warnings' model of a document: what decoding leaves of its entities,
// relations and return list, gathered from the reader's events by place
// alone (offsets into the text, a few bytes per condition; texts are decoded
// only when judged): a later string replaces an earlier one, a null leaves a
// field as it is and empties a list, a record named again is filled over,
// and a list given again fills over itself element by element (a later
// object over the one at its position, a null element leaving it) and takes
// that array's length. The warnings judge a document through it, so they
// judge what the converter reads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "aql/condition_warnings.hpp"
#include "aql/kept_entities.hpp"
#include "json/consumer.hpp"
#include "json/string_decoder.hpp"
#include "support/growing_array.hpp"

namespace aqlgen::aql::model {

struct Condition {
    std::size_t brace = 0;                   // its last object's opening brace, or the null that made its position
    std::array<ConditionField, 4> fields{};  // Attribute, Value, DataType, MatchType: the record's field order
    bool quiet = false;                      // read whole in one object and surely quiet (surelyQuiet): not judged
};

// What a list holds: an array that grows by remapping its pages (a list
// of a million entities is not copied as it grows), read as a range.
template <class T>
class Items : public GrowingArray<T> {
public:
    [[nodiscard]] bool empty() const noexcept { return this->size() == 0; }
    [[nodiscard]] const T* begin() const noexcept { return this->data(); }
    [[nodiscard]] const T* end() const noexcept { return this->data() + this->size(); }

    // The list field's value, once read, after counted elements: an array
    // sets the length, a null empties the list, a value of another kind
    // leaves it.
    void ended(const json::ValueRead& value, std::size_t counted) noexcept {
        if (value.kind == json::ValueRead::Kind::List) {
            this->truncate(counted);
        } else if (value.kind == json::ValueRead::Kind::Null) {
            this->truncate(0);
        }
    }
};

// The records of a list of entities or relations, each position a slot:
// a record that holds nothing but its place (an empty object, a null) is
// folded into its slot, so that a list of a million {} keeps 8 bytes for
// each; the others are kept whole beside. Read by position, as copies.
// Until a record is folded, position i is kept record i and there are no
// slots: a list without empty records costs what a plain array does.
template <class Model>
class Records {
public:
    [[nodiscard]] std::size_t size() const noexcept { return slotted_ ? slots_.size() : kept_.size(); }
    [[nodiscard]] bool empty() const noexcept { return size() == 0; }
    [[nodiscard]] Model operator[](std::size_t i) const noexcept {
        if (!slotted_) {
            return kept_[i];
        }
        const std::uint64_t slot = slots_[i];
        return (slot & 1) != 0 ? Model{static_cast<std::size_t>(slot >> 1)}
                               : kept_[static_cast<std::size_t>(slot >> 1)];
    }

    // The record at position i kept whole (not folded), to be filled.
    Model& open(std::size_t i) {
        if (!slotted_) {
            return kept_[i];
        }
        const std::uint64_t slot = slots_[i];
        if ((slot & 1) == 0) {
            return kept_[static_cast<std::size_t>(slot >> 1)];
        }
        slots_[i] = static_cast<std::uint64_t>(kept_.size()) << 1;
        kept_.push_back(Model{static_cast<std::size_t>(slot >> 1)});
        return kept_[kept_.size() - 1];
    }
    // The record at position i folded again if it holds nothing but its
    // place and is the last kept.
    void fold(std::size_t i) {
        if (kept_.size() == 0 || !kept_[kept_.size() - 1].holdsNothing()) {
            return;
        }
        if (!slotted_) {
            if (i + 1 != kept_.size()) {
                return;
            }
            slot();
        }
        const std::uint64_t slot = slots_[i];
        if ((slot & 1) == 0 && (slot >> 1) + 1 == kept_.size()) {
            slots_[i] = (static_cast<std::uint64_t>(kept_[kept_.size() - 1].brace) << 1) | 1;
            kept_.truncate(kept_.size() - 1);
        }
    }
    // A record of nothing but its place at a new position.
    void push(std::size_t at) {
        if (!slotted_) {
            slot();
        }
        slots_.push_back((static_cast<std::uint64_t>(at) << 1) | 1);
    }
    // A record to be filled at a new position.
    void pushOpen(std::size_t brace) {
        if (!slotted_) {
            kept_.push_back(Model{brace});
            return;
        }
        push(brace);
    }
    void truncate(std::size_t size) noexcept {
        if (slotted_) {
            slots_.truncate(size);
        } else {
            kept_.truncate(size);
        }
    }

private:
    // From here on, a slot for each position.
    void slot() {
        slots_.reserve(kept_.size());
        for (std::size_t i = 0; i < kept_.size(); ++i) {
            slots_.pushReserved(static_cast<std::uint64_t>(i) << 1);
        }
        slotted_ = true;
    }

    GrowingArray<std::uint64_t, true> slots_;  // place << 1 | 1 when folded, else the index in kept_ << 1
    GrowingArray<Model, true> kept_;
    bool slotted_ = false;
};

// A list of records filled over itself; counted is the position of the
// element being read in the current array.
template <class Model>
struct List {
    Records<Model> items;
    std::size_t counted = 0;

    // The model at the position of an object that begins at brace. What no
    // value has set is placed at the last object that filled the record, as
    // the errors place it.
    Model& object(std::size_t brace) {
        if (counted == items.size()) {
            items.pushOpen(brace);
        }
        Model& model = items.open(counted);
        model.brace = brace;
        return model;
    }
    // The object at the position being read is read: folded if it holds nothing.
    void close() noexcept { items.fold(counted); }
    void element(const json::ValueRead& value) {
        if (value.kind != json::ValueRead::Kind::Record && counted == items.size()) {
            items.push(value.at);  // a position made by a null holds zero values
        }
        ++counted;
    }
    // The list field's value, once read.
    void ended(const json::ValueRead& value) {
        if (value.kind == json::ValueRead::Kind::List) {
            items.truncate(counted);
        } else if (value.kind == json::ValueRead::Kind::Null) {
            items.truncate(0);
        }
        counted = 0;
    }
};

// The conditions of every entity and relation, in one array, so that a
// list of them allocates nothing of its own: each list is a run of it. It
// grows by remapping its pages, not by copying them into a second array.
using ConditionPool = GrowingArray<Condition>;

// A list of conditions filled over itself, as List, its items a run of the
// pool. The run grows at the pool's end; a list filled again after others
// have grown (a list of entities given twice) is first moved to the end.
// Once its record is read, a list whose conditions are all quiet may be let
// go: they give their room back to the pool and only their count stays, so
// that the pool holds no more than one record's conditions in a document of
// quiet ones. What a later list would fill over them is lost then, which
// revive() tells.
class ConditionList {
public:
    // The conditions, valid until the pool grows; none of a list let go.
    [[nodiscard]] std::span<const Condition> items(const ConditionPool& pool) const noexcept {
        return {pool.data() + first_, letGo_ ? 0 : size_};
    }
    [[nodiscard]] bool empty() const noexcept { return size_ == 0; }
    // Whether it is as no list had been given: nothing held, nothing let go.
    [[nodiscard]] bool unused() const noexcept { return size_ == 0 && counted_ == 0 && loud_ == 0 && !letGo_; }
    // Whether every condition is quiet: nothing of the list to judge.
    [[nodiscard]] bool quiet() const noexcept { return loud_ == 0; }
    // Whether the element being read is past the list's end: a new condition.
    [[nodiscard]] bool atEnd() const noexcept { return counted_ == size_; }

    // The condition of an object that begins at brace; not quiet until
    // quieted once the object is read.
    Condition& object(ConditionPool& pool, std::size_t brace) {
        if (counted_ == size_) {
            append(pool, Condition{brace});
        }
        Condition& condition = pool[first_ + counted_];
        condition.brace = brace;
        if (condition.quiet) {
            condition.quiet = false;
            ++loud_;
        }
        return condition;
    }
    void quieten(Condition& condition) noexcept {
        condition.quiet = true;
        --loud_;
    }
    void element(ConditionPool& pool, const json::ValueRead& value) {
        if (value.kind != json::ValueRead::Kind::Record && counted_ == size_) {
            append(pool, Condition{value.at});  // a position made by a null holds zero values
        }
        ++counted_;
    }
    void ended(const ConditionPool& pool, const json::ValueRead& value) noexcept {
        if (value.kind == json::ValueRead::Kind::List) {
            for (std::size_t i = counted_; i < size_ && !letGo_; ++i) {
                loud_ -= pool[first_ + i].quiet ? 0 : 1;
            }
            size_ = counted_;
        } else if (value.kind == json::ValueRead::Kind::Null) {
            size_ = 0;
            loud_ = 0;
        }
        counted_ = 0;
    }

    // Its conditions' room given back to the pool, if they are all quiet
    // and at its end.
    void letGo(ConditionPool& pool) noexcept {
        if (loud_ == 0 && size_ != 0 && !letGo_ && first_ + size_ == pool.size()) {
            pool.truncate(first_);
            letGo_ = true;
        }
    }
    // Before a condition or an element is read into the list: whether it was
    // let go, and what it held is lost. It is an empty list again.
    [[nodiscard]] bool revive() noexcept {
        if (!letGo_) {
            return false;
        }
        *this = ConditionList{};
        return true;
    }

private:
    void append(ConditionPool& pool, const Condition& condition) {
        if (size_ == 0) {
            first_ = pool.size();
        } else if (first_ + size_ != pool.size()) {
            const std::vector<Condition> run(pool.data() + first_, pool.data() + first_ + size_);
            first_ = pool.size();
            pool.append(run.data(), run.size());
        }
        pool.push_back(condition);
        ++size_;
        ++loud_;
    }

    std::size_t first_ = 0;
    std::size_t size_ = 0;
    std::size_t counted_ = 0;
    std::size_t loud_ = 0;  // of its conditions, those not quiet
    bool letGo_ = false;
};

// An integer and where it stands.
struct Index {
    std::int64_t value = 0;
    std::size_t at = json::kNone;
};

// A list of integers filled over itself: a later integer replaces the one at
// its position, a later null leaves it.
struct Indices {
    Items<Index> items;
    std::size_t counted = 0;

    void element(const json::ValueRead& value) {
        const Index index{value.kind == json::ValueRead::Kind::Integer ? value.integer : 0, value.at};
        if (counted == items.size()) {
            items.push_back(index);
        } else if (value.kind != json::ValueRead::Kind::Null) {
            items[counted] = index;
        }
        ++counted;
    }
    void ended(const json::ValueRead& value) {
        items.ended(value, counted);
        counted = 0;
    }
};

struct Entity {
    std::size_t brace = 0;
    ConditionField type{};
    bool plainType = false;  // its string is surely a plain name (surelyPlainName), and not empty
    ConditionList conditions{};

    // Nothing but its place: what an empty object or a null leaves.
    [[nodiscard]] bool holdsNothing() const noexcept {
        return type.state() == FieldState::Absent && !plainType && conditions.unused();
    }
};

struct Relation {
    std::size_t brace = 0;
    ConditionField type{};
    bool plainType = false;
    std::array<Index, 2> ends{};  // EntityFrom, EntityTo
    std::size_t depthBrace = json::kNone;
    bool depthClosed = false;
    std::array<std::int64_t, 2> bounds{};  // Depth.Min, Depth.Max
    bool boundMismatch = false;            // a bound of another kind (an error): nothing to judge of them
    ConditionList conditions{};
    ConditionField direction{};
    std::array<std::size_t, 2> boundsAt{json::kNone, json::kNone};  // the numbers that set Depth.Min and Depth.Max

    [[nodiscard]] bool holdsNothing() const noexcept {
        return type.state() == FieldState::Absent && !plainType && ends[0].at == json::kNone && ends[0].value == 0 &&
               ends[1].at == json::kNone && ends[1].value == 0 && depthBrace == json::kNone && !depthClosed &&
               bounds[0] == 0 && bounds[1] == 0 && !boundMismatch && conditions.unused() &&
               direction.state() == FieldState::Absent && boundsAt[0] == json::kNone && boundsAt[1] == json::kNone;
    }
};

// The condition as its judge reads it, into decoded: each field's text
// decoded from the document. decoded is reused from one condition to the
// next, so that its texts keep their memory.
inline void decodeCondition(std::string_view document, const Condition& condition, bool returned, bool written,
                            bool cutShort, DecodedCondition& decoded) {
    decoded.brace = condition.brace;
    decoded.returned = returned;
    decoded.written = written;
    decoded.cutShort = cutShort;
    DecodedText* texts[] = {&decoded.attribute, &decoded.value, &decoded.dataType, &decoded.matchType};
    for (std::size_t i = 0; i < condition.fields.size(); ++i) {
        const ConditionField& field = condition.fields[i];
        DecodedText& text = *texts[i];
        text.text.clear();
        text.present = field.state() == FieldState::String;
        text.null = field.state() == FieldState::Null;
        text.otherKind = field.state() == FieldState::Other;
        text.at = 0;
        text.nullAt = 0;
        if (text.present) {
            text.at = field.at();
            const auto* body = reinterpret_cast<const unsigned char*>(document.data()) + field.at() + 1;
            json::decodeStringBody(body, reinterpret_cast<const unsigned char*>(document.data()) + document.size(),
                                   text.text);
        } else {
            text.nullAt = field.at();
        }
    }
}

}  // namespace aqlgen::aql::model
