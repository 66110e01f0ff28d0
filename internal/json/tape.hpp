// SPDX-License-Identifier: Apache-2.0
// A tape: a compact record of what a value would fill into a described
// record, written by the reader as it checks the value, and replayed later
// onto a record whose texts are views (json/tape_filler.hpp). It holds no
// text: a string is its place in the document and its length, and whether
// it can be read as it stands or must be decoded first. A small value costs
// a few bytes; an empty record two.
//
// An entry (one element of a kept list) is:
//   flags byte (kSimple: no record in it names a field twice; kMarked: the
//     consumer that owns the tape marked the element, in its own terms)
//   varint: the document offset of the element, the base of the text offsets
//   the value
// A value is one of:
//   kNull                                   null (no change; a list is emptied)
//   kRecord (field-index value)* kEnd       an object; members that name no field are left out
//   kList value* kEnd                       an array
//   kPlain varint(delta) varint(length)     a string to read as it stands
//   kEscaped varint(delta) varint(length)   a string to decode (escapes, bytes from 0x80 up)
//   kInteger varint(zigzag(value))
// and in a list each element is led in by kAt varint(delta), where the
// element's first byte stands. Each delta is an offset less the previous one
// in the same entry (the base for the first); a string's offset is its body's,
// just past its opening quote.
//
// A kept list holds each entry by a reference (entryAt, folded): an even one
// is twice the entry's place on the tape; an odd one is an empty record
// folded into the reference itself, with no bytes on the tape (its document
// offset, and whether it was marked), so that ten million `{}` cost
// the list's four bytes each and nothing here. Either reads the same through
// flagsOf and Cursor::entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "support/growing_array.hpp"

namespace aqlgen::json::tape {

enum Code : std::uint8_t {
    kNull = 0xF0,
    kRecord,
    kList,
    kPlain,
    kEscaped,
    kInteger,
    kEnd,
    kAt,
};

inline constexpr std::uint8_t kSimple = 1;
inline constexpr std::uint8_t kMarked = 2;
inline constexpr std::size_t kMaxVarint = 10;

// References to an entry, as the kept list holds them.
[[nodiscard]] inline std::uint64_t entryAt(std::size_t entry) noexcept {
    return static_cast<std::uint64_t>(entry) << 1;
}
[[nodiscard]] inline std::uint64_t folded(std::uint64_t offset, std::uint8_t marks) noexcept {
    return offset << 2 | (marks & kMarked) | 1;
}
[[nodiscard]] inline bool isFolded(std::uint64_t ref) noexcept {
    return (ref & 1) != 0;
}

// A folded entry as if it stood on a tape: its flags, a varint 0 that the
// document offset is added to, and the empty record; the second one marked.
inline constexpr std::uint8_t kFoldedEntries[2][4] = {{kSimple, 0, kRecord, kEnd},
                                                      {kSimple | kMarked, 0, kRecord, kEnd}};
static_assert(kMarked == 2, "a folded reference keeps the mark in its second bit");

// A varint at p, which has room for kMaxVarint bytes; past it.
[[gnu::always_inline]] inline std::uint8_t* putVarint(std::uint8_t* p, std::uint64_t value) noexcept {
    while (value >= 0x80) {
        *p++ = static_cast<std::uint8_t>(value | 0x80);
        value >>= 7;
    }
    *p++ = static_cast<std::uint8_t>(value);
    return p;
}

// The bytes of a tape: a growing array with varints.
class Bytes : public GrowingArray<std::uint8_t, true> {
public:
    void varint(std::uint64_t value) { commit(putVarint(room(kMaxVarint), value)); }
};

inline std::uint64_t zigzag(std::int64_t value) noexcept {
    return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}
inline std::int64_t unzigzag(std::uint64_t value) noexcept {
    return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

// The flags of the entry a reference stands for.
[[nodiscard]] inline std::uint8_t flagsOf(const Bytes& bytes, std::uint64_t ref) noexcept {
    return isFolded(ref) ? kFoldedEntries[(ref >> 1) & 1][0] : bytes[static_cast<std::size_t>(ref >> 1)];
}

// Reads a tape from a position: codes, varints, and strings resolved against
// the document, with the running offset that string deltas count from.
class Cursor {
public:
    Cursor() = default;
    Cursor(const Bytes& bytes, std::size_t at) noexcept : p_(bytes.data() + at) {}
    // At the entry a reference stands for, before its flags.
    static Cursor entry(const Bytes& bytes, std::uint64_t ref) noexcept {
        Cursor cursor;
        if (isFolded(ref)) {
            cursor.p_ = kFoldedEntries[(ref >> 1) & 1];
            cursor.offset_ = ref >> 2;
        } else {
            cursor.p_ = bytes.data() + (ref >> 1);
        }
        return cursor;
    }

    // Reads the entry header; the value follows. (A folded entry's offset
    // is already held, and its varint is 0.)
    std::uint8_t beginEntry() noexcept {
        const std::uint8_t flags = *p_++;
        offset_ += varint();
        return flags;
    }
    [[nodiscard]] std::uint8_t peek() const noexcept { return *p_; }
    std::uint8_t next() noexcept { return *p_++; }
    std::uint64_t varint() noexcept {
        if (*p_ < 0x80) {  // most deltas and lengths are below 128
            return *p_++;
        }
        std::uint64_t value = 0;
        for (unsigned shift = 0;; shift += 7) {
            const std::uint8_t byte = *p_++;
            value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if (byte < 0x80) {
                return value;
            }
        }
    }
    // After kPlain or kEscaped: where the string's body stands in the document.
    std::string_view stringBody(std::string_view document) noexcept {
        offset_ += varint();
        const std::uint64_t length = varint();
        return {document.data() + offset_, static_cast<std::size_t>(length)};
    }
    // The offset most recently read: after kPlain or kEscaped and its body,
    // the body's; after kAt and readAt(), the element's.
    [[nodiscard]] std::uint64_t at() const noexcept { return offset_; }
    // After kAt: the element's offset.
    std::uint64_t readAt() noexcept {
        offset_ += varint();
        return offset_;
    }

    // Passes over one value whose code has been read.
    void skipAfter(std::uint8_t code) noexcept {
        std::size_t depth = 0;
        for (;;) {
            switch (code) {
                case kRecord:
                case kList:
                    ++depth;
                    break;
                case kEnd:
                    --depth;
                    break;
                case kPlain:
                case kEscaped:
                    offset_ += varint();
                    (void)varint();
                    break;
                case kInteger:
                    (void)varint();
                    break;
                default:  // kNull
                    break;
            }
            if (depth == 0) {
                return;
            }
            code = next();
            // Inside a record, each member's value follows its field index;
            // inside a list, each element follows its place.
            if (code < kNull) {
                code = next();
            } else if (code == kAt) {
                (void)readAt();
                code = next();
            }
        }
    }

private:
    const std::uint8_t* p_ = nullptr;
    std::uint64_t offset_ = 0;
};

}  // namespace aqlgen::json::tape
