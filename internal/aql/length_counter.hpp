// A text sink that keeps only the length of what is written to it.
#pragma once

#include <cstddef>
#include <string_view>

namespace aqlgen::aql {

class LengthCounter {
public:
    void append(std::string_view text) noexcept { length_ += text.size(); }
    void push_back(char /*c*/) noexcept { ++length_; }
    [[nodiscard]] std::size_t length() const noexcept { return length_; }

private:
    std::size_t length_ = 0;
};

}  // namespace aqlgen::aql
