#include "aqlgen/locate.hpp"

#include <algorithm>
#include <numeric>
#include <vector>

#include "json/cursor.hpp"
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

namespace {

// The field names of "type mismatch at A.B.C (record): ...", in order.
std::vector<std::string_view> fieldsOf(std::string_view message) {
    constexpr std::string_view kLead = "type mismatch at ";
    std::vector<std::string_view> fields;
    const std::size_t end = message.find(" (");
    if (message.substr(0, kLead.size()) != kLead || end == std::string_view::npos) {
        return fields;
    }
    std::string_view path = message.substr(kLead.size(), end - kLead.size());
    for (std::size_t point = path.find('.'); point != std::string_view::npos; point = path.find('.')) {
        fields.push_back(path.substr(0, point));
        path.remove_prefix(point + 1);
    }
    fields.push_back(path);
    return fields;
}

}  // namespace

// A type mismatch is reported only for a document that passed the scan, so
// the walk can trust the grammar: it descends into the member or element
// whose value holds the offset, naming members by the fields the message
// names (whatever the keys' letter case) and elements by their position.
std::string MismatchPath(std::string_view document, const Error& error) {
    if (error.code != ErrorCode::TypeMismatch || error.offset >= document.size()) {
        return {};
    }
    const std::vector<std::string_view> fields = fieldsOf(error.message);
    if (fields.empty()) {
        return {};  // at the top level
    }
    json::Cursor cursor(document);
    std::string path;
    std::size_t field = 0;
    std::string_view key;
    std::string scratch;
    for (;;) {
        const json::ValueKind kind = cursor.peekKind();
        if (cursor.offset() == error.offset || (kind != json::ValueKind::Object && kind != json::ValueKind::Array)) {
            return path;
        }
        const bool isObject = kind == json::ValueKind::Object;
        cursor.enter();
        bool found = false;
        for (std::size_t index = 0; isObject ? cursor.nextMember(key, scratch) : cursor.nextElement(); ++index) {
            (void)cursor.peekKind();
            const std::size_t start = cursor.offset();
            cursor.skipValue();
            if (error.offset >= start && error.offset < cursor.offset()) {
                if (isObject) {
                    if (field == fields.size()) {
                        return path;
                    }
                    path.append(path.empty() ? "" : ".").append(fields[field++]);
                } else {
                    path.append("[").append(std::to_string(index)).append("]");
                }
                cursor.seek(start);
                found = true;
                break;
            }
        }
        if (!found) {
            return path;
        }
    }
}

}  // namespace aqlgen::aql
