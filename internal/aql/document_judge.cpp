// SPDX-License-Identifier: Apache-2.0
// The document judged once the walk is over (warning_gatherer.hpp): which
// entities and relations are written and over which variable, each
// condition judged knowing whether it takes part in the query text, the
// entities' and relations' Types, the relations' shapes, ends and
// directions, the return lists; before an error of the walk, what came
// before its place.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "aql/cold.hpp"
#include "aql/condition_warnings.hpp"
#include "aql/document_model.hpp"
#include "aql/letters.hpp"
#include "aql/messages.hpp"
#include "aql/name_warnings.hpp"
#include "aql/vocabulary.hpp"
#include "aql/warning_gatherer.hpp"
#include "json/string_decoder.hpp"

namespace aqlgen::aql {

namespace {

using json::indexOf;
using json::ValueRead;
using Kind = json::ValueRead::Kind;
using json::kNone;

// Relation 2 with bounds 5 and 3 gives "relation 2: Depth.Min 5 exceeds Depth.Max 3".
std::string depthMessage(std::size_t relation, std::int64_t min, std::int64_t max) {
    return "relation " + std::to_string(relation) + ": Depth.Min " + std::to_string(min) + " exceeds Depth.Max " +
           std::to_string(max);
}

}  // namespace

// Called for a document read to its end. The ends of relations, their directions and the relation
// indices are judged here and not in judge(), which stopped() calls too: ranges can be checked
// only against the final number of entities and relations. top is the place given to a missing
// Return.
void WarningsConsumer::finish(std::size_t top) {
    judge(true);
    if (!sawReturn_) {
        // An empty entity list is no fault where relation indices are returned and their queries
        // are asked for. Without that option the indices write nothing, so the warning stands.
        list_.pushFixed(top, WarningCode::NoReturn, WarningList::kNoReturn);
    } else if (returned_.items.empty() && !(options_.relations && !relationIndices_.items.empty())) {
        list_.pushFixed(returnListAt_ != kNone ? returnListAt_ : returnAt_, WarningCode::EmptyReturnList,
                        WarningList::kEmptyReturnList);
    }
    for (std::size_t r = 0; r < relations_.items.size(); ++r) {
        const model::Relation& relation = relations_.items[r];
        for (std::size_t e = 0; e < relation.ends.size(); ++e) {
            const model::Index& end = relation.ends[e];
            // Where no number set it, it reads as 0, placed as the error places it.
            if (end.at != kNone ? !names(end.value, entities_.items.size()) : entities_.items.empty()) {
                endOutOfRange(r, e != 0, end, relation.brace);
            }
        }
    }
    for (std::size_t r = 0; r < relations_.items.size(); ++r) {
        judgeDirection(r, relations_.items[r].direction);
    }
    for (const model::Index& index : relationIndices_.items) {
        if (!names(index.value, relations_.items.size())) {
            // The index is kept as unsigned, so a negative one wraps: -1 is stored as 2^64 - 1 and
            // has to be cast back to a signed type to be shown.
            list_.push({index.at, static_cast<std::uint64_t>(index.value), 0, WarningCode::RelationIndexOutOfRange,
                        WarningForm::RelationIndexOutOfRange});
        }
    }
}

// Called when the walk ended at an error at stop. What was read is judged as unwritten text; then
// warnings about unknown members whose value was not fully read are removed, together with
// whatever lies at or after the error's place.
void WarningsConsumer::stopped(std::size_t stop, bool syntax) {
    // After a syntax error these pointers stay set, so that judge() raises no empty Type for the
    // entity or relation they point to: its Type might still have followed. After another error
    // they are cleared, and what was read is judged like the rest.
    if (!syntax) {
        entity_ = nullptr;
        condition_ = nullptr;
        relation_ = nullptr;
    }
    judge(false);
    // Sized after judge(), so that the warnings it added have a slot too. member.warning is a
    // position in list_, so nothing may remove or reorder earlier warnings before the eraseIf
    // below.
    std::vector<bool> dropped(list_.size());
    for (const UnknownMember& member : unknown_) {
        // After a syntax error, a value with no known end counts as read only if it is a container
        // opened before stop. One with an end counts if it is a container or a string, or ended
        // before stop. A number or literal that reaches stop is dropped, as the error may lie in
        // that very token.
        const bool read = !syntax || (member.valueEnd == json::kNone ? member.container && member.valueAt < stop
                                                                     : member.container || member.valueEnd < stop ||
                                                                           document_[member.valueAt] == '"');
        dropped[member.warning] = !read;
    }
    list_.eraseIf([&](std::size_t i, const GatheredWarning& w) { return dropped[i] || w.offset >= stop; });
}

// Marks what the return lists reach, judges the conditions that take part in the queries, and then
// the relations' own faults. whole is false after an error of the walk; writes then stays false
// throughout, since no query text follows.
void WarningsConsumer::judge(bool whole) {
    std::vector<bool> returned(entities_.items.size());
    bool writes = whole;
    for (const model::Index& index : returned_.items) {
        if (names(index.value, returned.size())) {
            returned[static_cast<std::size_t>(index.value)] = true;
        } else {
            writes = false;  // an index out of range
        }
    }
    // The variable each entity's conditions are written over, where they
    // are: x in its block, and with the relations' queries asked for, x
    // in a start's subquery or v at an end vertex; empty where they are
    // not written. traversed: the relations whose queries are written.
    std::vector<char> over(entities_.items.size());  // a byte an entity: 'x', 'v', or 0 where not written
    for (std::size_t e = 0; e < over.size(); ++e) {
        over[e] = returned[e] ? 'x' : 0;
    }
    std::vector<bool> traversed(relations_.items.size());
    if (options_.relations) {
        // traversals() stands on the left because it must run even when writes is already false:
        // it fills over and traversed, which the judging below reads.
        writes = traversals(over, traversed) && writes;
    }
    // Judged as written while every written condition has its written
    // form; the first that has none fails the document, and they are
    // judged again as text that is not written.
    const std::size_t first = list_.size();
    // The second pass is needed only if the first one judged the conditions as written. Its
    // warnings are cut off first, or each condition would be told of twice. If writes was false
    // from the start, the first pass already used the right wording.
    if (!judgeWritten(over, traversed, writes) && writes) {
        list_.truncate(first);
        judgeWritten(over, traversed, false);
    }
    // With the relations' queries asked for, they are written.
    if (!options_.relations && !relations_.items.empty()) {
        // One note for the whole document, placed at the first relation.
        list_.pushFixed(relations_.items[0].brace, WarningCode::RelationsNotWritten, WarningList::kRelationsNotWritten,
                        WarningSeverity::Note);
    }
    for (std::size_t r = 0; r < relations_.items.size(); ++r) {
        const model::Relation& relation = relations_.items[r];
        judgeRelationShape(r, relation);
        judgeType(relation, "edge collection");
        // Traversed relations had their conditions judged in judgeWritten(); judging them here as
        // well would repeat their warnings.
        if (!traversed[r]) {
            judgeConditions(relation.conditions, "", false);
        }
    }
}

void WarningsConsumer::endOutOfRange(std::size_t r, bool to, const model::Index& end, std::size_t brace) {
    GatheredWarning warning{end.at != kNone ? end.at : brace, r, static_cast<std::uint64_t>(end.value),
                            WarningCode::EntityIndexOutOfRange, WarningForm::EndOutOfRange};
    // Bit 0 tells the second end from the first, bit 1 whether a number set it. A second end given
    // as a number has 3; one left unset has 1 and is placed at the relation's brace.
    warning.small = static_cast<std::uint8_t>((to ? 1 : 0) | (end.at != kNone ? 2 : 0));
    list_.push(warning);
}

void WarningsConsumer::judgeRelationShape(std::size_t r, const model::Relation& relation) {
    const auto index = static_cast<std::int64_t>(r);
    const ConditionField& type = relation.type;
    // type.at() is the opening quote, so a quote in the next byte means an empty string. An
    // escaped quote starts with a backslash and cannot be mistaken for it. A Type of another kind
    // is not counted as empty.
    const bool empty =
        type.state() != FieldState::Other && (type.state() != FieldState::String || document_[type.at() + 1] == '"');
    if (!(relation_ != nullptr && relation.brace == relation_->brace) && empty) {
        // Where no string set it, at the object that last filled the relation, as the error.
        const std::size_t at = type.state() == FieldState::String ? type.at() : relation.brace;
        list_.push({at, r, 0, WarningCode::EmptyType, WarningForm::RelationEmptyType});
    }
    if (relation.boundMismatch) {
        return;  // a bound of another kind: the type mismatch tells
    }
    bool negative = false;
    for (std::size_t b = 0; b < relation.bounds.size(); ++b) {
        if (relation.bounds[b] < 0) {
            negative = true;
            const std::size_t at = relation.boundsAt[b];
            warn(WarningCode::NegativeDepth, at,
                 negativeDepth(index, b == 0 ? "Min" : "Max", relation.bounds[b], at).message);
        }
    }
    // Bounds 5 and 3 warn, 2 and 2 do not. With 1 and -1 only the negative bound is told, though 1
    // is above -1. An unclosed Depth is not compared, since a bound could still have followed.
    if (!negative && relation.depthClosed && relation.bounds[0] > relation.bounds[1]) {
        warn(WarningCode::DepthMinAboveMax, relation.depthBrace,
             depthMessage(r, relation.bounds[0], relation.bounds[1]));
    }
}

// An unset direction raises nothing. A value of another kind has no text to quote, hence the
// nullptr; a string is decoded first, so that a word spelled with escapes is looked up by its real
// letters.
void WarningsConsumer::judgeDirection(std::size_t relation, const ConditionField& direction) {
    const auto r = static_cast<std::int64_t>(relation);
    if (direction.state() == FieldState::Other) {
        Error error = invalidDirection(r, nullptr, direction.at());
        list_.pushText(direction.at(), WarningCode::InvalidDirection, error.message);
    } else if (direction.state() == FieldState::String) {
        std::string text;
        const auto* begin = reinterpret_cast<const unsigned char*>(document_.data());
        json::decodeStringBody(begin + direction.at() + 1, begin + document_.size(), text);
        if (directionWord(text).empty()) {
            Error error = invalidDirection(r, &text, direction.at());
            list_.pushText(direction.at(), WarningCode::InvalidDirection, error.message, error.hint);
        }
    }
}

// Marks the relations to be traversed and the variable of each end, and returns whether indices,
// depths and ends allow the queries to be written. It goes on after a fault, so that the marks are
// complete for the judging.
bool WarningsConsumer::traversals(std::vector<char>& over, std::vector<bool>& traversed) const {
    bool writes = true;
    for (const model::Index& index : relationIndices_.items) {
        if (!names(index.value, relations_.items.size())) {
            writes = false;
            continue;
        }
        const model::Relation& relation = relations_.items[static_cast<std::size_t>(index.value)];
        traversed[static_cast<std::size_t>(index.value)] = true;
        const auto [min, max] = relation.bounds;
        writes = writes && min >= 0 && max >= 0 && min <= max;
        for (std::size_t e = 0; e < relation.ends.size(); ++e) {
            const std::int64_t end = relation.ends[e].value;
            if (!names(end, over.size())) {
                // A start takes x even from v, while an end vertex takes v only where nothing is
                // set. With relations 0 to 1 and 1 to 2, entity 1 is first v and then x, entity 2
                // stays v; the reverse order gives the same.
                writes = false;
            } else if (char& variable = over[static_cast<std::size_t>(end)];
                       variable == 0 || (e == 0 && variable == 'v')) {
                variable = e == 0 ? 'x' : 'v';
            }
        }
    }
    return writes;
}

bool WarningsConsumer::judgeWritten(const std::vector<char>& over, const std::vector<bool>& traversed, bool writes) {
    bool writable = judgeEntities(over, writes);
    for (std::size_t r = 0; r < relations_.items.size(); ++r) {
        if (traversed[r]) {
            // The call comes before the && so that conditions are still judged, and their warnings
            // gathered, after an earlier one had no written form.
            writable = judgeConditions(relations_.items[r].conditions, "p", writes) && writable;
        }
    }
    return writable;
}

// The two checks are independent: a Type with blanks at its ends and mixed scripts gets both
// warnings.
AQLGEN_COLD void WarningsConsumer::judgeTypeText(const ConditionField& type, std::string_view collection) {
    text_.clear();
    const auto* begin = reinterpret_cast<const unsigned char*>(document_.data());
    json::decodeStringBody(begin + type.at() + 1, begin + document_.size(), text_);
    const std::string quoted = "Type " + shownQuoted(text_);
    const std::string other = "another " + std::string(collection) + " than ";
    if (const std::string trimmed = withoutEndBlanks(text_); !trimmed.empty()) {
        list_.pushText(type.at(), WarningCode::BlanksInType,
                       quoted + " has blanks at its ends, which make it name " + other + shownQuoted(trimmed),
                       "did you mean " + JSONString(trimmed) + "?");
    }
    if (const MixedScripts mixed = mixedScripts(text_); mixed.letter != 0) {
        list_.pushText(type.at(), WarningCode::MixedScripts,
                       quoted + " mixes Latin letters with " + unicodeName(mixed.letter) + ", drawn like \"" +
                           std::string(1, mixed.as) + "\", so that it names " + other + shownQuoted(mixed.latin),
                       "did you mean " + JSONString(mixed.latin) + "?");
    }
}

bool WarningsConsumer::judgeEntities(const std::vector<char>& over, bool writes) {
    bool writable = true;
    for (std::size_t e = 0; e < entities_.items.size(); ++e) {
        const model::Entity& entity = entities_.items[e];
        if (entity.plainType && entity.conditions.quiet()) {
            continue;  // a Type that is a plain name, no condition to judge: most entities
        }
        const ConditionField& type = entity.type;
        const bool empty = type.state() != FieldState::Other &&
                           (type.state() != FieldState::String || document_[type.at() + 1] == '"');
        if (!(entity_ != nullptr && entity.brace == entity_->brace) && empty) {
            GatheredWarning warning{type.at() != kNone ? type.at() : entity.brace, e, 0, WarningCode::EmptyType,
                                    WarningForm::EntityEmptyType};
            warning.small = over[e] != 0 && writes ? 1 : 0;
            list_.push(warning);
        }
        judgeType(entity, "collection");
        writable = judgeConditions(entity.conditions, variable(over[e]), writes) && writable;
    }
    return writable;
}

// An empty over means that the conditions are not written. The result is false only when a written
// condition has no written form; unwritten ones cannot fail the document.
bool WarningsConsumer::judgeConditions(const model::ConditionList& conditions, std::string_view over, bool writes) {
    if (conditions.quiet()) {
        return true;
    }
    bool writable = true;
    const bool returned = !over.empty();
    for (const model::Condition& condition : conditions.items(conditionPool_)) {
        if (condition.quiet) {
            continue;
        }
        model::decodeCondition(document_, condition, returned, returned && writes, &condition == condition_, judged_);
        // An unwritten condition still needs some variable to be judged over, and takes x.
        judged_.over = returned ? over : "x";
        gatherConditionWarnings(condition);
        if (returned) {
            // Once one has failed, hasWrittenForm() is no longer asked, but the loop goes on, as
            // the later conditions' warnings are still wanted.
            writable = writable && hasWrittenForm(judged_);
        } else if (judged_.value.present && !judged_.cutShort && !hasWrittenForm(judged_)) {
            judgeUnwrittenValue();
        }
    }
    return writable;
}

// The Error is built only for its message and hint; it is not returned, because a value outside
// the query text does not stop the conversion.
AQLGEN_COLD void WarningsConsumer::judgeUnwrittenValue() {
    Error error = invalidValue(judged_.value.text, judged_.attribute.text, judged_.dataType.text, judged_.value.at);
    list_.pushText(judged_.value.at, WarningCode::InvalidValue, error.message, error.hint);
}

void WarningsConsumer::gatherConditionWarnings(const model::Condition& condition) {
    constexpr std::size_t kJudgedAgain = 256;  // bytes of texts, at most
    found_.clear();
    conditionWarnings(judged_, options_.boundValues, found_);
    // Above 256 bytes of texts the finished messages are stored. Up to and including 256, only
    // what is needed to judge the condition again is kept, without its message.
    if (judged_.attribute.text.size() + judged_.value.text.size() + judged_.dataType.text.size() +
            judged_.matchType.text.size() >
        kJudgedAgain) {
        for (const Warning& warning : found_) {
            list_.pushText(warning.offset, warning.code, warning.message, warning.hint);
        }
        return;
    }
    // The circumstances of the judging, as bits: returned and written over v gives 1 + 2 + 8 = 11.
    // Over x sets no bit of its own.
    const std::uint64_t how = (judged_.returned ? 1U : 0U) | (judged_.written ? 2U : 0U) |
                              (judged_.cutShort ? 4U : 0U) |
                              (judged_.over == "v"   ? 8U
                               : judged_.over == "p" ? 16U
                                                     : 0U);
    for (std::size_t i = 0; i < found_.size(); ++i) {
        // The condition is named by its position in conditionPool_, so it must be an element of
        // that pool, and the pool must keep its order while the warning is in use.
        GatheredWarning warning{found_[i].offset, static_cast<std::uint64_t>(&condition - conditionPool_.data()), how,
                                found_[i].code, WarningForm::Condition};
        // The warning's rank among those found for this condition, in one byte. It picks the same
        // warning again only if conditionWarnings() gives them in the same order for the same
        // input.
        warning.small = static_cast<std::uint8_t>(i);
        list_.push(warning);
    }
}

}  // namespace aqlgen::aql
