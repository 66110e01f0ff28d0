// SPDX-License-Identifier: Apache-2.0
// Places as lines and columns (aqlgen/locate.hpp), beside the other public
// functions of the library.
#include "aqlgen/locate.hpp"

#include <algorithm>
#include <numeric>
#include <vector>

#include "json/string_decoder.hpp"

namespace aqlgen::aql {

// Turns byte offsets into line and column positions, with a column counting one per well-formed
// UTF-8 character or per ill-formed byte. Locate scans from the start for a single offset, while
// Locator remembers its last place and walks on from there, so ascending offsets share one pass.
// LocateAll feeds a Locator in ascending order to get that.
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
    // Looking at single bytes is enough here, since a newline byte never occurs inside a
    // multi-byte UTF-8 sequence.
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

Locator::Locator(std::string_view document) noexcept : document_(document) {}

Position Locator::at(std::size_t offset) noexcept {
    const auto* begin = reinterpret_cast<const unsigned char*>(document_.data());
    const unsigned char* const end = begin + document_.size();
    const unsigned char* const target = offset < document_.size() ? begin + offset : end;
    // The walk only goes forward, so a target before the kept place restarts it from the beginning
    // of the document.
    if (static_cast<std::size_t>(target - begin) < offset_) {
        offset_ = 0;
        position_ = {};
    }
    const unsigned char* p = begin + offset_;
    while (p != target) {
        if (*p == '\n') {
            ++position_.line;
            position_.column = 1;
            ++p;
            continue;
        }
        const std::size_t length = json::wellFormedLength(p, end);
        if (length > static_cast<std::size_t>(target - p)) {
            // The target cuts this character: Locate, which reads only up
            // to the target, counts each byte before it once. The walk
            // stays at the character for the offsets that follow.
            offset_ = static_cast<std::size_t>(p - begin);
            // With a four-byte character at column 5, a target three bytes into it gives column 8,
            // while a target just past it gives column 6.
            return {position_.line, position_.column + static_cast<std::size_t>(target - p)};
        }
        p += length == 0 ? 1 : length;
        ++position_.column;
    }
    offset_ = static_cast<std::size_t>(p - begin);
    return position_;
}

std::vector<Position> LocateAll(std::string_view document, std::span<const std::size_t> offsets) {
    std::vector<Position> positions(offsets.size());
    Locator locator(document);
    if (std::is_sorted(offsets.begin(), offsets.end())) {
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            positions[i] = locator.at(offsets[i]);
        }
        return positions;
    }
    std::vector<std::size_t> order(offsets.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorts indices rather than offsets, so each result lands at its caller's position: offsets 9,
    // 2 are visited as 1, 0. Equal offsets may come in either order, as they give the same
    // position.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return offsets[a] < offsets[b]; });
    for (const std::size_t i : order) {
        positions[i] = locator.at(offsets[i]);
    }
    return positions;
}

}  // namespace aqlgen::aql
