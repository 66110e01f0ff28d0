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
    // they are judged), which are merged as they are shown, with no second
    // array; a list of many runs is sorted first.
    template <class Show>
    void inOrder(Show show) {
        std::size_t runs[kMostMerged + 1];
        std::size_t count = 0;
        for (std::size_t i = 0; i < records_.size() && count <= kMostMerged; ++i) {
            if (i == 0 || records_[i].offset < records_[i - 1].offset) {
                runs[count++] = i;
            }
        }
        if (count > kMostMerged) {
            std::stable_sort(records_.data(), records_.data() + records_.size(),
                             [](const GatheredWarning& a, const GatheredWarning& b) { return a.offset < b.offset; });
            runs[0] = 0;
            count = records_.size() == 0 ? 0 : 1;
        }
        std::size_t next[kMostMerged];  // the head of each run
        std::size_t ends[kMostMerged];
        for (std::size_t r = 0; r < count; ++r) {
            next[r] = runs[r];
            ends[r] = r + 1 < count ? runs[r + 1] : records_.size();
        }
        for (;;) {
            std::size_t pick = count;  // the earliest head; of equal ones, the earliest run's
            for (std::size_t r = 0; r < count; ++r) {
                if (next[r] != ends[r] && (pick == count || records_[next[r]].offset < records_[next[pick]].offset)) {
                    pick = r;
                }
            }
            if (pick == count) {
                return;
            }
            show(records_[next[pick]++]);
        }
    }

private:
    static constexpr std::size_t kMostMerged = 16;

    GrowingArray<GatheredWarning, true> records_;
    GrowingArray<char, true> texts_;
};

}  // namespace aqlgen::aql
