// SPDX-License-Identifier: Apache-2.0
// BoundQueries' one block: how the builder lays it out, how a copy is
// pointed at its own bytes, and the owning form made from it.
#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "aql/bound_queries_builder.hpp"
#include "aqlgen/queries.hpp"
#include "support/decimal_text.hpp"

namespace aqlgen::aql {

namespace {

// The names of parameters numbered below kNamed, each kind's one after the
// other: "a0a1...a99", "v0v1...v99" and "@collection0...@collection9".
constexpr std::size_t kNamed = 100;
constexpr std::size_t kCollectionsNamed = 10;
constexpr std::string_view kCollection = "@collection";

constexpr std::size_t namedOffset(std::size_t number) noexcept {
    return number < 10 ? 2 * number : 20 + 3 * (number - 10);
}

template <char Kind>
constexpr std::array<char, namedOffset(kNamed)> kNumberedNames = [] {
    std::array<char, namedOffset(kNamed)> names{};
    for (std::size_t n = 0; n < kNamed; ++n) {
        std::size_t at = namedOffset(n);
        names[at++] = Kind;
        if (n >= 10) {
            names[at++] = static_cast<char>('0' + n / 10);
        }
        names[at] = static_cast<char>('0' + n % 10);
    }
    return names;
}();

constexpr std::array<char, (kCollection.size() + 1) * kCollectionsNamed> kCollectionNames = [] {
    std::array<char, (kCollection.size() + 1) * kCollectionsNamed> names{};
    for (std::size_t n = 0; n < kCollectionsNamed; ++n) {
        for (std::size_t i = 0; i < kCollection.size(); ++i) {
            names[n * (kCollection.size() + 1) + i] = kCollection[i];
        }
        names[n * (kCollection.size() + 1) + kCollection.size()] = static_cast<char>('0' + n);
    }
    return names;
}();

// A mark's name from the tables, or an empty view where its number is past them.
std::string_view tableName(const ParameterMark& mark) noexcept {
    switch (mark.kind) {
        case '@':
            return kCollection;
        case 'e':
            return "@edges";
        case 'c':
            if (mark.number < kCollectionsNamed) {
                return {kCollectionNames.data() + mark.number * (kCollection.size() + 1), kCollection.size() + 1};
            }
            return {};
        default:
            if (mark.number < kNamed) {
                const char* names = mark.kind == 'a' ? kNumberedNames<'a'>.data() : kNumberedNames<'v'>.data();
                return {names + namedOffset(mark.number), mark.number < 10 ? 2U : 3U};
            }
            return {};
    }
}

// A name past the tables, written at to: the length written.
std::size_t writeName(const ParameterMark& mark, char* to) noexcept {
    const std::string_view prefix = mark.kind == 'c' ? kCollection : std::string_view(&mark.kind, 1);
    const DecimalText digits(mark.number);
    std::memcpy(to, prefix.data(), prefix.size());
    std::memcpy(to + prefix.size(), digits.view().data(), digits.view().size());
    return prefix.size() + digits.view().size();
}

// Where a view of the block at from, of size bytes, points in the block at
// to: the same place; a name of the tables, where it is.
const char* moved(const char* p, const void* from, void* to, std::size_t bytes) noexcept {
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    const auto begin = reinterpret_cast<std::uintptr_t>(from);
    if (at - begin >= bytes) {  // not in the block (below it, the difference wraps round)
        return p;
    }
    return static_cast<const char*>(to) + (at - begin);
}

}  // namespace

BoundQueries BoundQueriesBuilder::take() {
    const std::size_t queryCount = queries_.size();
    if (queryCount == 0) {
        return {};
    }
    const std::size_t variableCount = marks_.size();
    std::size_t nameBytes = 0;  // of the names past the tables
    for (const ParameterMark& mark : marks_) {
        if (tableName(mark).empty()) {
            nameBytes += kCollection.size() + 20;
        }
    }
    const std::size_t byteCount = bytes_.size();
    const std::size_t size =
        queryCount * sizeof(BoundQueryView) + variableCount * sizeof(BindVariableView) + byteCount + nameBytes;
    void* const block = ::operator new(size);
    auto* const queries = static_cast<BoundQueryView*>(block);
    auto* const variables = reinterpret_cast<BindVariableView*>(queries + queryCount);
    char* const bytes = reinterpret_cast<char*>(variables + variableCount);
    char* names = bytes + byteCount;
    if (byteCount != 0) {
        std::memcpy(bytes, bytes_.view().data(), byteCount);
    }
    for (std::size_t q = 0; q < queryCount; ++q) {
        const QueryPlace& place = queries_[q];
        const std::size_t end = q + 1 < queryCount ? queries_[q + 1].firstMark : variableCount;
        for (std::size_t v = place.firstMark; v < end; ++v) {
            const ParameterMark& mark = marks_[v];
            std::string_view name = tableName(mark);
            if (name.empty()) {
                name = {names, writeName(mark, names)};
                names += name.size();
            }
            new (variables + v) BindVariableView{name, {bytes + (mark.begin + place.valuesAt), mark.end - mark.begin}};
        }
        new (queries + q)
            BoundQueryView{{bytes + place.begin, place.length}, {variables + place.firstMark, end - place.firstMark}};
    }
    bytes_.clear();
    queries_.clear();
    marks_.clear();
    return {block, size, queryCount};
}

BoundQueries::BoundQueries(const BoundQueries& other) : bytes_(other.bytes_), size_(other.size_) {
    if (other.block_ == nullptr) {
        return;
    }
    block_ = ::operator new(bytes_);
    std::memcpy(block_, other.block_, bytes_);
    // The views are the other's: each is pointed at the same place in this
    // block. The variables follow the queries, one query's after the other.
    auto* const queries = static_cast<BoundQueryView*>(block_);
    auto* variables = reinterpret_cast<BindVariableView*>(queries + size_);
    for (std::size_t q = 0; q < size_; ++q) {
        BoundQueryView& query = queries[q];
        query.query = {moved(query.query.data(), other.block_, block_, bytes_), query.query.size()};
        const std::size_t count = query.bindVars.size();
        for (BindVariableView& variable : std::span<BindVariableView>(variables, count)) {
            variable.name = {moved(variable.name.data(), other.block_, block_, bytes_), variable.name.size()};
            variable.value = {moved(variable.value.data(), other.block_, block_, bytes_), variable.value.size()};
        }
        query.bindVars = {variables, count};
        variables += count;
    }
}

BoundQueries& BoundQueries::operator=(const BoundQueries& other) {
    if (this != &other) {
        *this = BoundQueries(other);
    }
    return *this;
}

BoundQueries::BoundQueries(BoundQueries&& other) noexcept
    : block_(std::exchange(other.block_, nullptr)),
      bytes_(std::exchange(other.bytes_, 0)),
      size_(std::exchange(other.size_, 0)) {}

BoundQueries& BoundQueries::operator=(BoundQueries&& other) noexcept {
    std::swap(block_, other.block_);
    std::swap(bytes_, other.bytes_);
    std::swap(size_, other.size_);
    return *this;
}

BoundQueries::~BoundQueries() {
    ::operator delete(block_);
}

std::vector<BoundQuery> OwningCopy(const BoundQueries& queries) {
    std::vector<BoundQuery> owned;
    owned.reserve(queries.size());
    for (const BoundQueryView& query : queries) {
        BoundQuery& copy = owned.emplace_back();
        copy.query = std::string(query.query);
        copy.bindVars.reserve(query.bindVars.size());
        for (const BindVariableView& variable : query.bindVars) {
            copy.bindVars.push_back({std::string(variable.name), std::string(variable.value)});
        }
    }
    return owned;
}

}  // namespace aqlgen::aql
