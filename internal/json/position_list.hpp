// Where the elements of a list stand, instead of the elements themselves: as
// offsets in the text, or of tape entries (json/tape.hpp). A reader that
// keeps positions lets its caller fill each element later, only when it is
// needed, from the bytes that are already held.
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
#include <cstdlib>
#include <new>
#include <span>
#include <utility>
#include <vector>

namespace aqlgen::json {

// An array of offsets grown with realloc, so a large one grows by remapping
// its pages rather than by copying them into a second array.
class OffsetArray {
public:
    OffsetArray() = default;
    OffsetArray(const OffsetArray&) = delete;
    OffsetArray& operator=(const OffsetArray&) = delete;
    OffsetArray(OffsetArray&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    OffsetArray& operator=(OffsetArray&& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
        return *this;
    }
    ~OffsetArray() { std::free(data_); }

    [[nodiscard]] std::size_t size() const noexcept { return size_; }
    std::uint64_t& operator[](std::size_t i) noexcept { return data_[i]; }
    const std::uint64_t& operator[](std::size_t i) const noexcept { return data_[i]; }

    void push_back(std::uint64_t value) {
        if (size_ == capacity_) {
            grow();
        }
        data_[size_++] = value;
    }
    void truncate(std::size_t size) noexcept { size_ = size < size_ ? size : size_; }

private:
    void grow() {
        const std::size_t larger = capacity_ == 0 ? 16 : 2 * capacity_;
        if (larger > SIZE_MAX / sizeof(std::uint64_t)) {
            throw std::bad_alloc();
        }
        void* grown = std::realloc(data_, larger * sizeof(std::uint64_t));
        if (grown == nullptr) {
            throw std::bad_alloc();
        }
        data_ = static_cast<std::uint64_t*>(grown);
        capacity_ = larger;
    }

    std::uint64_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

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
        if ((slot & kChained) == 0) {
            visit(slot);
            return;
        }
        for (const std::uint64_t offset : chains_[static_cast<std::size_t>(slot & ~kChained)]) {
            visit(offset);
        }
    }

    // One array filled into the list: start, then each element in order, then
    // finish, which sets the list's length to the array's.
    void start() noexcept { filled_ = 0; }
    void element(std::uint64_t offset, bool isNull) {
        if (filled_ < slots_.size()) {
            fillOver(slots_[filled_], offset, isNull);
        } else {
            slots_.push_back(merge_ == Merge::Chain && isNull ? kNoObject : offset);
        }
        ++filled_;
    }
    void finish() noexcept { slots_.truncate(filled_); }
    // A null for the whole list empties it.
    void clear() noexcept { slots_.truncate(0); }

private:
    static constexpr std::uint64_t kNoObject = ~std::uint64_t{0};
    static constexpr std::uint64_t kChained = std::uint64_t{1} << 63;

    void fillOver(std::uint64_t& slot, std::uint64_t offset, bool isNull) {
        if (isNull) {
            return;
        }
        if (merge_ == Merge::Replace || slot == kNoObject) {
            slot = offset;
            return;
        }
        if ((slot & kChained) == 0) {
            chains_.push_back({slot, offset});
            slot = kChained | (chains_.size() - 1);
            return;
        }
        chains_[static_cast<std::size_t>(slot & ~kChained)].push_back(offset);
    }

    Merge merge_;
    OffsetArray slots_;
    std::size_t filled_ = 0;
    std::vector<std::vector<std::uint64_t>> chains_;  // positions filled by several objects
};

}  // namespace aqlgen::json
