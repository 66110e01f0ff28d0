// SPDX-License-Identifier: Apache-2.0
// BoundQueries' memory: the builder's blocks and how it fills them, the
// copy made in one block, and the owning form made from it.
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

// Builds the name from a prefix and the mark's decimal number and returns its length, with no
// terminating zero: kind 'c' with number 12 gives "@collection12", 13 bytes, and kind 'a' with
// number 100 gives "a100". The one-letter prefix is a view of the mark's own byte, so nothing is
// allocated.
std::size_t names::writePastTables(const ParameterMark& mark, char* to) noexcept {
    const std::string_view prefix = mark.kind == 'c' ? kCollection : std::string_view(&mark.kind, 1);
    const DecimalText digits(mark.number);
    std::memcpy(to, prefix.data(), prefix.size());
    std::memcpy(to + prefix.size(), digits.view().data(), digits.view().size());
    return prefix.size() + digits.view().size();
}

// The new block becomes the list's head only once malloc has succeeded, so a bad_alloc leaves the
// caller's list as it was, still owned and freeable.
BoundBlock* newBoundBlock(std::size_t size, BoundBlock*& head) {
    void* const memory = std::malloc(kBoundBlockHeader + size);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    auto* const block = new (memory) BoundBlock{head, kBoundBlockHeader + size};
    head = block;
    return block;
}

void freeBoundBlocks(BoundBlock* head) noexcept {
    while (head != nullptr) {
        // The link lies inside the memory about to be freed, so it is read first.
        BoundBlock* const next = head->next;
        std::free(head);
        head = next;
    }
}

namespace {

char* bytesOf(BoundBlock* block) noexcept {
    return reinterpret_cast<char*>(block) + kBoundBlockHeader;
}

// Rounds an offset up to the next multiple of the views' alignment: with an alignment of 8, 13
// becomes 16 and 16 stays 16. Offsets count from a block's first byte past its header, which is
// itself aligned.
constexpr std::size_t alignedForViews(std::size_t bytes) noexcept {
    return (bytes + alignof(BindVariableView) - 1) / alignof(BindVariableView) * alignof(BindVariableView);
}

}  // namespace

BoundQueriesBuilder::~BoundQueriesBuilder() {
    freeBoundBlocks(blocks_);  // made and never taken: an exception left them
}

// Leaves nextVariable_ at an aligned array for the views and nextByte_ just behind that array. The
// bytes are only checked to fit, not taken: the caller moves nextByte_ on as it writes. While
// nextByte_ is set, it and blockEnd_ lie in the block at the head of blocks_, which the offset
// computed here relies on.
void BoundQueriesBuilder::gatherRoom(std::size_t variables, std::size_t bytes) {
    const std::size_t needed = variables * sizeof(BindVariableView) + bytes;
    if (nextByte_ != nullptr) {
        char* const aligned =
            bytesOf(blocks_) + alignedForViews(static_cast<std::size_t>(nextByte_ - bytesOf(blocks_)));
        // Rounding up can step past the block's end, so that is tested first; the subtraction
        // would otherwise wrap to a huge size.
        if (aligned <= blockEnd_ && static_cast<std::size_t>(blockEnd_ - aligned) >= needed) {
            nextVariable_ = reinterpret_cast<BindVariableView*>(aligned);
            nextByte_ = aligned + variables * sizeof(BindVariableView);
            return;
        }
    }
    // What is left of the previous block stays unused, but the block remains in the list because
    // earlier views point into it.
    const std::size_t size = needed > kGatherBlock ? needed : kGatherBlock;
    BoundBlock* const block = newBoundBlock(size, blocks_);
    nextVariable_ = reinterpret_cast<BindVariableView*>(bytesOf(block));
    nextByte_ = bytesOf(block) + variables * sizeof(BindVariableView);
    blockEnd_ = bytesOf(block) + size;
}

// Unlike gatherRoom, this takes the bytes at once and aligns nothing, as only characters go here;
// the next gatherRoom call restores the alignment for views.
char* BoundQueriesBuilder::byteRoom(std::size_t bytes) {
    if (nextByte_ == nullptr || static_cast<std::size_t>(blockEnd_ - nextByte_) < bytes) {
        const std::size_t size = bytes > kGatherBlock ? bytes : kGatherBlock;
        BoundBlock* const block = newBoundBlock(size, blocks_);
        nextByte_ = bytesOf(block);
        blockEnd_ = nextByte_ + size;
    }
    char* const room = nextByte_;
    nextByte_ += bytes;
    return room;
}

void BoundQueriesBuilder::gather(std::string_view text, const ParameterMark* first, const ParameterMark* last,
                                 std::string_view valueBytes, std::size_t valuesBegin) {
    const auto count = static_cast<std::size_t>(last - first);
    const std::size_t bytes = text.size() + valueBytes.size() + names::bytesPastTables(first, last);
    // The limit counts views, text, values and any names past the tables together, so a query that
    // passes it fits in one fresh block at worst.
    if (count * sizeof(BindVariableView) + bytes <= kGatherBlock) {
        gatherRoom(count, bytes);
        char* const query = nextByte_;
        copyBytes(query, text.data(), text.size());
        char* const values = query + text.size();
        copyBytes(values, valueBytes.data(), valueBytes.size());
        // nextByte_ must be past the values before view() runs, since view() writes names past the
        // tables there, in room already counted in bytes.
        nextByte_ = values + valueBytes.size();
        gathered_.push_back(view(query, text.size(), first, last, values, valuesBegin));
        return;
    }
    // A query larger than a block: its text and each value in a room of
    // its own, so that none is larger than it must be (malloc maps a large
    // one afresh, and unmaps it when it is freed).
    gatherRoom(count, 0);
    // The array's start is kept because byteRoom may open new blocks; the views stay in their
    // block while the bytes they point to may lie in others.
    BindVariableView* const variables = nextVariable_;
    char* const query = byteRoom(text.size());
    std::memcpy(query, text.data(), text.size());
    for (std::size_t k = 0; k < count; ++k) {
        const ParameterMark& mark = first[k];
        std::string_view name = names::ofTable(mark);
        const std::size_t nameBytes = name.empty() ? names::bytesPastTables(&mark, &mark + 1) : 0;
        char* const value = byteRoom(mark.end - mark.begin + nameBytes);
        // Marks count from the start of the whole values buffer, valueBytes from valuesBegin: a
        // mark beginning at 120 with valuesBegin 100 is read at offset 20.
        std::memcpy(value, valueBytes.data() + (mark.begin - valuesBegin), mark.end - mark.begin);
        if (name.empty()) {
            // The name goes directly behind its value, in the extra nameBytes of the same room.
            name = {value + (mark.end - mark.begin), names::writePastTables(mark, value + (mark.end - mark.begin))};
        }
        new (variables + k) BindVariableView{name, {value, mark.end - mark.begin}};
    }
    gathered_.push_back({{query, text.size()}, {variables, count}});
}

// Allocates nothing: gatherRoom must already have made room for the variables and for the names
// written here.
BoundQueryView BoundQueriesBuilder::view(const char* query, std::size_t length, const ParameterMark* first,
                                         const ParameterMark* last, const char* values,
                                         std::size_t valuesBegin) noexcept {
    BindVariableView* const variables = nextVariable_;
    for (const ParameterMark* mark = first; mark != last; ++mark) {
        std::string_view name = names::ofTable(*mark);
        if (name.empty()) [[unlikely]] {
            name = {nextByte_, names::writePastTables(*mark, nextByte_)};
            nextByte_ += name.size();
        }
        new (nextVariable_++) BindVariableView{name, {values + (mark->begin - valuesBegin), mark->end - mark->begin}};
    }
    return {{query, length}, {variables, static_cast<std::size_t>(last - first)}};
}

BoundQueries BoundQueriesBuilder::take() {
    BoundQueries queries;
    if (!gathered_.empty()) {
        // The views' block joins the same list, so the result owns everything through one head. If
        // this allocation throws, the builder still holds its blocks and queries.
        BoundBlock* const block = newBoundBlock(gathered_.size() * sizeof(BoundQueryView), blocks_);
        auto* const views = reinterpret_cast<BoundQueryView*>(bytesOf(block));
        std::memcpy(static_cast<void*>(views), gathered_.data(), gathered_.size() * sizeof(BoundQueryView));
        queries = BoundQueries(std::exchange(blocks_, nullptr), views, gathered_.size());
    }
    // Frees blocks left when no query was gathered; after a hand-over the list is already empty
    // here.
    freeBoundBlocks(std::exchange(blocks_, nullptr));
    gathered_.clear();
    // The old positions point into memory the result now owns, so a later add must start with a
    // new block.
    nextVariable_ = nullptr;
    nextByte_ = blockEnd_ = nullptr;
    return queries;
}

// A copy is made in one block, whatever blocks the other's are: the
// queries' views, every variable's, then the bytes of each query's text,
// its names and its values.
BoundQueries::BoundQueries(const BoundQueries& other) : size_(other.size_) {
    // With no blocks there are no views to copy, and nothing is allocated.
    if (other.blocks_ == nullptr) {
        return;
    }
    std::size_t variableCount = 0;
    std::size_t byteCount = 0;
    for (const BoundQueryView& query : other) {
        variableCount += query.bindVars.size();
        byteCount += query.query.size();
        for (const BindVariableView& variable : query.bindVars) {
            // Names from the constant tables are counted and copied too, so every view in the copy
            // points into its own block.
            byteCount += variable.name.size() + variable.value.size();
        }
    }
    BoundBlock* head = nullptr;
    BoundBlock* const block =
        newBoundBlock(size_ * sizeof(BoundQueryView) + variableCount * sizeof(BindVariableView) + byteCount, head);
    blocks_ = head;
    auto* const queries = reinterpret_cast<BoundQueryView*>(bytesOf(block));
    // Both view arrays come before the characters, so no padding is needed between the parts.
    auto* variables = reinterpret_cast<BindVariableView*>(queries + size_);
    char* bytes = reinterpret_cast<char*>(variables + variableCount);
    const auto copied = [&bytes](std::string_view text) {
        std::memcpy(bytes, text.data(), text.size());
        bytes += text.size();
        return std::string_view(bytes - text.size(), text.size());
    };
    for (std::size_t q = 0; q < size_; ++q) {
        const BoundQueryView& query = other.queries_[q];
        BindVariableView* const first = variables;
        for (const BindVariableView& variable : query.bindVars) {
            const std::string_view name = copied(variable.name);
            new (variables++) BindVariableView{name, copied(variable.value)};
        }
        new (queries + q) BoundQueryView{copied(query.query), {first, query.bindVars.size()}};
    }
    queries_ = queries;
}

// The copy is complete before anything here changes, so a failed allocation leaves this object as
// it was.
BoundQueries& BoundQueries::operator=(const BoundQueries& other) {
    if (this != &other) {
        *this = BoundQueries(other);
    }
    return *this;
}

// Blocks stay where they are, so views taken from other remain valid under the new owner; other is
// left empty.
BoundQueries::BoundQueries(BoundQueries&& other) noexcept
    : blocks_(std::exchange(other.blocks_, nullptr)),
      queries_(std::exchange(other.queries_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

// Swapping hands this object's former blocks to other, which frees them when it is destroyed;
// moving an object onto itself changes nothing.
BoundQueries& BoundQueries::operator=(BoundQueries&& other) noexcept {
    std::swap(blocks_, other.blocks_);
    std::swap(queries_, other.queries_);
    std::swap(size_, other.size_);
    return *this;
}

BoundQueries::~BoundQueries() {
    freeBoundBlocks(static_cast<BoundBlock*>(blocks_));
}

// Each text becomes a string of its own, so the result may outlive queries and its blocks.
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
