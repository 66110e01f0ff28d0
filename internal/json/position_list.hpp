// SPDX-License-Identifier: Apache-2.0
// Where the elements of a list of scalars stand, instead of the elements
// themselves: their offsets in the text. A reader that keeps positions lets
// its caller read each element later, only when it is needed, from the
// document's bytes, which stay in memory.
//
// Repeated keys fill a list over itself (element i of a later array over
// position i): a later value replaces the earlier one, a later null leaves
// it; a position first made by a null keeps the null's offset (it reads as
// the zero value). The later array sets the length; a null empties the list.
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/compact_array.hpp"

namespace aqlgen::json {

class PositionList {
public:
    [[nodiscard]] std::size_t size() const noexcept { return slots_.size(); }

    // The offset of the value that holds position i.
    [[nodiscard]] std::uint64_t offset(std::size_t i) const noexcept { return slots_[i]; }

    // One array filled into the list: start, then each element in order, then
    // finish, which sets the list's length to the array's.
    void start() noexcept { filled_ = 0; }
    void element(std::uint64_t offset, bool isNull) {
        if (filled_ < slots_.size()) {
            if (!isNull) {
                slots_.set(filled_, offset);
            }
        } else {
            slots_.push_back(offset);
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
    }

private:
    CompactArray slots_;
    std::size_t filled_ = 0;
};

}  // namespace aqlgen::json
