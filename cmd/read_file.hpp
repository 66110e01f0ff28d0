// SPDX-License-Identifier: Apache-2.0
// Reading a whole file into memory.
#pragma once

#include <cstddef>
#include <string_view>

namespace aqlgen {

// The bytes of a file, held in one buffer that this object owns.
class FileContents {
public:
    FileContents() = default;
    FileContents(const FileContents&) = delete;
    FileContents& operator=(const FileContents&) = delete;
    FileContents(FileContents&& other) noexcept;
    FileContents& operator=(FileContents&& other) noexcept;
    ~FileContents();

    [[nodiscard]] std::string_view bytes() const noexcept { return {data_, size_}; }
    // False when the file could not be opened or reading broke off; bytes()
    // then holds what was read until then, possibly nothing.
    [[nodiscard]] bool complete() const noexcept { return complete_; }
    // The errno of the failed open or read, 0 when the end was reached.
    [[nodiscard]] int error() const noexcept { return error_; }

private:
    friend FileContents readWholeFile(const char* path);
    friend FileContents readWholeDescriptor(int fd);
    void allocate(std::size_t capacity);
    void grow();
    void release() noexcept;

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    bool mapped_ = false;  // from mmap, else from new[]
    bool complete_ = false;
    int error_ = 0;
};

// Reads the whole file; anything that is no regular file (a pipe, a device,
// a /proc file) is read until its end as well. Throws std::bad_alloc when
// the bytes do not fit in memory.
FileContents readWholeFile(const char* path);

// The same for what an open descriptor yields until its end (standard input).
FileContents readWholeDescriptor(int fd);

}  // namespace aqlgen
