// SPDX-License-Identifier: Apache-2.0
// The one driver of the query: for a return list and a source of blocks,
// every failure the text could meet is ruled out first, in writing order
// (checkEntries), and only then is each entry's block handed to a sink, in
// the order of the list (writeEntries). So a failing conversion writes no
// byte, and a sink may hand the text on in pieces as it goes.
//
// A source of blocks (ModelBlocks, model_blocks.hpp: each block written
// from the entity model when it is asked for; RelationBlocks,
// relation_queries.hpp: each relation's query) has
//   size()                   the number of entities
//   outOfRange(index, at)    if it has one, the error of an entry at at
//                            that names no block (else the entities')
//   check(i)                 the failure of entity i's block, or none: a
//                            verdict reached while the document was read,
//                            so checking an entity costs nothing
//   write(i, out)            entity i's block in text form, to out
//   text(i)                  the same as a view, valid until the next call
//   bound(i, queries)        its block in bound form, added to queries
//   marks(), textBuffer()    what the driver keeps per entity (BlockMarks),
//                            and a buffer the whole text may be written into
//
// The sinks are the output policies: the whole text in one string of
// exactly its length (TextSink), streamed to an output buffer (StreamSink,
// the program's), a text per entry (EntrySink), the bound queries
// (BoundSink).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "aql/bound_forms.hpp"
#include "aql/bound_queries_builder.hpp"
#include "aql/messages.hpp"
#include "aql/query_text.hpp"
#include "aql/refusal.hpp"
#include "aql/text_writer.hpp"
#include "aqlgen/queries.hpp"
#include "json/describe.hpp"
#include "support/status.hpp"

namespace aqlgen::aql {

inline bool namesAnEntity(std::int64_t index, std::size_t entityCount) noexcept {
    return index >= 0 && static_cast<std::uint64_t>(index) < entityCount;
}

// The failure that writing the entries would meet first: an index that
// names no entity, or an entity whose block fails.
template <class ReturnList, class Source>
Status checkEntries(const ReturnList& entries, Source& source) {
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const std::int64_t entityIndex = entries[k];
        if (!namesAnEntity(entityIndex, source.size())) {
            if constexpr (requires { source.outOfRange(entityIndex, entries.offset(k)); }) {
                return unexpected(source.outOfRange(entityIndex, entries.offset(k)));
            } else {
                return unexpected(indexOutOfRange(entityIndex, source.size(), entries.offset(k)));
            }
        }
        if (Status status = source.check(static_cast<std::size_t>(entityIndex)); !status) {
            return status;
        }
    }
    return {};
}

// Hands each entry's entity to sink, in order, for entries that
// checkEntries let pass.
template <class ReturnList, class Source, class Sink>
void writeEntries(const ReturnList& entries, Source& source, Sink& sink) {
    sink.start(entries, source);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        sink.entry(static_cast<std::size_t>(entries[k]), source);
    }
}

// Both, into a sink of type Sink: its result, or the first failure.
template <class Sink, class ReturnList, class Source>
Result<typename Sink::Result> generate(const ReturnList& entries, Source& source) {
    if (Status status = checkEntries(entries, source); !status) {
        return unexpected(std::move(status).error());
    }
    Sink sink;
    writeEntries(entries, source, sink);
    return sink.take();
}

// Where an entity's first block stands in a text being written, once it is
// written there.
struct BlockPlace {
    std::size_t offset = json::kNone;  // not written yet
    std::size_t length = 0;
};

// What the driver keeps per entity while a text is written, reused from
// one call to the next.
struct BlockMarks {
    std::vector<BlockPlace> places;
};

// Two return lists as one, the second's entries after the first's: an
// entry of the second names the block after the first source's (shift)
// that it names in its own.
template <class FirstList, class SecondList>
class JoinedList {
public:
    JoinedList(const FirstList& first, const SecondList& second, std::size_t shift) noexcept
        : first(first), second(second), shift_(static_cast<std::int64_t>(shift)) {}

    [[nodiscard]] std::size_t size() const noexcept { return first.size() + second.size(); }
    [[nodiscard]] std::size_t offset(std::size_t k) const noexcept {
        return k < first.size() ? first.offset(k) : second.offset(k - first.size());
    }
    std::int64_t operator[](std::size_t k) const noexcept {
        return k < first.size() ? first[k] : shift_ + second[k - first.size()];
    }

    const FirstList& first;
    const SecondList& second;

private:
    std::int64_t shift_;
};

// Two sources of blocks as one, the second's blocks numbered after the
// first's; the driver's buffers are the first's.
template <class First, class Second>
class JoinedBlocks {
public:
    JoinedBlocks(First& first, Second& second) noexcept : first(first), second(second) {}

    [[nodiscard]] std::size_t size() const noexcept { return first.size() + second.size(); }
    // (No check(i): the joined entries are checked part by part, below.)
    template <class Out>
    void write(std::size_t i, Out& out) {
        i < first.size() ? first.write(i, out) : second.write(i - first.size(), out);
    }
    std::string_view text(std::size_t i) { return i < first.size() ? first.text(i) : second.text(i - first.size()); }
    void bound(std::size_t i, BoundQueriesBuilder& queries) {
        i < first.size() ? first.bound(i, queries) : second.bound(i - first.size(), queries);
    }
    BlockMarks& marks() noexcept { return first.marks(); }
    TextBuffer& textBuffer() noexcept { return first.textBuffer(); }

    First& first;
    Second& second;
};

// The joined entries checked part by part, each by its own source's rules
// (an entry of the second that names nothing is out of its own range).
template <class FirstList, class SecondList, class First, class Second>
Status checkEntries(const JoinedList<FirstList, SecondList>& entries, JoinedBlocks<First, Second>& source) {
    if (Status status = checkEntries(entries.first, source.first); !status) {
        return status;
    }
    return checkEntries(entries.second, source.second);
}

// The whole text in one string of exactly its length, its one allocation.
// Each entity's block is written once, at its first entry, into the source's text buffer, later
// entries of the entity copy it, and the text is copied out whole at the
// end: copying the text costs less than measuring every block first. A text
// that grows past kHeldText is not held twice: the rest of its entries are
// measured, the string is made at the whole length, and the rest is written
// straight into it. Throws std::bad_alloc when the text cannot be held.
class TextSink {
public:
    static constexpr std::size_t kHeldText = std::size_t{256} * 1024;

    using Result = std::string;

    template <class ReturnList, class Source>
    void start(const ReturnList& entries, Source& source) {
        buffer_ = &source.textBuffer();
        buffer_->clear();
        std::vector<BlockPlace>& places = source.marks().places;
        places.assign(entries.size() == 0 ? 0 : source.size(), BlockPlace{});
        places_ = places.data();
        entries_ = &entries;
        rest_ = &lengthFrom<ReturnList, Source>;
    }
    template <class Source>
    void entry(std::size_t i, Source& source) {
        if (!writer_ && buffer_->size() > kHeldText) {
            intoResult(source);
        }
        if (writer_) {
            entryInto(*writer_, i, source);
        } else {
            entryInto(*buffer_, i, source);
        }
        ++next_;
    }
    std::string take() {
        if (writer_) {
            writer_->finish();
            writer_.reset();
        } else {
            text_ = stringWithRoom(buffer_->size());
            text_.append(buffer_->view());
        }
        return std::move(text_);
    }

private:
    template <class Out, class Source>
    void entryInto(Out& out, std::size_t i, Source& source) {
        BlockPlace& place = places_[i];
        out.append(kBlockLeadIn);
        if (place.offset != json::kNone) {
            out.appendWritten(place.offset, place.length);
            return;
        }
        place.offset = out.size();
        source.write(i, out);
        place.length = out.size() - place.offset;
    }

    // The held text grew too large: the string is made at the length of the
    // whole text, what was held is moved into it, and the rest is written there.
    template <class Source>
    void intoResult(Source& source) {
        const std::size_t rest = rest_(entries_, &source, places_, next_);
        if (rest > std::numeric_limits<std::size_t>::max() - buffer_->size()) {
            throw std::bad_alloc();
        }
        text_ = stringWithRoom(buffer_->size() + rest);
        text_.append(buffer_->view());
        buffer_->release();
        writer_.emplace(text_, std::size_t{64} * 1024);
    }

    // The length of the entries from entry from on, each entity's block
    // measured once (a block is never empty, so a length of 0 is one not
    // yet known).
    template <class ReturnList, class Source>
    static std::size_t lengthFrom(const void* list, void* blocks, BlockPlace* places, std::size_t from) {
        const auto& entries = *static_cast<const ReturnList*>(list);
        auto& source = *static_cast<Source*>(blocks);
        std::size_t total = 0;
        for (std::size_t k = from; k < entries.size(); ++k) {
            BlockPlace& place = places[static_cast<std::size_t>(entries[k])];
            if (place.length == 0) {
                ByteCounter counter;
                source.write(static_cast<std::size_t>(entries[k]), counter);
                place.length = counter.size;
            }
            total = withEntry(total, place.length);
        }
        return total;
    }

    // The length of a text with one more entry, a block of length bytes
    // after its lead-in. Throws std::bad_alloc past what a size can count.
    static std::size_t withEntry(std::size_t total, std::size_t length) {
        const std::size_t entry = kBlockLeadIn.size() + length;
        if (entry > std::numeric_limits<std::size_t>::max() - total) {
            throw std::bad_alloc();
        }
        return total + entry;
    }

    std::string text_;
    // Where the text is held, its entities' first blocks there, the return
    // list, and how the rest of it is measured; once it is written straight
    // into text_, the writer; the number of entries written.
    TextBuffer* buffer_ = nullptr;
    BlockPlace* places_ = nullptr;
    const void* entries_ = nullptr;
    std::size_t (*rest_)(const void*, void*, BlockPlace*, std::size_t) = nullptr;
    std::optional<TextWriter> writer_;
    std::size_t next_ = 0;
};

// The text handed to out as it is written, for the program: it never holds
// the whole text.
template <class Out>
class StreamSink {
public:
    explicit StreamSink(Out& out) noexcept : out_(out) {}

    template <class ReturnList, class Source>
    void start(const ReturnList& /*entries*/, Source& /*source*/) noexcept {}
    template <class Source>
    void entry(std::size_t i, Source& source) {
        out_.append(kBlockLeadIn);
        source.write(i, out_);
    }

private:
    Out& out_;
};

// Each entry's block as a text of its own.
class EntrySink {
public:
    using Result = std::vector<std::string>;

    template <class ReturnList, class Source>
    void start(const ReturnList& entries, Source& /*source*/) {
        blocks_.reserve(entries.size());
    }
    template <class Source>
    void entry(std::size_t i, Source& source) {
        blocks_.emplace_back(source.text(i));
    }
    Result take() { return std::move(blocks_); }

private:
    Result blocks_;
};

// Each entry's block in bound form, all of them in one BoundQueries,
// gathered as each is written.
class BoundSink {
public:
    using Result = BoundQueries;

    template <class ReturnList, class Source>
    void start(const ReturnList& entries, Source& /*source*/) {
        queries_.reserve(entries.size());
    }
    template <class Source>
    void entry(std::size_t i, Source& source) {
        source.bound(i, queries_);
    }
    Result take() { return queries_.take(); }

private:
    BoundQueriesBuilder queries_;
};

}  // namespace aqlgen::aql
