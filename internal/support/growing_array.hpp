// SPDX-License-Identifier: Apache-2.0
// An array of trivially copyable elements grown with realloc, so that a large
// one grows by remapping its pages rather than by copying them into a second
// array (std::vector would hold both at once while it grows). The lists the
// reader keeps, which may hold tens of millions of elements, and the texts the
// writers build are these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace aqlgen {

template <class T, bool kRemapped = false>
class GrowingArray {
    static_assert(std::is_trivially_copyable_v<T>, "realloc moves the elements as bytes");

public:
    GrowingArray() = default;
    GrowingArray(const GrowingArray&) = delete;
    GrowingArray& operator=(const GrowingArray&) = delete;
    GrowingArray(GrowingArray&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    GrowingArray& operator=(GrowingArray&& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
        return *this;
    }
    ~GrowingArray() { std::free(data_); }

    [[nodiscard]] std::size_t size() const noexcept { return size_; }
    [[nodiscard]] std::size_t capacity() const noexcept { return capacity_; }
    [[nodiscard]] const T* data() const noexcept { return data_; }
    T* data() noexcept { return data_; }
    T& operator[](std::size_t i) noexcept { return data_[i]; }
    const T& operator[](std::size_t i) const noexcept { return data_[i]; }

    // Inlined: the model pushes a slot at every condition.
    [[gnu::always_inline]] void push_back(T value) {
        reserve(1);
        pushReserved(value);
    }
    // Room for count elements more, so that the next pushes of that many need no check.
    [[gnu::always_inline]] void reserve(std::size_t count) {
        if (capacity_ - size_ < count) {
            grow(count);
        }
    }
    void pushReserved(T value) noexcept { data_[size_++] = value; }
    // Appends count elements from values, which must not lie in this array.
    [[gnu::always_inline]] void append(const T* values, std::size_t count) {
        reserve(count);
        std::memcpy(data_ + size_, values, count * sizeof(T));
        size_ += count;
    }
    // Room for count elements more, written through the pointer returned,
    // then kept by commit(past the last one written): a run of small writes
    // with one check and the size stored once.
    [[gnu::always_inline]] T* room(std::size_t count) {
        reserve(count);
        return data_ + size_;
    }
    void commit(const T* end) noexcept { size_ = static_cast<std::size_t>(end - data_); }
    void truncate(std::size_t size) noexcept { size_ = size < size_ ? size : size_; }
    // Empty, its memory freed.
    void release() noexcept {
        std::free(data_);
        data_ = nullptr;
        size_ = capacity_ = 0;
    }

private:
    [[gnu::noinline]] void grow(std::size_t atLeast) {
        constexpr std::size_t kFirst = 256 / sizeof(T) == 0 ? 1 : 256 / sizeof(T);
        std::size_t larger = capacity_ == 0 ? kFirst : 2 * capacity_;
        if (larger < size_ + atLeast) {
            larger = size_ + atLeast;
        }
        if (kRemapped && capacity_ * sizeof(T) <= kSmall && larger * sizeof(T) > kSmall &&
            larger * sizeof(T) < kFirstMapped) {
            larger = kFirstMapped / sizeof(T);
        }
        if (larger < capacity_ || larger > SIZE_MAX / sizeof(T)) {
            throw std::bad_alloc();
        }
        void* grown = std::realloc(data_, larger * sizeof(T));
        if (grown == nullptr) {
            throw std::bad_alloc();
        }
        data_ = static_cast<T*>(grown);
        capacity_ = larger;
    }

    // A remapped array that outgrows kSmall takes kFirstMapped at once: the
    // allocator maps a block that large, and later growth moves its pages
    // rather than copying them; pages never written cost no memory.
    static constexpr std::size_t kSmall = std::size_t{64} * 1024;
    static constexpr std::size_t kFirstMapped = std::size_t{1024} * 1024;

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace aqlgen
