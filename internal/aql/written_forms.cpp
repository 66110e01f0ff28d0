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

constexpr auto kPackedKeywords = [] {
    std::array<std::uint64_t, kKeywords.size()> packed{};
    for (std::size_t i = 0; i < kKeywords.size(); ++i) {
        packed[i] = kKeywords[i].size() <= kPackedLength ? packUpper(kKeywords[i]) : 0;
    }
    return packed;
}();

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
        for (std::size_t k = kFirstOfLength[name.size()]; k < kFirstOfLength[name.size() + 1]; ++k) {
            if (kPackedKeywords[k] == word) {
                return true;
            }
        }
        return false;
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

bool isPlainName(std::string_view name) noexcept {
    return hasIdentifierShape(name) && !isKeyword(name);
}

bool isBareValue(std::string_view value) noexcept {
    return value == "true" || value == "false" || value == "null" || isJsonNumber(value);
}

}  // namespace aqlgen::aql
