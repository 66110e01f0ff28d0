// SPDX-License-Identifier: Apache-2.0
// What the reader writes on a tape (json/tape.hpp) while it checks an element
// of a kept list of records: one entry per element, in the layout tape.hpp
// gives. The reader calls it at each value while an entry is open and not at
// all otherwise; the writer also tells whether the entry stayed simple (no
// record in it named a field twice), which lets the generation walk the
// entry straight off the tape.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "json/tape.hpp"

namespace aqlgen::json {

// The fields each open record has named, one bit a field. Records on a tape
// nest only as deep as the described types do, a few levels, which are held
// in place; deeper ones go to the heap.
class SeenFields {
public:
    void push() {
        if (depth_ < kInPlace) {
            inPlace_[depth_] = 0;
        } else {
            spilled_.push_back(0);
        }
        ++depth_;
    }
    void pop() noexcept {
        --depth_;
        if (depth_ >= kInPlace) {
            spilled_.pop_back();
        }
    }
    std::uint64_t& back() noexcept { return depth_ <= kInPlace ? inPlace_[depth_ - 1] : spilled_.back(); }
    void clear() noexcept {
        depth_ = 0;
        spilled_.clear();
    }

private:
    static constexpr std::size_t kInPlace = 8;
    std::array<std::uint64_t, kInPlace> inPlace_{};
    std::size_t depth_ = 0;
    std::vector<std::uint64_t> spilled_;
};

class TapeWriter {
public:
    [[nodiscard]] bool open() const noexcept { return bytes_ != nullptr; }

    // Opens the entry of the element whose first byte is at offset; its
    // value follows. Returns where the entry starts in bytes.
    std::size_t beginEntry(tape::Bytes& bytes, std::uint64_t offset) {
        const std::size_t entry = bytes.size();
        lastOffset_ = offset;
        bytes.push_back(tape::kSimple);
        bytes.varint(offset);
        value_ = bytes.size();
        bytes_ = &bytes;
        simple_ = true;
        return entry;
    }
    // Closes the entry that starts at entry, with the consumer's marks
    // (tape::kMarked or none), and gives the reference the kept list holds
    // (tape.hpp): an empty record leaves the tape and is folded into it.
    [[gnu::always_inline]] std::uint64_t endEntry(std::size_t entry, std::uint8_t marks) noexcept {
        if (bytes_ == nullptr) {  // abandoned: the list is never read
            return tape::entryAt(entry);
        }
        tape::Bytes& bytes = *bytes_;
        bytes_ = nullptr;
        if (bytes.size() == value_ + 2 && bytes[value_] == tape::kRecord && (marks & ~tape::kMarked) == 0) {
            bytes.truncate(entry);
            return tape::folded(lastOffset_, marks);  // an empty record moved no offset on
        }
        bytes[entry] = static_cast<std::uint8_t>((simple_ ? tape::kSimple : 0) | marks);
        return tape::entryAt(entry);
    }
    // Stops writing: after a type mismatch the tape is never read, and the
    // rest of the document costs no memory.
    void abandon() noexcept {
        bytes_ = nullptr;
        seen_.clear();
    }

    void null() { bytes_->push_back(tape::kNull); }
    void integer(std::int64_t value) {
        std::uint8_t* p = bytes_->room(1 + tape::kMaxVarint);
        *p++ = tape::kInteger;
        bytes_->commit(tape::putVarint(p, tape::zigzag(value)));
    }
    // The string from start (its opening quote) to stop (past its closing one).
    [[gnu::always_inline]] void string(std::uint64_t start, std::uint64_t stop, bool plain) {
        const std::uint64_t body = start + 1;
        std::uint8_t* p = bytes_->room(1 + 2 * tape::kMaxVarint);
        *p++ = plain ? tape::kPlain : tape::kEscaped;
        p = tape::putVarint(p, body - lastOffset_);
        bytes_->commit(tape::putVarint(p, stop - start - 2));
        lastOffset_ = body;
    }
    void beginRecord() {
        bytes_->push_back(tape::kRecord);
        seen_.push();
    }
    void endRecord() {
        seen_.pop();
        bytes_->push_back(tape::kEnd);
    }
    // A field named in the innermost record; the entry is no longer simple
    // when the record names it a second time.
    [[gnu::always_inline]] void field(std::size_t index) {
        static_assert(tape::kNull > 64, "field indices and codes share the tape");
        const std::uint64_t bit = index < 64 ? std::uint64_t{1} << index : 0;
        if ((seen_.back() & bit) != 0 || bit == 0) {
            simple_ = false;
        }
        seen_.back() |= bit;
        bytes_->push_back(static_cast<std::uint8_t>(index));
    }
    void beginList() { bytes_->push_back(tape::kList); }
    void endList() { bytes_->push_back(tape::kEnd); }
    // Where the list element at offset stands.
    void element(std::uint64_t offset) {
        std::uint8_t* p = bytes_->room(1 + tape::kMaxVarint);
        *p++ = tape::kAt;
        bytes_->commit(tape::putVarint(p, offset - lastOffset_));
        lastOffset_ = offset;
    }

private:
    tape::Bytes* bytes_ = nullptr;
    std::uint64_t lastOffset_ = 0;  // what the next offset is counted from
    std::size_t value_ = 0;         // where the open entry's value starts
    bool simple_ = true;
    SeenFields seen_;
};

}  // namespace aqlgen::json
