#include "support/output.hpp"

#include <sys/uio.h>

#include <array>
#include <cerrno>
#include <cstddef>

namespace aqlgen {

bool writeAll(int fd, std::initializer_list<std::string_view> pieces) noexcept {
    constexpr std::size_t kMaxPieces = 8;
    std::array<iovec, kMaxPieces> vectors{};
    std::size_t count = 0;
    for (std::string_view piece : pieces) {
        if (!piece.empty() && count < kMaxPieces) {
            vectors[count++] = iovec{const_cast<char*>(piece.data()), piece.size()};
        }
    }
    std::size_t first = 0;
    while (first < count) {
        const ssize_t written = ::writev(fd, &vectors[first], static_cast<int>(count - first));
        if (written < 0) {
            if (errno == EINTR) {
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

}  // namespace aqlgen
