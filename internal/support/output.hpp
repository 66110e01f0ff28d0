// SPDX-License-Identifier: Apache-2.0
// Writing whole texts to a file descriptor: short writes are resumed,
// interruptions retried, and a descriptor set non-blocking (O_NONBLOCK, as
// some parents leave standard output) is waited on until it takes more.
// Only a descriptor that refuses the bytes ends a write early.
#pragma once

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string_view>

namespace aqlgen {

// Writes every piece, in order. False when the descriptor refuses the bytes
// (errno tells why); what was written until then stays written.
bool writeAll(int fd, std::span<const std::string_view> pieces) noexcept;

inline bool writeAll(int fd, std::initializer_list<std::string_view> pieces) noexcept {
    return writeAll(fd, std::span<const std::string_view>(pieces.begin(), pieces.size()));
}

// Collects small appends in a fixed buffer and hands it to the descriptor
// whenever it is full, so a text of any length is written with a fixed amount
// of memory. After the first refused write every later one is dropped, and
// failed() tells so; finish() writes what is left.
class OutputBuffer {
public:
    explicit OutputBuffer(int fd) noexcept : fd_(fd) {}
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    void append(std::string_view piece) noexcept {
        if (piece.size() <= kCapacity - used_) {
            copyIn(piece);
            return;
        }
        appendLong(piece);
    }
    void push_back(char c) noexcept {
        if (used_ == kCapacity) {
            flush();
        }
        buffer_[used_++] = c;
    }
    // Room for length bytes in the buffer, handed on first when it has less
    // left; nullptr when length is more than it holds. commit(end) keeps what
    // was written there, up to end.
    [[gnu::always_inline]] char* room(std::size_t length) noexcept {
        if (length > kCapacity - used_) {
            if (length > kCapacity) {
                return nullptr;
            }
            flush();
        }
        return buffer_ + used_;
    }
    void commit(const char* end) noexcept { used_ = static_cast<std::size_t>(end - buffer_); }
    // Writes what is buffered. False when the descriptor refused any write.
    bool finish() noexcept {
        flush();
        return !failed();
    }
    [[nodiscard]] bool failed() const noexcept { return error_ != 0; }
    [[nodiscard]] int descriptor() const noexcept { return fd_; }
    // Notes that a write to the descriptor made past the buffer was refused
    // with error (0: it was not), as if the buffer's own had been.
    void refused(int error) noexcept {
        if (error_ == 0) {
            error_ = error;
        }
    }
    // The errno of the first refused write.
    [[nodiscard]] int error() const noexcept { return error_; }

private:
    static constexpr std::size_t kCapacity = std::size_t{64} * 1024;

    // An empty view may have no data at all, which memcpy must not see.
    void copyIn(std::string_view piece) noexcept {
        if (piece.empty()) {
            return;
        }
        std::memcpy(buffer_ + used_, piece.data(), piece.size());
        used_ += piece.size();
    }
    void appendLong(std::string_view piece) noexcept;
    void flush() noexcept;

    int fd_;
    int error_ = 0;
    std::size_t used_ = 0;
    char buffer_[kCapacity];
};

}  // namespace aqlgen
