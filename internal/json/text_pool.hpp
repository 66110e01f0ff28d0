// SPDX-License-Identifier: Apache-2.0
// Decoded copies of the strings that cannot be read in place (an escape, or
// bytes that are not plain ASCII), for records whose texts are views. A pool
// is reset and reused: its strings keep their capacity, and they never move,
// so a view of one stays valid until the pool is reset.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace aqlgen::json {

class TextPool {
public:
    // An empty string that stays put until reset().
    std::string& next() {
        if (used_ == texts_.size()) {
            texts_.emplace_back();
        }
        std::string& text = texts_[used_++];
        text.clear();
        return text;
    }
    // Every string may be handed out again; views of them are void.
    void reset() noexcept { used_ = 0; }

private:
    std::deque<std::string> texts_;
    std::size_t used_ = 0;
};

}  // namespace aqlgen::json
