// SPDX-License-Identifier: Apache-2.0
// What the document index keeps (document_index.hpp), read back for the
// generation: the return list from the numbers where its indices stand, and
// the entities from their tape entries, one at a time.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "aql/document_index.hpp"
#include "aql/records.hpp"
#include "json/located_text.hpp"
#include "json/position_list.hpp"
#include "json/reader.hpp"
#include "json/tape.hpp"
#include "json/tape_filler.hpp"
#include "json/text_pool.hpp"

namespace aqlgen::aql {

// The return list, read from the document: each index from the number that
// last set its position (a null that made the position reads as 0).
class IndexedReturnList {
public:
    IndexedReturnList(std::string_view document, const ReturnIndex& index) noexcept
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
// condition read from the tape is valid until the next one is read.
class ConstraintList {
public:
    explicit ConstraintList(std::string_view document) noexcept : filler_(document, pool_) {}
    // The document the tape refers to from now on.
    void bind(std::string_view document) noexcept { filler_.bind(document); }
    ConstraintList(const ConstraintList&) = delete;  // the filler refers to the pool beside it
    ConstraintList& operator=(const ConstraintList&) = delete;

    // On the tape: the list's elements follow the cursor (kEnd ends them).
    void onTape(const json::tape::Cursor& list) noexcept {
        records_ = nullptr;
        list_ = list;
        empty_ = list.peek() == json::tape::kEnd;
    }
    // None: an entity without the member, or with null.
    void none() noexcept {
        records_ = nullptr;
        empty_ = true;
    }
    // In records: conditions replayed from the tape already.
    void inRecords(const std::vector<constraintView>& constraints) noexcept {
        records_ = &constraints;
        empty_ = constraints.empty();
    }

    [[nodiscard]] bool empty() const noexcept { return empty_; }

    // visit(condition) for each condition in order, while it returns true;
    // false when it stopped the walk.
    template <class Visit>
    bool forEach(Visit visit) const {
        if (records_ != nullptr) {
            return forEachCondition(*records_, visit);
        }
        if (empty_) {
            return true;
        }
        json::tape::Cursor cursor = list_;
        for (std::uint8_t code = cursor.next(); code != json::tape::kEnd; code = cursor.next()) {
            const auto at = static_cast<std::size_t>(cursor.readAt());  // code is kAt
            pool_.reset();
            current_ = {};
            filler_.fillAfterCode(cursor, cursor.next(), current_);
            json::noteOrigin(current_, at);
            if (!visit(std::as_const(current_))) {
                return false;
            }
        }
        return true;
    }

private:
    // Scratch of the walk, which reading does not change.
    mutable json::TextPool pool_;
    mutable json::TapeFiller filler_;
    mutable constraintView current_;
    json::tape::Cursor list_{};
    const std::vector<constraintView>* records_ = nullptr;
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
    // (its one entry simple and marked by the walk's WrittenFormCheck).
    [[nodiscard]] bool allConditionsWritable(std::size_t i) const noexcept {
        constexpr std::uint8_t kBoth = json::tape::kSimple | json::tape::kMarked;
        std::uint64_t entry = 0;
        return objectsOf(i, entry) == 1 && (json::tape::flagsOf(*tape_, entry) & kBoth) == kBoth;
    }

    EntityRecord& entity(std::size_t i) {
        pool_.reset();
        record_.Type = {};
        std::uint64_t entry = 0;
        const std::size_t objects = objectsOf(i, entry);
        json::tape::Cursor cursor = json::tape::Cursor::entry(*tape_, entry);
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
    // How many objects filled position i; entry is the last one's reference.
    std::size_t objectsOf(std::size_t i, std::uint64_t& entry) const noexcept {
        std::size_t objects = 0;
        positions_->forEachObject(i, [&](std::uint64_t ref) {
            ++objects;
            entry = ref;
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
        positions_->forEachObject(i, [&](std::uint64_t entry) { filler_.fillEntry(*tape_, entry, replayed_); });
        record_.Type = replayed_.Type;
        record_.Constraints.inRecords(replayed_.Constraints);
    }

    const json::PositionList* positions_;
    const json::tape::Bytes* tape_;
    json::TextPool pool_;
    json::TapeFiller filler_;
    entityView replayed_;
    EntityRecord record_;
};

}  // namespace aqlgen::aql
