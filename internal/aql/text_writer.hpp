// SPDX-License-Identifier: Apache-2.0
// Appending query text to a std::string in many short pieces. The string is
// grown ahead in chunks and cut back to what was written by finish(), so a
// piece costs a bounds check and a copy, not a full std::string::append.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "support/growing_array.hpp"

namespace aqlgen::aql {

// An empty string with room for exactly length bytes. Throws std::bad_alloc
// when no string can hold them.
inline std::string stringWithRoom(std::size_t length) {
    std::string text;
    if (length > text.max_size()) {
        throw std::bad_alloc();
    }
    text.reserve(length);
    return text;
}

// Copies n bytes (none: from may be null). The pieces of query text are
// mostly a few bytes long, where a call of memcpy costs more than the copy:
// up to 16 bytes go as two loads and two stores that may overlap, never
// reading or writing outside [from, from + n) and [to, to + n).
[[gnu::always_inline]] inline void copyBytes(char* to, const char* from, std::size_t n) noexcept {
#if defined(__EMSCRIPTEN__)
    // In WebAssembly, where the module's size counts, memcpy stays a call.
    if (n != 0) {  // an empty view may have no data at all, which memcpy must not see
        std::memcpy(to, from, n);
    }
#else
    if (n >= 8) {
        if (n > 16) {
            std::memcpy(to, from, n);
            return;
        }
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + n - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + n - 8, &tail, 8);
    } else if (n >= 4) {
        std::uint32_t head = 0;
        std::uint32_t tail = 0;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + n - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + n - 4, &tail, 4);
    } else if (n != 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
#endif
}

// The writer's small loops over a path are inlined into each piece that
// calls them; in WebAssembly, where the module's size counts, each is kept
// once, out of line.
#if defined(__EMSCRIPTEN__)
#define AQLGEN_WRITER_INLINE [[gnu::noinline]] inline
#else
#define AQLGEN_WRITER_INLINE [[gnu::always_inline]] inline
#endif

// Counts what a text would take, writing nothing.
struct ByteCounter {
    std::size_t size = 0;
    void append(std::string_view piece) noexcept { size += piece.size(); }
    void push_back(char /*c*/) noexcept { ++size; }
};

// Text written into room made ahead, with no check at all: the writer of a
// piece whose longest length is known before it is written.
class RoomWriter {
public:
    explicit RoomWriter(char* room) noexcept : p_(room) {}
    [[gnu::always_inline]] void append(std::string_view piece) noexcept {
        copyBytes(p_, piece.data(), piece.size());
        p_ += piece.size();
    }
    void push_back(char c) noexcept { *p_++ = c; }
    [[nodiscard]] const char* end() const noexcept { return p_; }

private:
    char* p_;
};

// Whether a piece written into Out's room is compiled without the checked
// way beside it: only where room(length) always gives the room, growing
// for it (or throwing).
template <class Out>
inline constexpr bool kRoomAlways = false;

// Text written into a buffer that is kept from one use to the next (clear()
// keeps its memory), for a text that is copied out whole once it is known
// to be complete, or thrown away.
class TextBuffer {
public:
    [[gnu::always_inline]] void append(std::string_view piece) {
        char* to = bytes_.room(piece.size());
        copyBytes(to, piece.data(), piece.size());
        bytes_.commit(to + piece.size());
    }
    void push_back(char c) { bytes_.push_back(c); }
    // Appends a copy of what was written at [offset, offset + length).
    void appendWritten(std::size_t offset, std::size_t length) {
        char* to = bytes_.room(length);  // may move the bytes: the source is found after
        std::memcpy(to, bytes_.data() + offset, length);
        bytes_.commit(to + length);
    }
    // Room for at most length bytes more, written through the pointer
    // returned and kept by commit(past the last one written).
    [[gnu::always_inline]] char* room(std::size_t length) { return bytes_.room(length); }
    void commit(const char* end) noexcept { bytes_.commit(end); }
    [[nodiscard]] std::size_t size() const noexcept { return bytes_.size(); }
    [[nodiscard]] std::size_t capacity() const noexcept { return bytes_.capacity(); }
    [[nodiscard]] std::string_view view() const noexcept { return {bytes_.data(), bytes_.size()}; }
    [[nodiscard]] std::string_view view(std::size_t offset, std::size_t length) const noexcept {
        return {bytes_.data() + offset, length};
    }
    void clear() noexcept { bytes_.truncate(0); }
    void release() noexcept { bytes_.release(); }

private:
    GrowingArray<char> bytes_;
};

#if defined(__EMSCRIPTEN__)
// A kept buffer's room always grows for what is asked. In WebAssembly, where
// the module's size counts, the pieces written into it are compiled without
// the checked way beside them; natively that way stays, which lets the
// compiler keep the pieces out of line and measures faster.
template <>
inline constexpr bool kRoomAlways<TextBuffer> = true;
#endif

class TextWriter {
public:
    // chunk: how far ahead the text grows at a time; the rest of the last
    // chunk is filled and cut again at the end.
    explicit TextWriter(std::string& text, std::size_t chunk = 256) noexcept
        : text_(text), written_(text.size()), chunk_(chunk) {}
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;
    ~TextWriter() = default;

    // Cuts the text to what was written: the chunk grown ahead goes. Call it
    // once the writing is done; until then the text has extra bytes at its end.
    void finish() { text_.resize(written_); }

    void append(std::string_view piece) {
        if (piece.empty()) {
            return;  // an empty view may have no data at all, which memcpy must not see
        }
        makeRoom(piece.size());
        std::memcpy(text_.data() + written_, piece.data(), piece.size());
        written_ += piece.size();
    }
    void push_back(char c) {
        makeRoom(1);
        text_[written_++] = c;
    }
    // Appends a copy of what was written at [offset, offset + length).
    void appendWritten(std::size_t offset, std::size_t length) {
        makeRoom(length);
        std::memmove(text_.data() + written_, text_.data() + offset, length);
        written_ += length;
    }
    // Room for length bytes more, within the capacity reserved ahead, or
    // nullptr; commit(end) keeps what was written there, up to end.
    char* room(std::size_t length) {
        if (length > text_.capacity() - written_) {
            return nullptr;
        }
        makeRoom(length);
        return text_.data() + written_;
    }
    void commit(const char* end) noexcept { written_ = static_cast<std::size_t>(end - text_.data()); }
    [[nodiscard]] std::size_t size() const noexcept { return written_; }

private:
    // Grows by a chunk, but never past a capacity reserved ahead that still
    // holds the piece, so an exact reservation is never reallocated.
    void makeRoom(std::size_t bytes) {
        if (text_.size() - written_ < bytes) {
            std::size_t size = written_ + std::max(bytes, chunk_);
            if (written_ + bytes <= text_.capacity()) {
                size = std::min(size, text_.capacity());
            }
            text_.resize(size);
        }
    }

    std::string& text_;
    std::size_t written_;
    std::size_t chunk_;
};

}  // namespace aqlgen::aql
