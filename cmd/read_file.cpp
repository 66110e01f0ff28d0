// SPDX-License-Identifier: Apache-2.0
#include "read_file.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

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
// From this size on the buffer is mapped and backed by huge pages where the
// system offers them: reading into it then costs one fault per 2 MiB instead
// of one per 4 KiB, for at most one huge page more of memory.
constexpr std::size_t kMappedFrom = std::size_t{256} * 1024;
constexpr std::size_t kHugePage = std::size_t{2} * 1024 * 1024;

}  // namespace

FileContents::FileContents(FileContents&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      mapped_(other.mapped_),
      complete_(other.complete_),
      error_(other.error_) {}

FileContents& FileContents::operator=(FileContents&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        mapped_ = other.mapped_;
        complete_ = other.complete_;
        error_ = other.error_;
    }
    return *this;
}

FileContents::~FileContents() {
    release();
}

void FileContents::release() noexcept {
    if (data_ == nullptr) {
        return;
    }
    if (mapped_) {
        ::munmap(data_, capacity_);
    } else {
        delete[] data_;
    }
    data_ = nullptr;
}

void FileContents::allocate(std::size_t capacity) {
    if (capacity >= kMappedFrom) {
        // Whole huge pages, at a huge page's boundary: the mapping is made
        // one huge page larger and cut to the aligned part.
        if (capacity > SIZE_MAX - 2 * kHugePage) {
            throw std::bad_alloc();
        }
        const std::size_t size = (capacity + kHugePage - 1) / kHugePage * kHugePage;
        void* mapping = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping == MAP_FAILED) {
            throw std::bad_alloc();
        }
        char* const start = static_cast<char*>(mapping);
        const std::size_t misalignment = reinterpret_cast<std::uintptr_t>(start) % kHugePage;
        const std::size_t head = misalignment == 0 ? 0 : kHugePage - misalignment;
        char* const aligned = start + head;
        if (head != 0) {
            ::munmap(start, head);
        }
        if (const std::size_t tail = kHugePage - head; tail != 0) {
            ::munmap(aligned + size, tail);
        }
        (void)::madvise(aligned, size, MADV_HUGEPAGE);  // a hint; else small pages
        data_ = aligned;
        capacity = size;
        mapped_ = true;
    } else {
        data_ = new char[capacity];
        mapped_ = false;
    }
    capacity_ = capacity;
}

void FileContents::grow() {
    if (capacity_ > SIZE_MAX / 2) {
        throw std::bad_alloc();
    }
    FileContents larger;
    larger.allocate(capacity_ * 2);
    std::memcpy(larger.data_, data_, size_);
    larger.size_ = size_;
    *this = std::move(larger);
}

FileContents readWholeFile(const char* path) {
    const FileDescriptor file(::open(path, O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        FileContents contents;
        contents.error_ = errno;
        return contents;
    }
    return readWholeDescriptor(file.get());
}

FileContents readWholeDescriptor(int fd) {
    FileContents contents;
    // A regular file's size is known up front, so it is read into a buffer of
    // that size (plus one byte, to notice a file that grew); anything else
    // grows the buffer as it goes.
    struct stat info {};
    std::size_t capacity = kMinimumCapacity;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0) {
        capacity = static_cast<std::size_t>(info.st_size) + 1;
    }
    contents.allocate(capacity);
    for (;;) {
        if (contents.size_ == contents.capacity_) {
            contents.grow();
        }
        const ssize_t got = ::read(fd, contents.data_ + contents.size_, contents.capacity_ - contents.size_);
        if (got == 0) {
            contents.complete_ = true;
            return contents;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            contents.error_ = errno;
            return contents;
        }
        contents.size_ += static_cast<std::size_t>(got);
    }
}

}  // namespace aqlgen
