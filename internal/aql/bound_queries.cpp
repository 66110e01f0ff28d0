// SPDX-License-Identifier: Apache-2.0
// BoundQueries' one block: how the builder lays it out, how a copy is
// pointed at its own bytes, and the owning form made from it.
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "aql/bound_queries_builder.hpp"
#include "aqlgen/queries.hpp"

namespace aqlgen::aql {

BoundQueries BoundQueriesBuilder::take() {
    const std::size_t queryCount = queries_.size();
    if (queryCount == 0) {
        return {};
    }
    const std::size_t variableCount = variables_.size();
    const std::size_t byteCount = bytes_.size();
    const std::size_t size =
        queryCount * sizeof(BoundQueryView) + variableCount * sizeof(BindVariableView) + byteCount;
    void* const block = ::operator new(size);
    auto* const queries = static_cast<BoundQueryView*>(block);
    auto* const variables = reinterpret_cast<BindVariableView*>(queries + queryCount);
    char* const bytes = reinterpret_cast<char*>(variables + variableCount);
    if (byteCount != 0) {
        std::memcpy(bytes, bytes_.view().data(), byteCount);
    }
    for (std::size_t v = 0; v < variableCount; ++v) {
        const VariablePlace& place = variables_[v];
        const char* const name = bytes + place.begin;
        new (variables + v) BindVariableView{{name, place.nameLength}, {name + place.nameLength, place.valueLength}};
    }
    for (std::size_t q = 0; q < queryCount; ++q) {
        const QueryPlace& place = queries_[q];
        const std::size_t end = q + 1 < queryCount ? queries_[q + 1].firstVariable : variableCount;
        new (queries + q) BoundQueryView{{bytes + place.begin, place.length},
                                         {variables + place.firstVariable, end - place.firstVariable}};
    }
    bytes_.clear();
    queries_.clear();
    variables_.clear();
    return {block, size, queryCount};
}

namespace {

// Where a view of the block at from points, in the block at to: the same
// place. Every view points into its own block.
const char* moved(const char* p, const void* from, void* to) noexcept {
    return static_cast<const char*>(to) + (p - static_cast<const char*>(from));
}

}  // namespace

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
        query.query = {moved(query.query.data(), other.block_, block_), query.query.size()};
        const std::size_t count = query.bindVars.size();
        for (BindVariableView& variable : std::span<BindVariableView>(variables, count)) {
            variable.name = {moved(variable.name.data(), other.block_, block_), variable.name.size()};
            variable.value = {moved(variable.value.data(), other.block_, block_), variable.value.size()};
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
