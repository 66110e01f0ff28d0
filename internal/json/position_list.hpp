// SPDX-License-Identifier: Apache-2.0
// Where the elements of a list stand, instead of the elements themselves: as
// offsets in the text, or of tape entries (json/tape.hpp). A reader that
// keeps positions lets its caller fill each element later, only when it is
// needed, from the document's bytes, which stay in memory.
//
// Repeated keys fill a list over itself (element i of a later array over
// position i), so a position may have been filled by several values:
//   Replace - scalars: a later value replaces the earlier one, a later null
//             leaves it; a position first made by a null keeps the null's
//             offset (it reads as the zero value).
//   Chain   - records: a later object fills over the earlier ones, so each
//             position keeps every object's offset, in order; a null adds
//             nothing, and a position made by a null has no objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "support/compact_array.hpp"

namespace aqlgen::json {

class PositionList {
public:
    enum class Merge { Replace, Chain };

    explicit PositionList(Merge merge) noexcept : merge_(merge) {}

    [[nodiscard]] std::size_t size() const noexcept { return slots_.size(); }
    [[nodiscard]] Merge merge() const noexcept { return merge_; }

    // Replace: the offset of the value that holds position i.
    [[nodiscard]] std::uint64_t offset(std::size_t i) const noexcept { return slots_[i]; }

    // Chain: calls visit(offset) for each object that filled position i, in order.
    template <class Visit>
    void forEachObject(std::size_t i, Visit visit) const {
        const std::uint64_t slot = slots_[i];
        if (slot == kNoObject) {
            return;
        }
        if (!chained(slot)) {
            visit(slot);
            return;
        }
        for (const std::uint64_t offset : chains_[chainOf(slot)]) {
            visit(offset);
        }
    }

    // One array filled into the list: start, then each element in order, then
    // finish, which sets the list's length to the array's.
    void start() noexcept { filled_ = 0; }
    void element(std::uint64_t offset, bool isNull) {
        if (filled_ < slots_.size()) {
            fillOver(filled_, offset, isNull);
        } else {
            slots_.push_back(merge_ == Merge::Chain && isNull ? kNoObject : offset);
        }
        ++filled_;
    }
    void finish() noexcept { slots_.truncate(filled_); }
    // A null for the whole list empties it.
    void clear() noexcept { slots_.truncate(0); }
    // Empty, as made, for another document, keeping its memory.
    void reset() noexcept {
        filled_ = 0;
        slots_.reset();
        chains_.clear();
    }

private:
    // A position that no object filled. Slots are 64 bits in every build
    // (offsets of documents past 4 GiB), wider than json::kNone where size_t
    // has 32 (WebAssembly), so the list has its own.
    static constexpr std::uint64_t kNoObject = ~std::uint64_t{0};
    // Chain k is ~k - 1: -2, -3, ... as signed, below kNoObject's -1.
    static bool chained(std::uint64_t slot) noexcept { return static_cast<std::int64_t>(slot) < -1; }
    static std::size_t chainOf(std::uint64_t slot) noexcept { return static_cast<std::size_t>(~slot - 1); }

    void fillOver(std::size_t i, std::uint64_t offset, bool isNull) {
        if (isNull) {
            return;
        }
        const std::uint64_t slot = slots_[i];
        if (merge_ == Merge::Replace || slot == kNoObject) {
            slots_.set(i, offset);
            return;
        }
        if (!chained(slot)) {
            chains_.push_back({slot, offset});
            slots_.set(i, ~static_cast<std::uint64_t>(chains_.size()));
            return;
        }
        chains_[chainOf(slot)].push_back(offset);
    }

    Merge merge_;
    CompactArray slots_;
    std::size_t filled_ = 0;
    std::vector<std::vector<std::uint64_t>> chains_;  // positions filled by several objects
};

}  // namespace aqlgen::json
