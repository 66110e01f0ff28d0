// SPDX-License-Identifier: Apache-2.0
// A number in decimal, after an optional one-letter prefix ("n7", "12"),
// in a buffer of the object's own: no allocation, for the node names and the
// bind parameters' numbers that every block writes.
#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
#include <string_view>

namespace aqlgen {

class DecimalText {
public:
    template <std::integral Number>
    explicit DecimalText(Number number, char prefix = '\0') noexcept {
        std::size_t start = 0;
        if (prefix != '\0') {
            text_[start++] = prefix;
        }
        if (number >= 0 && number < 10) {  // most blocks number fewer than ten of each
            text_[start] = static_cast<char>('0' + number);
            size_ = start + 1;
            return;
        }
        const auto [end, ec] = std::to_chars(text_ + start, text_ + sizeof text_, number);
        size_ = static_cast<std::size_t>(end - text_);
    }
    [[nodiscard]] std::string_view view() const noexcept { return {text_, size_}; }

private:
    char text_[24] = {};
    std::size_t size_ = 0;
};

}  // namespace aqlgen
