// SPDX-License-Identifier: Apache-2.0
// BoundQueries' one block: how the builder lays it out, how a copy is
// pointed at its own bytes, and the owning form made from it.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "aql/bound_queries_builder.hpp"
#include "aqlgen/queries.hpp"
#include "support/decimal_text.hpp"

namespace aqlgen::aql {

std::size_t names::writePastTables(const ParameterMark& mark, char* to) noexcept {
    const std::string_view prefix = mark.kind == 'c' ? kCollection : std::string_view(&mark.kind, 1);
    const DecimalText digits(mark.number);
    std::memcpy(to, prefix.data(), prefix.size());
    std::memcpy(to + prefix.size(), digits.view().data(), digits.view().size());
    return prefix.size() + digits.view().size();
}

BoundQueriesBuilder::~BoundQueriesBuilder() {
    std::free(block_);  // made and never taken: an exception left it
}

void BoundQueriesBuilder::resizeBlock(std::size_t size) {
    void* const resized = std::realloc(block_, size == 0 ? 1 : size);
    if (resized == nullptr) {
        throw std::bad_alloc();
    }
    block_ = static_cast<char*>(resized);
    blockSize_ = size;
}

void BoundQueriesBuilder::startViews(std::size_t bytesWritten) {
    const std::size_t views = viewsOffset(byteCount_);
    resizeBlock(views + queryCount_ * sizeof(BoundQueryView) + variableCount_ * sizeof(BindVariableView));
    nextByte_ = block_ + bytesWritten;
    nextQuery_ = reinterpret_cast<BoundQueryView*>(block_ + views);
    nextVariable_ = reinterpret_cast<BindVariableView*>(nextQuery_ + queryCount_);
}

void BoundQueriesBuilder::place() {
    if (queryCount_ != 0) {
        startViews(0);
    }
    mode_ = Mode::Place;
}

void BoundQueriesBuilder::gather(std::string_view text, const ParameterMark* first, const ParameterMark* last,
                                 std::string_view valueBytes, std::size_t valuesBegin) {
    const std::size_t needed = used_ + text.size() + valueBytes.size();
    if (needed > blockSize_) {
        constexpr std::size_t kFirst = 4096;
        resizeBlock(std::max({needed, 2 * blockSize_, kFirst}));
    }
    gathered_.push_back({used_, text.size(), valuesBegin, marks_.size()});
    copyBytes(block_ + used_, text.data(), text.size());
    copyBytes(block_ + used_ + text.size(), valueBytes.data(), valueBytes.size());
    used_ = needed;
    marks_.insert(marks_.end(), first, last);
}

void BoundQueriesBuilder::put(std::string_view text, const ParameterMark* first, const ParameterMark* last,
                              std::string_view valueBytes, std::size_t valuesBegin) noexcept {
    char* const query = nextByte_;
    copyBytes(query, text.data(), text.size());
    char* const values = query + text.size();
    copyBytes(values, valueBytes.data(), valueBytes.size());
    nextByte_ = values + valueBytes.size();
    view(query, text.size(), first, last, values, valuesBegin);
}

void BoundQueriesBuilder::view(const char* query, std::size_t length, const ParameterMark* first,
                               const ParameterMark* last, const char* values, std::size_t valuesBegin) noexcept {
    BindVariableView* const variables = nextVariable_;
    for (const ParameterMark* mark = first; mark != last; ++mark) {
        std::string_view name = names::ofTable(*mark);
        if (name.empty()) [[unlikely]] {
            name = {nextByte_, names::writePastTables(*mark, nextByte_)};
            nextByte_ += name.size();
        }
        new (nextVariable_++) BindVariableView{name, {values + (mark->begin - valuesBegin), mark->end - mark->begin}};
    }
    new (nextQuery_++) BoundQueryView{{query, length}, {variables, static_cast<std::size_t>(last - first)}};
}

BoundQueries BoundQueriesBuilder::take() {
    if (mode_ == Mode::Gather) {
        queryCount_ = gathered_.size();
        variableCount_ = marks_.size();
        byteCount_ = used_ + names::bytesPastTables(marks_.data(), marks_.data() + marks_.size());
        if (queryCount_ != 0) {
            startViews(used_);  // the bytes stay; the block may move
            for (std::size_t q = 0; q < gathered_.size(); ++q) {
                const Gathered& query = gathered_[q];
                const std::size_t end = q + 1 < gathered_.size() ? gathered_[q + 1].firstMark : marks_.size();
                const char* const text = block_ + query.begin;
                view(text, query.length, marks_.data() + query.firstMark, marks_.data() + end, text + query.length,
                     query.valuesBegin);
            }
        }
        gathered_.clear();
        marks_.clear();
    }
    BoundQueries queries;
    if (queryCount_ != 0) {
        const auto* const views = reinterpret_cast<const BoundQueryView*>(block_ + viewsOffset(byteCount_));
        queries = BoundQueries(block_, blockSize_, views, queryCount_);
        block_ = nullptr;  // the result's now
    }
    std::free(block_);
    block_ = nullptr;
    mode_ = Mode::Gather;
    queryCount_ = variableCount_ = byteCount_ = blockSize_ = used_ = 0;
    return queries;
}

namespace {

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

BoundQueries::BoundQueries(const BoundQueries& other) : bytes_(other.bytes_), size_(other.size_) {
    if (other.block_ == nullptr) {
        return;
    }
    block_ = std::malloc(bytes_);
    if (block_ == nullptr) {
        throw std::bad_alloc();
    }
    std::memcpy(block_, other.block_, bytes_);
    // The views are the other's: each is pointed at the same place in this
    // block. The variables follow the queries, one query's after the other.
    const std::ptrdiff_t viewsAt =
        reinterpret_cast<const char*>(other.queries_) - static_cast<const char*>(other.block_);
    auto* const queries = reinterpret_cast<BoundQueryView*>(static_cast<char*>(block_) + viewsAt);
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
    queries_ = queries;
}

BoundQueries& BoundQueries::operator=(const BoundQueries& other) {
    if (this != &other) {
        *this = BoundQueries(other);
    }
    return *this;
}

BoundQueries::BoundQueries(BoundQueries&& other) noexcept
    : block_(std::exchange(other.block_, nullptr)),
      queries_(std::exchange(other.queries_, nullptr)),
      bytes_(std::exchange(other.bytes_, 0)),
      size_(std::exchange(other.size_, 0)) {}

BoundQueries& BoundQueries::operator=(BoundQueries&& other) noexcept {
    std::swap(block_, other.block_);
    std::swap(queries_, other.queries_);
    std::swap(bytes_, other.bytes_);
    std::swap(size_, other.size_);
    return *this;
}

BoundQueries::~BoundQueries() {
    std::free(block_);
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
