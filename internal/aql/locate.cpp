// SPDX-License-Identifier: Apache-2.0
// Places as lines and columns (aqlgen/locate.hpp), beside the other public
// functions of the library.
#include "aqlgen/locate.hpp"

#include <algorithm>
#include <numeric>
#include <vector>

#include "json/string_decoder.hpp"

namespace aqlgen::aql {

std::size_t WellFormedLength(const unsigned char* p, const unsigned char* end) noexcept {
    return json::wellFormedLength(p, end);
}

Position Locate(std::string_view document, std::size_t offset) noexcept {
    if (offset > document.size()) {
        offset = document.size();
    }
    const auto* begin = reinterpret_cast<const unsigned char*>(document.data());
    const unsigned char* const stop = begin + offset;
    Position position;
    const unsigned char* lineStart = begin;
    for (const unsigned char* p = begin; p != stop; ++p) {
        if (*p == '\n') {
            ++position.line;
            lineStart = p + 1;
        }
    }
    for (const unsigned char* p = lineStart; p != stop; ++position.column) {
        const std::size_t length = json::wellFormedLength(p, stop);
        p += length == 0 ? 1 : length;
    }
    return position;
}

namespace {

// A walk forwards through a document that knows the line and column of the
// byte it stands at, counting as Locate does.
class ForwardLocator {
public:
    explicit ForwardLocator(std::string_view document) noexcept
        : begin_(reinterpret_cast<const unsigned char*>(document.data())),
          end_(begin_ + document.size()),
          at_(begin_) {}

    // Locate(document, offset), for an offset at or after the previous
    // call's (beyond the end: the end).
    Position advanceTo(std::size_t offset) noexcept {
        const unsigned char* const target = offset < static_cast<std::size_t>(end_ - begin_) ? begin_ + offset : end_;
        while (at_ != target) {
            if (*at_ == '\n') {
                ++position_.line;
                position_.column = 1;
                ++at_;
                continue;
            }
            const std::size_t length = json::wellFormedLength(at_, end_);
            if (length > static_cast<std::size_t>(target - at_)) {
                // The target cuts this character: Locate, which reads only up
                // to the target, counts each byte before it once. The walk
                // stays at the character for the offsets that follow.
                return {position_.line, position_.column + static_cast<std::size_t>(target - at_)};
            }
            at_ += length == 0 ? 1 : length;
            ++position_.column;
        }
        return position_;
    }

private:
    const unsigned char* begin_;
    const unsigned char* end_;
    const unsigned char* at_;
    Position position_;
};

}  // namespace

std::vector<Position> LocateAll(std::string_view document, std::span<const std::size_t> offsets) {
    std::vector<Position> positions(offsets.size());
    ForwardLocator locator(document);
    if (std::is_sorted(offsets.begin(), offsets.end())) {
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            positions[i] = locator.advanceTo(offsets[i]);
        }
        return positions;
    }
    std::vector<std::size_t> order(offsets.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return offsets[a] < offsets[b]; });
    for (const std::size_t i : order) {
        positions[i] = locator.advanceTo(offsets[i]);
    }
    return positions;
}

}  // namespace aqlgen::aql
