// Reading a whole file into memory.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace aqlgen {

// The bytes of a file, held in one buffer of exactly the size read.
class FileContents {
public:
    FileContents() = default;
    FileContents(std::unique_ptr<char[]> data, std::size_t size, bool complete) noexcept
        : data_(std::move(data)), size_(size), complete_(complete) {}

    [[nodiscard]] std::string_view bytes() const noexcept { return {data_.get(), size_}; }
    // False when the file could not be opened or reading broke off; bytes()
    // then holds what was read until then, possibly nothing.
    [[nodiscard]] bool complete() const noexcept { return complete_; }

private:
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    bool complete_ = false;
};

FileContents readWholeFile(const char* path);

}  // namespace aqlgen
