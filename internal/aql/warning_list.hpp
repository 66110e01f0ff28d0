// SPDX-License-Identifier: Apache-2.0
// The warnings of a document while they are gathered: a compact record for
// each (its code, its place, and the few values its message is made from),
// the message made only when the warning is shown. A document of millions of
// empty records draws millions of warnings; each costs its record here, not
// a message and a hint on the heap. The few kinds of warning whose message
// needs more than a record holds keep their texts, back to back, in one
// array. Both arrays grow by moving their pages, so that no growth holds two
// copies of them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "aqlgen/queries.hpp"
#include "support/growing_array.hpp"

namespace aqlgen::aql {

// How a gathered warning's message is made when it is shown, from what its
// record holds (first, second, small) and what the document holds.
enum class WarningForm : std::uint8_t {
    Text,                     // message and hint kept: length bytes from first, then second bytes
    Fixed,                    // a message that is always the same text: kFixedMessages[first]
    Condition,                // the small-th warning of the condition at first in the pool, judged again as second says
    EntityEmptyType,          // entity first; small: its collection is written
    RelationEmptyType,        // relation first
    EndOutOfRange,            // relation first, its number second; small: EntityTo, and whether a number set it
    RelationIndexOutOfRange,  // the index first
    UnknownMember,            // the key at the warning's place, of record kind small
    ConditionMemberTwice,     // field small of a condition; first: the dropped value is a null
};

// 32 bytes.
struct GatheredWarning {
    GatheredWarning() = default;
    GatheredWarning(std::size_t at, std::uint64_t a, std::uint64_t b, WarningCode warning, WarningForm how) noexcept
        : offset(at), first(a), second(b), code_(static_cast<std::uint8_t>(warning)), form(how) {}

    [[nodiscard]] WarningCode code() const noexcept { return static_cast<WarningCode>(code_); }

    std::uint64_t offset = 0;
    std::uint64_t first = 0;
    std::uint64_t second = 0;

private:
    std::uint8_t code_ = 0;

public:
    WarningForm form = WarningForm::Text;
    bool note = false;
    std::uint8_t small = 0;
    std::uint32_t length = 0;
};
static_assert(sizeof(GatheredWarning) == 32);

class WarningList {
public:
    [[nodiscard]] std::size_t size() const noexcept { return records_.size(); }
    [[nodiscard]] const GatheredWarning& operator[](std::size_t i) const noexcept { return records_[i]; }
    [[nodiscard]] const GatheredWarning* begin() const noexcept { return records_.data(); }
    [[nodiscard]] const GatheredWarning* end() const noexcept { return records_.data() + records_.size(); }

    void push(const GatheredWarning& warning) { records_.push_back(warning); }

    // A warning whose message (and hint) is kept as it is.
    void pushText(std::size_t offset, WarningCode code, std::string_view message, std::string_view hint = {},
                  WarningSeverity severity = WarningSeverity::Warning) {
        GatheredWarning warning{offset, texts_.size(), hint.size(), code, WarningForm::Text};
        warning.note = severity == WarningSeverity::Note;
        warning.length = static_cast<std::uint32_t>(message.size());
        if (warning.length != message.size()) {
            message = message.substr(0, warning.length);  // no message of the warnings is 4 GiB long
        }
        // An empty view may have no data at all, which the copy must not see.
        if (!message.empty()) {
            texts_.append(message.data(), message.size());
        }
        if (!hint.empty()) {
            texts_.append(hint.data(), hint.size());
        }
        records_.push_back(warning);
    }
    // The messages that never change, each told by its index.
    static constexpr std::string_view kFixedMessages[] = {
        "the document has no Return: the query text is empty",
        "Return.Entities is empty: the query text is empty",
        "relations take no part in the query text: they are checked, never written",
    };
    enum Fixed : std::uint8_t { kNoReturn, kEmptyReturnList, kRelationsNotWritten };

    void pushFixed(std::size_t offset, WarningCode code, Fixed message,
                   WarningSeverity severity = WarningSeverity::Warning) {
        GatheredWarning warning{offset, message, 0, code, WarningForm::Fixed};
        warning.note = severity == WarningSeverity::Note;
        records_.push_back(warning);
    }
    [[nodiscard]] static std::string_view fixedMessage(const GatheredWarning& warning) noexcept {
        return kFixedMessages[warning.first];
    }

    // The kept texts of a Text warning.
    [[nodiscard]] std::string_view message(const GatheredWarning& warning) const noexcept {
        return {texts_.data() + static_cast<std::size_t>(warning.first), warning.length};
    }
    [[nodiscard]] std::string_view hint(const GatheredWarning& warning) const noexcept {
        return {texts_.data() + static_cast<std::size_t>(warning.first) + warning.length,
                static_cast<std::size_t>(warning.second)};
    }

    // The first count warnings kept, the texts of the others let go.
    void truncate(std::size_t count) noexcept {
        for (std::size_t i = count; i < records_.size(); ++i) {
            if (records_[i].form == WarningForm::Text) {
                texts_.truncate(static_cast<std::size_t>(records_[i].first));
                break;  // texts are kept in the order of their warnings
            }
        }
        records_.truncate(count);
    }

    // Each warning for which drop(index, warning) holds taken out, the others
    // kept in their order (their texts stay where they are).
    template <class Drop>
    void eraseIf(Drop drop) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < records_.size(); ++i) {
            if (!drop(i, records_[i])) {
                records_[kept++] = records_[i];
            }
        }
        records_.truncate(kept);
    }

    // Each warning to show(warning), in document order; of one place, in
    // the order they were found. They are found in a few runs each in
    // document order (the members as they are read, then the records as
    // they are judged), which are merged as they are shown, the earliest
    // head of a run first, with no second array of the warnings.
    template <class Show>
    void inOrder(Show show) {
        const auto earlier = [](const GatheredWarning& a, const GatheredWarning& b) { return a.offset < b.offset; };
        if (std::is_sorted(begin(), end(), earlier)) {  // most lists: one run
            std::for_each(begin(), end(), show);
            return;
        }
        struct Head {
            std::size_t next;  // the run's next warning
            std::size_t end;
        };
        std::vector<Head> heads;
        for (std::size_t i = 0; i < records_.size(); ++i) {
            if (i == 0 || records_[i].offset < records_[i - 1].offset) {
                if (!heads.empty()) {
                    heads.back().end = i;
                }
                heads.push_back({i, records_.size()});
            }
        }
        // A heap whose top is the earliest head; of one place, the one found first.
        const auto later = [&](const Head& a, const Head& b) {
            const std::uint64_t x = records_[a.next].offset;
            const std::uint64_t y = records_[b.next].offset;
            return x != y ? x > y : a.next > b.next;
        };
        std::make_heap(heads.begin(), heads.end(), later);
        while (!heads.empty()) {
            std::pop_heap(heads.begin(), heads.end(), later);
            Head& head = heads.back();
            show(records_[head.next++]);
            if (head.next == head.end) {
                heads.pop_back();
            } else {
                std::push_heap(heads.begin(), heads.end(), later);
            }
        }
    }

private:
    GrowingArray<GatheredWarning, true> records_;
    GrowingArray<char, true> texts_;
};

}  // namespace aqlgen::aql
