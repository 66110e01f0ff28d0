// SPDX-License-Identifier: Apache-2.0
// A gathered warning's message, made when it is shown (warning_gatherer.hpp,
// warning_list.hpp): from the values its record holds, the document (an
// unknown member's key, read again at its place) and the model (a condition
// judged again as it was).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "aql/condition_warnings.hpp"
#include "aql/letters.hpp"
#include "aql/messages.hpp"
#include "aql/warning_gatherer.hpp"
#include "json/string_decoder.hpp"

namespace aqlgen::aql {

namespace {

using json::indexOf;
using json::ValueRead;
using Kind = json::ValueRead::Kind;
using json::kNone;

// Fills a caller's Warning from a compact record. show() copies the place, code and severity, then
// the record's form decides where the text comes from: the list, a fixed message, a helper here,
// or the document's own bytes. Warnings of a condition go through judgeAgain, which leaves its
// result in judged_ and found_ for the next warning of the same condition. namedTwice runs the
// other way: it writes its text at once and pushes it to list_. The unnamed-namespace helper finds
// the field nearest to an unknown key and writes both message and hint.
std::string unknownMemberMessage(std::string_view key, std::string_view record,
                                 const std::vector<std::string_view>& fields, std::string& hint) {
    hint.clear();
    // The nearest field within two edits; of equally near ones, the first
    // of the record ("Mathtype" is one edit from MatchType, two from DataType).
    std::size_t best = 3;
    const bool ascii = std::all_of(key.begin(), key.end(), [](char c) { return (c & 0x80) == 0; });
    for (const std::string_view name : fields) {
        // At least as many edits as letters between their lengths: a field's
        // name is ASCII, each letter of the key at most four bytes.
        const std::size_t gap = key.size() > name.size() ? key.size() - name.size() : name.size() - key.size();
        // The gap counts bytes while the limit is two edits, so a key with non-ASCII letters gets
        // 8 bytes of leeway: a key 7 bytes longer than the name is still compared, where an ASCII
        // key is skipped from 3 on. This only spares calls of editDistance; the distance itself
        // decides.
        if (gap > (ascii ? 2 : 2 * 4)) {
            continue;
        }
        // With best starting at 3, a distance of 0, 1 or 2 is taken, and the strict comparison
        // lets a later field win only by being nearer.
        if (const std::size_t edits = editDistance(key, name); edits < best) {
            best = edits;
            hint = "did you mean " + JSONString(name) + "?";
        }
    }
    std::string message = "member " + shownQuoted(key) + " matches no field of " + std::string(record);
    // The look-alike letter is told only beside a hint: where no field is near, it would not
    // explain the mismatch.
    if (const char32_t lookAlike = lettersOf(key).lookAlike; lookAlike != 0 && !hint.empty()) {
        message.append(" (it holds ").append(lookAlikeName(lookAlike)).append(")");
    }
    return message;
}

}  // namespace

// A caller may pass the same Warning for one record after another, so nothing of the last one may
// stay: the hint is cleared up front, as most forms set none, and each form assigns the whole
// message.
void WarningsConsumer::show(const GatheredWarning& warning, Warning& shown) {
    shown.offset = warning.offset;
    shown.code = warning.code();
    shown.severity = warning.note ? WarningSeverity::Note : WarningSeverity::Warning;
    shown.hint.clear();
    switch (warning.form) {
        case WarningForm::Text:
            shown.message.assign(list_.message(warning));
            shown.hint.assign(list_.hint(warning));
            return;
        case WarningForm::Fixed:
            shown.message.assign(WarningList::fixedMessage(warning));
            return;
        case WarningForm::Condition: {
            judgeAgain(warning);
            // small is a position in found_, so judgeAgain must run first and must find the
            // condition's warnings in the order they had when the record was made.
            const Warning& found = found_[warning.small];
            shown.message.assign(found.message);
            shown.hint.assign(found.hint);
            return;
        }
        case WarningForm::EntityEmptyType:
            shown.message.assign("entity ").append(std::to_string(warning.first)).append(" has an empty Type");
            if (warning.small != 0) {
                shown.message.append(": its collection is written as ``");
            }
            return;
        case WarningForm::RelationEmptyType:
            shown.message = emptyEdgeCollection(static_cast<std::int64_t>(warning.first), warning.offset).message;
            return;
        case WarningForm::EndOutOfRange:
            shown.message = endOutOfRangeMessage(warning);
            return;
        case WarningForm::RelationIndexOutOfRange:
            shown.message.assign("relation index ")
                .append(std::to_string(static_cast<std::int64_t>(warning.first)))
                .append(" in Return.Relations names no relation (relation count: ")
                .append(std::to_string(relations_.items.size()))
                .append(")");
            return;
        case WarningForm::UnknownMember: {
            text_.clear();
            const auto* begin = reinterpret_cast<const unsigned char*>(document_.data());
            // The record's offset is that of the key's opening quote, so decoding starts one byte
            // on: a key whose quote is at 10 is read from 11. The key is decoded anew since the
            // record keeps only its place.
            json::decodeStringBody(begin + warning.offset + 1, begin + document_.size(), text_);
            shown.message = unknownMemberText(warning.small, text_, shown.hint);
            return;
        }
        case WarningForm::ConditionMemberTwice: {
            Warning twice =
                memberNamedTwice(fieldNames<constraintStruct>()[warning.small], warning.offset, warning.first != 0);
            shown.message = std::move(twice.message);
            return;
        }
    }
}

std::string WarningsConsumer::unknownMemberText(std::uint8_t kind, std::string_view key, std::string& hint) {
    // The pointer carries nothing but the record's type, from which R is deduced; it is null and
    // not read through. The default case below stands for searchDepthStruct, so a further record
    // kind needs a case of its own.
    const auto of = [&]<class R>(const R* /*kind*/) {
        return unknownMemberMessage(key, json::Describe<R>::name, fieldNames<R>(), hint);
    };
    switch (kind) {
        case recordKind<parsedJSON>():
            return of(static_cast<const parsedJSON*>(nullptr));
        case recordKind<returnStruct>():
            return of(static_cast<const returnStruct*>(nullptr));
        case recordKind<entityStruct>():
            return of(static_cast<const entityStruct*>(nullptr));
        case recordKind<constraintStruct>():
            return of(static_cast<const constraintStruct*>(nullptr));
        case recordKind<relationStruct>():
            return of(static_cast<const relationStruct*>(nullptr));
        default:
            return of(static_cast<const searchDepthStruct*>(nullptr));
    }
}

// Bit 0 of small picks the end, bit 1 says whether an index was given. With small 3, first 2,
// second 7 and three entities, the text is "relation 2: EntityTo 7 names no entity (entity count:
// 3)"; with small 0 it says that relation 2 has no EntityFrom.
AQLGEN_COLD std::string WarningsConsumer::endOutOfRangeMessage(const GatheredWarning& warning) const {
    const std::string_view field = (warning.small & 1) != 0 ? "EntityTo" : "EntityFrom";
    std::string message = "relation " + std::to_string(warning.first);
    if ((warning.small & 2) != 0) {
        message.append(": ").append(field).append(" ");
        message.append(std::to_string(static_cast<std::int64_t>(warning.second))).append(" names no entity");
    } else {
        message.append(" has no ").append(field).append(": it reads as 0, which names no entity");
    }
    message.append(" (entity count: ").append(std::to_string(entities_.items.size())).append(")");
    return message;
}

// first is the condition's index in conditionPool_, second the flags it was judged under. Both
// must match for the last result to be kept, as the same condition under other flags may give
// other warnings.
void WarningsConsumer::judgeAgain(const GatheredWarning& warning) {
    if (judgedAgain_ == warning.first && judgedHow_ == warning.second) {
        return;
    }
    const std::uint64_t how = warning.second;
    model::decodeCondition(document_, conditionPool_[warning.first], (how & 1) != 0, (how & 2) != 0, (how & 4) != 0,
                           judged_);
    // Bit 8 is tested before 16, so flags of 24 give "v"; with neither bit it is "x". It must be
    // set before conditionWarnings reads judged_.
    judged_.over = (how & 8) != 0 ? "v" : (how & 16) != 0 ? "p" : "x";
    found_.clear();
    conditionWarnings(judged_, options_.boundValues, found_);
    judgedAgain_ = warning.first;
    judgedHow_ = how;
}

AQLGEN_COLD void WarningsConsumer::namedTwice(std::string_view name, std::string_view in, std::size_t earlier,
                                              Kind earlierKind, const ValueRead& later) {
    std::string message = "member " + JSONString(name) + " is named twice in " + std::string(in) + ": ";
    std::size_t at = earlier;
    // A null over a list is tested before the general null case, as it empties the list where
    // other values stay. The warning is placed at the earlier value, which is the one lost or read
    // over, except where the null changes nothing: then it points at the null.
    if (later.kind == Kind::Null && earlierKind == Kind::List) {
        message.append("the later null empties this list");
    } else if (later.kind == Kind::Null) {
        message.append("this null leaves the earlier value as it is");
        at = later.at;
    } else if (later.kind == Kind::List && earlierKind == Kind::List) {
        message.append("the later list is read over this one, element by element, and sets its length");
    } else if (later.kind == Kind::Record && earlierKind == Kind::Record) {
        message.append("the later object is read over this one: each member it names replaces this one's");
    } else {
        message.append("the later value replaces this one");
    }
    list_.pushText(at, WarningCode::MemberNamedTwice, message);
}

}  // namespace aqlgen::aql
