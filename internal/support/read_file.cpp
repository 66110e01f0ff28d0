#include "support/read_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace aqlgen {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    [[nodiscard]] int get() const noexcept { return fd_; }

private:
    int fd_;
};

constexpr std::size_t kMinimumCapacity = std::size_t{64} * 1024;

}  // namespace

FileContents readWholeFile(const char* path) {
    const FileDescriptor file(::open(path, O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        return {};
    }
    // A regular file's size is known up front, so it is read into a buffer of
    // that size (plus one byte, to notice a file that grew); anything else
    // grows the buffer as it goes.
    struct stat info {};
    std::size_t capacity = kMinimumCapacity;
    if (::fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0) {
        capacity = static_cast<std::size_t>(info.st_size) + 1;
    }
    auto data = std::make_unique_for_overwrite<char[]>(capacity);
    std::size_t size = 0;
    for (;;) {
        if (size == capacity) {
            const std::size_t larger = capacity * 2;
            auto grown = std::make_unique_for_overwrite<char[]>(larger);
            std::memcpy(grown.get(), data.get(), size);
            data = std::move(grown);
            capacity = larger;
        }
        const ssize_t got = ::read(file.get(), data.get() + size, capacity - size);
        if (got == 0) {
            return {std::move(data), size, true};
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return {std::move(data), size, false};
        }
        size += static_cast<std::size_t>(got);
    }
}

}  // namespace aqlgen
