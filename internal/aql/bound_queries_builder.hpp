// SPDX-License-Identifier: Apache-2.0
// BoundQueries as they are made, one query after the other, into the
// blocks of memory the result owns (aqlgen/queries.hpp): each query's text
// and its values' JSON texts as one piece each, the queries' views and
// their variables' views. The names need no bytes of their own:
// "@collection", "a0", "v12", ... are views of constant tables (only a
// number past them is written beside the values).
//
// A source writes each query's text into the same scratch buffer: add()
// copies each query's variables' views and bytes into blocks of 64 KiB (a
// query larger than that piece by piece, each piece in a room of its own),
// blocks that never move and that malloc serves from memory it keeps;
// take() puts the queries' views in a block of their own.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "aql/text_writer.hpp"
#include "aqlgen/queries.hpp"

namespace aqlgen::aql {

// A bind parameter of a block: @@collection ('@'), its kind ('a' or 'v')
// and number, or in a relation's query a numbered entity collection ('c',
// @@collection0, ...) or the edge collection ('e', @@edges); its value's
// JSON text stands at [begin, end) in the values.
struct ParameterMark {
    char kind = '@';
    std::size_t number = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
};

namespace names {

// "a0a1...a99" for 'a', "v0v1...v99" for 'v'.
inline constexpr std::size_t kNumbered = 100;
constexpr std::size_t numberedOffset(std::size_t number) noexcept {
    return number < 10 ? 2 * number : 20 + 3 * (number - 10);
}
template <char Kind>
inline constexpr std::array<char, numberedOffset(kNumbered)> kNumberedTable = [] {
    std::array<char, numberedOffset(kNumbered)> table{};
    for (std::size_t n = 0; n < kNumbered; ++n) {
        std::size_t at = numberedOffset(n);
        table[at++] = Kind;
        if (n >= 10) {
            table[at++] = static_cast<char>('0' + n / 10);
        }
        table[at] = static_cast<char>('0' + n % 10);
    }
    return table;
}();

// "@collection0@collection1...@collection9".
inline constexpr std::string_view kCollection = "@collection";
inline constexpr std::size_t kCollectionsNumbered = 10;
inline constexpr std::array<char, (kCollection.size() + 1)* kCollectionsNumbered> kCollectionTable = [] {
    std::array<char, (kCollection.size() + 1) * kCollectionsNumbered> table{};
    for (std::size_t n = 0; n < kCollectionsNumbered; ++n) {
        for (std::size_t i = 0; i < kCollection.size(); ++i) {
            table[n * (kCollection.size() + 1) + i] = kCollection[i];
        }
        table[n * (kCollection.size() + 1) + kCollection.size()] = static_cast<char>('0' + n);
    }
    return table;
}();

// A mark's name from the tables, or an empty view where its number is past them.
inline std::string_view ofTable(const ParameterMark& mark) noexcept {
    if (mark.kind == 'a' || mark.kind == 'v') {
        if (mark.number >= kNumbered) {
            return {};
        }
        const char* table = mark.kind == 'a' ? kNumberedTable<'a'>.data() : kNumberedTable<'v'>.data();
        return {table + numberedOffset(mark.number), mark.number < 10 ? std::size_t{2} : std::size_t{3}};
    }
    if (mark.kind == '@') {
        return kCollection;
    }
    if (mark.kind == 'e') {
        return "@edges";
    }
    if (mark.number >= kCollectionsNumbered) {
        return {};
    }
    return {kCollectionTable.data() + mark.number * (kCollection.size() + 1), kCollection.size() + 1};
}

// A name past the tables, written at to (room for kCollection and 20
// digits): its length.
std::size_t writePastTables(const ParameterMark& mark, char* to) noexcept;

// Whether a mark's name is past the tables.
inline bool pastTables(const ParameterMark& mark) noexcept {
    return mark.number >= kCollectionsNumbered && (mark.kind == 'c' || mark.number >= kNumbered);
}

// The bytes that the names of marks past the tables take.
inline std::size_t bytesPastTables(const ParameterMark* first, const ParameterMark* last) noexcept {
    std::size_t bytes = 0;
    for (const ParameterMark* mark = first; mark != last; ++mark) {
        if (pastTables(*mark)) [[unlikely]] {
            char name[kCollection.size() + 20];
            bytes += writePastTables(*mark, name);
        }
    }
    return bytes;
}

}  // namespace names

// The result's memory: blocks from std::malloc, each led by this header,
// linked so that they are freed together.
struct BoundBlock {
    BoundBlock* next = nullptr;
    std::size_t size = 0;  // the block's, header included
};
// Where a block's bytes begin: past the header, aligned for the views.
inline constexpr std::size_t kBoundBlockHeader = 16;
static_assert(sizeof(BoundBlock) <= kBoundBlockHeader);
static_assert(alignof(BoundQueryView) <= kBoundBlockHeader && alignof(BindVariableView) <= kBoundBlockHeader);

// A block of size bytes past its header, led into the list at head.
BoundBlock* newBoundBlock(std::size_t size, BoundBlock*& head);
void freeBoundBlocks(BoundBlock* head) noexcept;

class BoundQueriesBuilder {
public:
    BoundQueriesBuilder() = default;
    BoundQueriesBuilder(const BoundQueriesBuilder&) = delete;
    BoundQueriesBuilder& operator=(const BoundQueriesBuilder&) = delete;
    ~BoundQueriesBuilder();

    // Room for this many gathered queries' views.
    void reserve(std::size_t queries) { gathered_.reserve(queries); }

    // A query of text, with a variable for each of the marks [first, last),
    // in order, their values at the marks' places in values. The values of
    // one query stand together there (in any order): they are copied as one
    // piece.
    void add(std::string_view text, const ParameterMark* first, const ParameterMark* last, const TextBuffer& values) {
        std::size_t valuesBegin = first == last ? 0 : first->begin;
        std::size_t valuesEnd = valuesBegin;
        for (const ParameterMark* mark = first; mark != last; ++mark) {
            valuesBegin = mark->begin < valuesBegin ? mark->begin : valuesBegin;
            valuesEnd = mark->end > valuesEnd ? mark->end : valuesEnd;
        }
        gather(text, first, last, values.view(valuesBegin, valuesEnd - valuesBegin), valuesBegin);
    }

    // The queries added; the builder is empty again.
    BoundQueries take();

private:
    // A gathered query's room: its variables' views, then its bytes, in
    // the last block or a new one.
    static constexpr std::size_t kGatherBlock = std::size_t{64} * 1024 - 64;  // below malloc's own mmap's
    void gatherRoom(std::size_t variables, std::size_t bytes);
    // A room of bytes alone, in the last block or a new one.
    char* byteRoom(std::size_t bytes);
    void gather(std::string_view text, const ParameterMark* first, const ParameterMark* last,
                std::string_view valueBytes, std::size_t valuesBegin);
    // A query's views at the next variable, of its text at query and its
    // values at values; a name past the tables is written at the next
    // byte. The query's own view is returned.
    BoundQueryView view(const char* query, std::size_t length, const ParameterMark* first, const ParameterMark* last,
                        const char* values, std::size_t valuesBegin) noexcept;

    // The blocks made, the last first, and where the next variable and
    // byte go in the last one (up to its end).
    BoundBlock* blocks_ = nullptr;
    BindVariableView* nextVariable_ = nullptr;
    char* nextByte_ = nullptr;
    char* blockEnd_ = nullptr;

    // The gathered queries' views; into a block of their own at the end.
    std::vector<BoundQueryView> gathered_;
};

}  // namespace aqlgen::aql
