// SPDX-License-Identifier: Apache-2.0
#include "aql/written_forms.hpp"

#include <array>
#include <cstdint>

#include "json/scan.hpp"

namespace aqlgen::aql {

namespace {

constexpr bool isAsciiLetter(char c) noexcept {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
constexpr bool isAsciiDigit(char c) noexcept {
    return json::isDigit(static_cast<unsigned char>(c));
}

// Words the query language reserves; written bare, any of them would be read
// as the keyword, whatever its letter case. Sorted by length, so a name is
// compared only with the words of its own length.
constexpr std::array<std::string_view, 37> kKeywords = {"IN",
                                                        "OR",  //
                                                        "ALL",
                                                        "AND",
                                                        "ANY",
                                                        "ASC",
                                                        "FOR",
                                                        "LET",
                                                        "NOT",  //
                                                        "DESC",
                                                        "INTO",
                                                        "LIKE",
                                                        "NONE",
                                                        "NULL",
                                                        "SORT",
                                                        "TRUE",
                                                        "WITH",  //
                                                        "FALSE",
                                                        "GRAPH",
                                                        "LIMIT",  //
                                                        "FILTER",
                                                        "INSERT",
                                                        "REMOVE",
                                                        "RETURN",
                                                        "UPDATE",
                                                        "UPSERT",
                                                        "WINDOW",  //
                                                        "COLLECT",
                                                        "INBOUND",
                                                        "K_PATHS",
                                                        "REPLACE",  //
                                                        "DISTINCT",
                                                        "OUTBOUND",  //
                                                        "AGGREGATE",
                                                        "SHORTEST_PATH",
                                                        "K_SHORTEST_PATHS",
                                                        "ALL_SHORTEST_PATHS"};

constexpr bool sortedByLength() {
    for (std::size_t i = 1; i < kKeywords.size(); ++i) {
        if (kKeywords[i - 1].size() > kKeywords[i].size()) {
            return false;
        }
    }
    return true;
}
static_assert(sortedByLength(), "the keyword search relies on the order by length");

constexpr std::size_t kLongestKeyword = kKeywords.back().size();

// Names of up to eight bytes are compared as one word: their bytes with bit
// 0x20 cleared, the first in the lowest byte.
constexpr std::size_t kPackedLength = 8;

constexpr std::uint64_t packUpper(std::string_view text) noexcept {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        word |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[i]) & 0xDFU) << (8 * i);
    }
    return word;
}

// The packed keywords of up to eight bytes in a table of 64 slots, each at
// the top six bits of its word times kSlotMultiplier: one slot to look at
// for a name. The multiplier is any odd number that gives every such keyword
// its own slot (a few lines of script find one); the build fails when a
// change to the list makes two share one.
constexpr std::uint64_t kSlotMultiplier = 0x55e547f1bcf69b99ULL;
constexpr unsigned kSlotBits = 6;

constexpr std::size_t slotOf(std::uint64_t word) noexcept {
    return static_cast<std::size_t>((word * kSlotMultiplier) >> (64 - kSlotBits));
}

struct PackedTable {
    std::array<std::uint64_t, std::size_t{1} << kSlotBits> words{};  // 0: no keyword (no name packs to 0)
    bool collides = false;
};

constexpr PackedTable kPackedKeywords = [] {
    PackedTable table;
    for (const std::string_view keyword : kKeywords) {
        if (keyword.size() <= kPackedLength) {
            std::uint64_t& slot = table.words[slotOf(packUpper(keyword))];
            table.collides = table.collides || slot != 0;
            slot = packUpper(keyword);
        }
    }
    return table;
}();
static_assert(!kPackedKeywords.collides, "two keywords share a slot: choose another kSlotMultiplier");

constexpr bool noneStartsWithUnderscore() {
    for (const std::string_view keyword : kKeywords) {
        if (keyword.front() == '_') {
            return false;
        }
    }
    return true;
}
static_assert(noneStartsWithUnderscore(), "isPlainName passes names with a leading underscore over the keywords");

// firstOfLength[n] is the index of the first keyword of length n or more.
constexpr auto kFirstOfLength = [] {
    std::array<std::size_t, kLongestKeyword + 2> first{};
    std::size_t i = 0;
    for (std::size_t length = 0; length < first.size(); ++length) {
        while (i < kKeywords.size() && kKeywords[i].size() < length) {
            ++i;
        }
        first[length] = i;
    }
    return first;
}();

// name has the shape of an identifier, so its letters are the only bytes
// that could match a keyword's, and clearing bit 0x20 upper-cases them.
bool isKeyword(std::string_view name) noexcept {
    if (name.size() > kLongestKeyword) {
        return false;
    }
    if (name.size() <= kPackedLength) {
        const std::uint64_t word = packUpper(name);
        return kPackedKeywords.words[slotOf(word)] == word;
    }
    for (std::size_t k = kFirstOfLength[name.size()]; k < kFirstOfLength[name.size() + 1]; ++k) {
        const std::string_view word = kKeywords[k];
        std::size_t i = 0;
        while (i < name.size() && (name[i] & ~0x20) == word[i]) {
            ++i;
        }
        if (i == name.size()) {
            return true;
        }
    }
    return false;
}

// Bytes that may follow the first letter of a plain name.
constexpr auto kIdentifierTail = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) {
        table[static_cast<std::size_t>(c)] =
            isAsciiLetter(static_cast<char>(c)) || isAsciiDigit(static_cast<char>(c)) || c == '_';
    }
    return table;
}();

bool hasIdentifierShape(std::string_view name) noexcept {
    std::size_t i = 0;
    while (i < name.size() && name[i] == '_') {
        ++i;
    }
    if (i == name.size() || !isAsciiLetter(name[i])) {
        return false;
    }
    for (++i; i < name.size(); ++i) {
        if (!kIdentifierTail[static_cast<unsigned char>(name[i])]) {
            return false;
        }
    }
    return true;
}

// The number grammar is the scan's own, so a bare value is written only when
// it is a number exactly as a document may hold one.
bool isJsonNumber(std::string_view text) noexcept {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* const end = p + text.size();
    if (p == end || (*p != '-' && !json::isDigit(*p))) {
        return false;
    }
    return json::scanNumber(p, end).kind == json::Verdict::Ok && p == end;
}

}  // namespace

// Names of up to eight bytes that start with a letter, the most common, are
// checked and packed in one pass; no keyword starts with an underscore.
bool isPlainName(std::string_view name) noexcept {
    if (name.empty() || name.size() > kPackedLength || !isAsciiLetter(name[0])) {
        return hasIdentifierShape(name) && (name[0] == '_' || !isKeyword(name));
    }
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (!kIdentifierTail[c]) {
            return false;
        }
        word |= static_cast<std::uint64_t>(c & 0xDFU) << (8 * i);
    }
    return kPackedKeywords.words[slotOf(word)] != word;
}

// A part that starts with a letter, the most common, is checked while its
// point is looked for, and packed for the keyword table while it is checked.
PathPart firstPathPart(std::string_view path) noexcept {
    const std::size_t n = path.size();
    if (n != 0 && isAsciiLetter(path[0])) {
        std::uint64_t word = static_cast<unsigned char>(path[0]) & 0xDFU;
        const std::size_t packed = n < kPackedLength ? n : kPackedLength;
        std::size_t i = 1;
        while (i < packed && kIdentifierTail[static_cast<unsigned char>(path[i])]) {
            word |= static_cast<std::uint64_t>(static_cast<unsigned char>(path[i]) & 0xDFU) << (8 * i);
            ++i;
        }
        if (i == packed) {
            while (i < n && kIdentifierTail[static_cast<unsigned char>(path[i])]) {
                ++i;
            }
        }
        if (i == n || path[i] == '.') {
            const bool keyword =
                i <= kPackedLength ? kPackedKeywords.words[slotOf(word)] == word : isKeyword(path.substr(0, i));
            return {i, !keyword};
        }
    }
    const std::size_t point = path.find('.');
    const std::size_t length = point == std::string_view::npos ? n : point;
    return {length, isPlainName(path.substr(0, length))};
}

bool isBareValue(std::string_view value) noexcept {
    return value == "true" || value == "false" || value == "null" || isJsonNumber(value);
}

}  // namespace aqlgen::aql
