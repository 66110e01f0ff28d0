#include "aqlgen/locate.hpp"

#include "json/string_decoder.hpp"

namespace aqlgen::aql {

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

}  // namespace aqlgen::aql
