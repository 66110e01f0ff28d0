// SPDX-License-Identifier: Apache-2.0
// An array of 64-bit values held in 32 bits each while every value fits:
// those from 0 up to 2^31 - 1 and those within 2^31 of the top (-1, -2, ...
// read as signed), which is what offsets into a document under 2 GiB and the
// marks kept beside them come to. The first value that does not fit widens
// the whole array to 64 bits once, so that larger documents stay correct at
// the width every element had before. A list the reader keeps costs 4 bytes
// an element rather than 8.
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/growing_array.hpp"

namespace aqlgen {

class CompactArray {
public:
    [[nodiscard]] std::size_t size() const noexcept { return wide_ ? wideValues_.size() : narrow_.size(); }
    [[nodiscard]] std::size_t capacity() const noexcept { return wide_ ? wideValues_.capacity() : narrow_.capacity(); }
    [[nodiscard]] bool wide() const noexcept { return wide_; }

    [[nodiscard]] std::uint64_t operator[](std::size_t i) const noexcept {
        if (wide_) [[unlikely]] {
            return wideValues_[i];
        }
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(narrow_[i]));
    }
    void set(std::size_t i, std::uint64_t value) {
        if (!wide_ && fits(value)) {
            narrow_[i] = static_cast<std::int32_t>(value);
            return;
        }
        if (!wide_) {
            widen();
        }
        wideValues_[i] = value;
    }
    [[gnu::always_inline]] void push_back(std::uint64_t value) {
        if (!wide_ && fits(value)) {
            narrow_.push_back(static_cast<std::int32_t>(value));
            return;
        }
        if (!wide_) {
            widen();
        }
        wideValues_.push_back(value);
    }
    void truncate(std::size_t size) noexcept {
        if (wide_) {
            wideValues_.truncate(size);
        } else {
            narrow_.truncate(size);
        }
    }
    // Empty and narrow again for another document, keeping the narrow memory.
    void reset() noexcept {
        narrow_.truncate(0);
        if (wide_) {
            wideValues_.release();
            wide_ = false;
        }
    }

private:
    static bool fits(std::uint64_t value) noexcept {
        const auto signedValue = static_cast<std::int64_t>(value);
        return signedValue >= INT32_MIN && signedValue <= INT32_MAX;
    }
    // Every element as 64 bits from now on; the narrow memory is let go.
    [[gnu::noinline]] void widen() {
        wideValues_.reserve(narrow_.size() + 1);
        for (std::size_t i = 0; i < narrow_.size(); ++i) {
            wideValues_.pushReserved(static_cast<std::uint64_t>(static_cast<std::int64_t>(narrow_[i])));
        }
        narrow_.release();
        wide_ = true;
    }

    GrowingArray<std::int32_t, true> narrow_;
    GrowingArray<std::uint64_t, true> wideValues_;
    bool wide_ = false;
};

}  // namespace aqlgen
