// SPDX-License-Identifier: Apache-2.0
#include "support/output.hpp"

#include <poll.h>
#include <sys/uio.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace aqlgen {

namespace {

// Pieces handed to one writev call; a call with more pieces takes several.
constexpr std::size_t kBatch = 64;

// Waits until fd takes more bytes. False when poll itself fails.
bool waitUntilWritable(int fd) noexcept {
    pollfd target{fd, POLLOUT, 0};
    for (;;) {
        const int ready = ::poll(&target, 1, -1);
        if (ready > 0) {
            return true;  // writable, or an error the next write will report
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
}

// Writes vectors[0, count) whole.
bool writeVectors(int fd, iovec* vectors, std::size_t count) noexcept {
    std::size_t first = 0;
    while (first < count) {
        const ssize_t written = ::writev(fd, &vectors[first], static_cast<int>(count - first));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            if ((errno == EAGAIN || errno == EWOULDBLOCK) && waitUntilWritable(fd)) {
                continue;
            }
            return false;
        }
        auto remaining = static_cast<std::size_t>(written);
        while (first < count && remaining >= vectors[first].iov_len) {
            remaining -= vectors[first].iov_len;
            ++first;
        }
        if (first < count) {
            vectors[first].iov_base = static_cast<char*>(vectors[first].iov_base) + remaining;
            vectors[first].iov_len -= remaining;
        }
    }
    return true;
}

}  // namespace

bool writeAll(int fd, std::span<const std::string_view> pieces) noexcept {
    std::array<iovec, kBatch> vectors{};
    std::size_t count = 0;
    for (const std::string_view piece : pieces) {
        if (piece.empty()) {
            continue;
        }
        vectors[count++] = iovec{const_cast<char*>(piece.data()), piece.size()};
        if (count == vectors.size()) {
            if (!writeVectors(fd, vectors.data(), count)) {
                return false;
            }
            count = 0;
        }
    }
    return writeVectors(fd, vectors.data(), count);
}

// A piece larger than the room left: the buffer and the piece go out together,
// so a long value is never copied through the buffer.
void OutputBuffer::appendLong(std::string_view piece) noexcept {
    if (piece.size() < kCapacity) {
        const std::size_t room = kCapacity - used_;
        copyIn(piece.substr(0, room));
        flush();
        copyIn(piece.substr(room));
        return;
    }
    if (!failed()) {
        const std::array<std::string_view, 2> pieces = {std::string_view(buffer_, used_), piece};
        if (!writeAll(fd_, pieces)) {
            error_ = errno != 0 ? errno : EIO;
        }
    }
    used_ = 0;
}

void OutputBuffer::flush() noexcept {
    if (used_ != 0 && !failed()) {
        const std::array<std::string_view, 1> pieces = {std::string_view(buffer_, used_)};
        if (!writeAll(fd_, pieces)) {
            error_ = errno != 0 ? errno : EIO;
        }
    }
    used_ = 0;
}

}  // namespace aqlgen
