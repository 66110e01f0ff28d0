// SPDX-License-Identifier: Apache-2.0
// The warnings of a document: what it holds that is no error but most likely
// not what its author meant. A consumer of the reader's one walk gathers
// what decoding leaves of the document (aql/document_model.hpp), each thing
// with its place; once the walk is over, each condition is judged
// (aql/condition_warnings.hpp) knowing whether it takes part in the query
// text, and so is the rest. A condition read whole that surely draws no
// warning wherever it stands is told so as it is read (surelyQuiet) and not
// judged again, nor kept once its record is read when all of its list are
// quiet. Before an error of the walk, the warnings of what came before its
// place.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "aql/cold.hpp"
#include "aql/condition_warnings.hpp"
#include "aql/document_model.hpp"
#include "aql/letters.hpp"
#include "aql/messages.hpp"
#include "aql/name_warnings.hpp"
#include "aql/records.hpp"
#include "aql/vocabulary.hpp"
#include "aql/warning_list.hpp"
#include "aql/warnings.hpp"
#include "aqlgen/queries.hpp"
#include "json/byte_classes.hpp"
#include "json/consumer.hpp"
#include "json/reader.hpp"
#include "json/string_decoder.hpp"

namespace aqlgen::aql {

namespace {

using json::indexOf;
using json::ValueRead;
using Kind = json::ValueRead::Kind;
using json::kNone;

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
        if (gap > (ascii ? 2 : 2 * 4)) {
            continue;
        }
        if (const std::size_t edits = editDistance(key, name); edits < best) {
            best = edits;
            hint = "did you mean " + JSONString(name) + "?";
        }
    }
    std::string message = "member " + shownQuoted(key) + " matches no field of " + std::string(record);
    if (const char32_t lookAlike = lettersOf(key).lookAlike; lookAlike != 0 && !hint.empty()) {
        message.append(" (it holds ").append(lookAlikeName(lookAlike)).append(")");
    }
    return message;
}

std::string depthMessage(std::size_t relation, std::int64_t min, std::int64_t max) {
    return "relation " + std::to_string(relation) + ": Depth.Min " + std::to_string(min) + " exceeds Depth.Max " +
           std::to_string(max);
}

// A warning about a member that names no field, with what it takes for the
// member to count as read when a syntax error follows: a value that is an
// array or object counts once it has begun, any other once it is whole and
// something stands between it and the error.
struct UnknownMember {
    std::size_t warning;  // its index in the list
    std::size_t valueAt;
    std::size_t valueEnd;  // json::kNone when the error stopped inside the value
    bool container;
};

// The places and kinds of the members read so far of an object: those of
// the fields named only.
struct ObjectMembers {
    static constexpr std::size_t kMostFields = 6;  // of any record
    // Not = default: a field's place and kind are set when it is named, not zeroed for every object.
    ObjectMembers() noexcept {}  // NOLINT(modernize-use-equals-default)
    std::uint8_t named = 0;      // a bit for each field named
    std::array<std::size_t, kMostFields> at;
    std::array<Kind, kMostFields> kind;
};

}  // namespace

// Told the walk's events by WhenAsked below, which reads every value.
class WarningsConsumer : public json::BaseConsumer {
public:
    // keepAll: every list of conditions is kept, none let go when quiet.
    WarningsConsumer(std::string_view document, WarningOptions options, bool keepAll)
        : document_(document), options_(options), keepAll_(keepAll) {}

    // Whether a list let go was filled over: the warnings are not to be
    // trusted, the document is to be read again keeping every list.
    [[nodiscard]] bool lost() const noexcept { return lost_; }

    template <class R>
    void beginRecord(std::size_t brace) {
        open_.emplace_back();
        if constexpr (std::is_same_v<R, entityStruct>) {
            entity_ = &entities_.object(brace);
            conditions_ = &entity_->conditions;
        } else if constexpr (std::is_same_v<R, constraintStruct>) {
            lost_ = conditions_->revive() || lost_;
            whole_ = conditions_->atEnd();
            condition_ = &conditions_->object(conditionPool_, brace);
        } else if constexpr (std::is_same_v<R, relationStruct>) {
            relation_ = &relations_.object(brace);
            conditions_ = &relation_->conditions;
        } else if constexpr (std::is_same_v<R, searchDepthStruct>) {
            relation_->depthBrace = brace;
        } else if constexpr (std::is_same_v<R, returnStruct>) {
            returnAt_ = brace;
            sawReturn_ = true;
        }
    }

    template <class R>
    void endRecord() {
        open_.pop_back();
        if constexpr (std::is_same_v<R, entityStruct> || std::is_same_v<R, relationStruct>) {
            if (!keepAll_) {
                conditions_->letGo(conditionPool_);
            }
            if constexpr (std::is_same_v<R, entityStruct>) {
                entities_.close();
                entity_ = nullptr;
            } else {
                relations_.close();
                relation_ = nullptr;
            }
        } else if constexpr (std::is_same_v<R, constraintStruct>) {
            if (whole_ && quietAsRead(*condition_)) {
                conditions_->quieten(*condition_);
            }
            condition_ = nullptr;
        } else if constexpr (std::is_same_v<R, searchDepthStruct>) {
            relation_->depthClosed = true;
        }
    }

    template <class R, std::size_t I>
    void fieldValue(const ValueRead& value) {
        memberRead<R>(I, value);
        if constexpr (std::is_same_v<R, entityStruct> && I == indexOf<entityStruct>("Type")) {
            fillType(*entity_, value);
        } else if constexpr (std::is_same_v<R, entityStruct> || std::is_same_v<R, relationStruct>) {
            if constexpr (std::is_same_v<R, relationStruct> && I == indexOf<R>("Type")) {
                fillType(*relation_, value);
            } else if constexpr (I == indexOf<R>("Constraints")) {
                conditions_->ended(conditionPool_, value);
            } else if constexpr (std::is_same_v<R, relationStruct> &&
                                 (I == indexOf<R>("EntityFrom") || I == indexOf<R>("EntityTo"))) {
                if (value.kind == Kind::Integer) {
                    relation_->ends[I == indexOf<R>("EntityTo") ? 1 : 0] = {value.integer, value.at};
                }
            } else if constexpr (std::is_same_v<R, relationStruct> && I == indexOf<R>("Direction")) {
                if (value.kind == Kind::Mismatch) {
                    relation_->direction = {};  // a later value of any kind replaces the earlier, a null none
                }
                if (value.kind != Kind::Null) {
                    relation_->direction.fill(value);
                }
            }
        } else if constexpr (std::is_same_v<R, constraintStruct>) {
            condition_->fields[I].fill(value);
            if (value.kind == Kind::String) {
                bodies_[I] = value.body;
                plain_[I] = value.plain;
            }
        } else if constexpr (std::is_same_v<R, searchDepthStruct>) {
            boundValue(I, value);
        } else if constexpr (std::is_same_v<R, returnStruct>) {
            if constexpr (I == indexOf<returnStruct>("Entities")) {
                returnListAt_ = value.at;
            }
            (I == indexOf<returnStruct>("Entities") ? returned_ : relationIndices_).ended(value);
        } else if constexpr (std::is_same_v<R, parsedJSON> && I == indexOf<parsedJSON>("Entities")) {
            entities_.ended(value);
        } else if constexpr (std::is_same_v<R, parsedJSON> && I == indexOf<parsedJSON>("Relations")) {
            relations_.ended(value);
        }
    }

    template <class R, std::size_t I>
    void elementValue(const ValueRead& value) {
        if constexpr (std::is_same_v<R, returnStruct>) {
            (I == indexOf<returnStruct>("Entities") ? returned_ : relationIndices_).element(value);
        } else if constexpr (std::is_same_v<R, parsedJSON> && I == indexOf<parsedJSON>("Entities")) {
            entities_.element(value);
        } else if constexpr (std::is_same_v<R, parsedJSON> && I == indexOf<parsedJSON>("Relations")) {
            relations_.element(value);
        } else if constexpr (std::is_same_v<R, entityStruct> || std::is_same_v<R, relationStruct>) {
            lost_ = conditions_->revive() || lost_;
            conditions_->element(conditionPool_, value);
        }
    }

    template <class R>
    void unknownMember(std::string_view key, std::size_t keyAt, std::size_t valueAt, std::size_t valueEnd) {
        if (std::is_same_v<R, parsedJSON> && key == "$schema") {
            return;  // how editors link a document to its schema
        }
        const char first = valueAt < document_.size() ? document_[valueAt] : ' ';
        (void)key;  // read again from the document when the warning is shown
        unknown_.push_back({list_.size(), valueAt, valueEnd, first == '[' || first == '{'});
        GatheredWarning warning{keyAt, 0, 0, WarningCode::UnknownMember, WarningForm::UnknownMember};
        warning.small = recordKind<R>();
        list_.push(warning);
    }

    // The whole document read, every value of the right kind: what needs all
    // of it.
    void finish(std::size_t top) {
        judge(true);
        if (!sawReturn_) {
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
                list_.push({index.at, static_cast<std::uint64_t>(index.value), 0, WarningCode::RelationIndexOutOfRange,
                            WarningForm::RelationIndexOutOfRange});
            }
        }
    }

    // An error of the walk at stop: the warnings of what came before it. A
    // syntax error ended the walk there: the objects still open are judged
    // on what they hold (nothing on what they lack), and members whose values
    // the error cut are not counted as read.
    void stopped(std::size_t stop, bool syntax) {
        if (!syntax) {
            entity_ = nullptr;
            condition_ = nullptr;
            relation_ = nullptr;
        }
        judge(false);
        std::vector<bool> dropped(list_.size());
        for (const UnknownMember& member : unknown_) {
            const bool read = !syntax || (member.valueEnd == json::kNone ? member.container && member.valueAt < stop
                                                                         : member.container || member.valueEnd < stop ||
                                                                               document_[member.valueAt] == '"');
            dropped[member.warning] = !read;
        }
        list_.eraseIf([&](std::size_t i, const GatheredWarning& w) { return dropped[i] || w.offset >= stop; });
    }

    WarningList& gathered() noexcept { return list_; }

    // A gathered warning with its message made, into shown (whose texts keep
    // their memory from one warning to the next).
    void show(const GatheredWarning& warning, Warning& shown);

private:
    // The variable an entity's conditions are written over, as judge() keeps it.
    static std::string_view variable(char over) noexcept { return over == 'x' ? "x" : over == 'v' ? "v" : ""; }

    static bool names(std::int64_t index, std::size_t count) noexcept {
        return index >= 0 && static_cast<std::uint64_t>(index) < count;
    }

    template <class R>
    static std::vector<std::string_view> fieldNames() {
        return std::apply([](const auto&... fields) { return std::vector<std::string_view>{fields.name...}; },
                          json::Describe<R>::fields);
    }

    void warn(WarningCode code, std::size_t offset, std::string_view message) { list_.pushText(offset, code, message); }

    // The records whose members a warning may name, as a gathered warning
    // holds them.
    template <class R>
    static constexpr std::uint8_t recordKind() {
        if constexpr (std::is_same_v<R, parsedJSON>) {
            return 0;
        } else if constexpr (std::is_same_v<R, returnStruct>) {
            return 1;
        } else if constexpr (std::is_same_v<R, entityStruct>) {
            return 2;
        } else if constexpr (std::is_same_v<R, constraintStruct>) {
            return 3;
        } else if constexpr (std::is_same_v<R, relationStruct>) {
            return 4;
        } else {
            static_assert(std::is_same_v<R, searchDepthStruct>);
            return 5;
        }
    }
    template <class R>
    static std::string unknownMemberOf(std::string_view key, std::string& hint) {
        return unknownMemberMessage(key, json::Describe<R>::name, fieldNames<R>(), hint);
    }
    // The message of an unknown member of the record of that kind.
    static std::string unknownMemberText(std::uint8_t kind, std::string_view key, std::string& hint) {
        switch (kind) {
            case recordKind<parsedJSON>():
                return unknownMemberOf<parsedJSON>(key, hint);
            case recordKind<returnStruct>():
                return unknownMemberOf<returnStruct>(key, hint);
            case recordKind<entityStruct>():
                return unknownMemberOf<entityStruct>(key, hint);
            case recordKind<constraintStruct>():
                return unknownMemberOf<constraintStruct>(key, hint);
            case recordKind<relationStruct>():
                return unknownMemberOf<relationStruct>(key, hint);
            default:
                return unknownMemberOf<searchDepthStruct>(key, hint);
        }
    }

    // Each entity, relation and condition as decoding left it; an entity
    // or condition still open (cut short by a syntax error) is judged only on
    // what it holds. whole: the walk read the document without an error, so
    // its text is written unless the generation refuses it.
    void judge(bool whole) {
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
            writes = traversals(over, traversed) && writes;
        }
        // Judged as written while every written condition has its written
        // form; the first that has none fails the document, and they are
        // judged again as text that is not written.
        const std::size_t first = list_.size();
        if (!judgeWritten(over, traversed, writes) && writes) {
            list_.truncate(first);
            judgeWritten(over, traversed, false);
        }
        // With the relations' queries asked for, they are written.
        if (!options_.relations && !relations_.items.empty()) {
            list_.pushFixed(relations_.items[0].brace, WarningCode::RelationsNotWritten,
                            WarningList::kRelationsNotWritten, WarningSeverity::Note);
        }
        for (std::size_t r = 0; r < relations_.items.size(); ++r) {
            const model::Relation& relation = relations_.items[r];
            judgeRelationShape(r, relation);
            judgeType(relation, "edge collection");
            if (!traversed[r]) {
                judgeConditions(relation.conditions, "", false);
            }
        }
    }

    // An EntityFrom or EntityTo that names no entity: a number, or none at
    // all in a document without entities.
    void endOutOfRange(std::size_t r, bool to, const model::Index& end, std::size_t brace) {
        GatheredWarning warning{end.at != kNone ? end.at : brace, r, static_cast<std::uint64_t>(end.value),
                                WarningCode::EntityIndexOutOfRange, WarningForm::EndOutOfRange};
        warning.small = static_cast<std::uint8_t>((to ? 1 : 0) | (end.at != kNone ? 2 : 0));
        list_.push(warning);
    }
    [[nodiscard]] AQLGEN_COLD std::string endOutOfRangeMessage(const GatheredWarning& warning) const {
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

    // What the relations' queries would refuse of a relation, each with the
    // error's message (messages.hpp): an empty Type or none, a negative
    // Depth bound, a Depth.Min above its Max (of bounds that are not
    // negative: that one is told). A relation still open before a syntax
    // error is not judged on what it lacks.
    void judgeRelationShape(std::size_t r, const model::Relation& relation) {
        const auto index = static_cast<std::int64_t>(r);
        const ConditionField& type = relation.type;
        const bool empty = type.state() != FieldState::Other &&
                           (type.state() != FieldState::String || document_[type.at() + 1] == '"');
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
        if (!negative && relation.depthClosed && relation.bounds[0] > relation.bounds[1]) {
            warn(WarningCode::DepthMinAboveMax, relation.depthBrace,
                 depthMessage(r, relation.bounds[0], relation.bounds[1]));
        }
    }

    // A Direction that the relations' queries would refuse, with the
    // error's message and hint.
    void judgeDirection(std::size_t relation, const ConditionField& direction) {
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

    // The relations that Return.Relations names, and the entities their
    // queries write that no block writes (a start over x, else an end over
    // v). False when a relation's query fails on what is seen here: an index,
    // an end or a depth out of range.
    bool traversals(std::vector<char>& over, std::vector<bool>& traversed) const {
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
                    writes = false;
                } else if (char& variable = over[static_cast<std::size_t>(end)];
                           variable == 0 || (e == 0 && variable == 'v')) {
                    variable = e == 0 ? 'x' : 'v';
                }
            }
        }
        return writes;
    }

    // The entities and the traversed relations' conditions, where they are
    // written or not. False when a written condition has no written form.
    bool judgeWritten(const std::vector<char>& over, const std::vector<bool>& traversed, bool writes) {
        bool writable = judgeEntities(over, writes);
        for (std::size_t r = 0; r < relations_.items.size(); ++r) {
            if (traversed[r]) {
                writable = judgeConditions(relations_.items[r].conditions, "p", writes) && writable;
            }
        }
        return writable;
    }

    // A Type that names another collection than it seems to: blanks at its
    // ends, Latin letters mixed with Greek or Cyrillic look-alikes.
    template <class Named>
    void judgeType(const Named& named, std::string_view collection) {
        if (named.type.state() == FieldState::String && !named.plainType) {
            judgeTypeText(named.type, collection);
        }
    }
    AQLGEN_COLD void judgeTypeText(const ConditionField& type, std::string_view collection) {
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

    // The entities and their conditions; writes: the text is written. False
    // when a written condition has no written form.
    bool judgeEntities(const std::vector<char>& over, bool writes) {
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

    // over: the variable they are written over (model::Condition's), or empty
    // where they are not written. False when one of them is written and has
    // no written form.
    bool judgeConditions(const model::ConditionList& conditions, std::string_view over, bool writes) {
        if (conditions.quiet()) {
            return true;
        }
        bool writable = true;
        const bool returned = !over.empty();
        for (const model::Condition& condition : conditions.items(conditionPool_)) {
            if (condition.quiet) {
                continue;
            }
            model::decodeCondition(document_, condition, returned, returned && writes, &condition == condition_,
                                   judged_);
            judged_.over = returned ? over : "x";
            gatherConditionWarnings(condition);
            if (returned) {
                writable = writable && hasWrittenForm(judged_);
            } else if (judged_.value.present && !judged_.cutShort && !hasWrittenForm(judged_)) {
                judgeUnwrittenValue();
            }
        }
        return writable;
    }

    // A value without a written form, of a condition that is not written:
    // the error a query that wrote it would give, with its hint.
    AQLGEN_COLD void judgeUnwrittenValue() {
        Error error = invalidValue(judged_.value.text, judged_.attribute.text, judged_.dataType.text, judged_.value.at);
        list_.pushText(judged_.value.at, WarningCode::InvalidValue, error.message, error.hint);
    }

    // The warnings of the condition judged_ holds, each kept as its place
    // and how to judge the condition again when it is shown. A condition of
    // long texts costs more to judge again than its messages cost to keep
    // (and a message quotes a long text cut short), so those are kept.
    void gatherConditionWarnings(const model::Condition& condition) {
        constexpr std::size_t kJudgedAgain = 256;  // bytes of texts, at most
        found_.clear();
        conditionWarnings(judged_, options_.boundValues, found_);
        if (judged_.attribute.text.size() + judged_.value.text.size() + judged_.dataType.text.size() +
                judged_.matchType.text.size() >
            kJudgedAgain) {
            for (const Warning& warning : found_) {
                list_.pushText(warning.offset, warning.code, warning.message, warning.hint);
            }
            return;
        }
        const std::uint64_t how = (judged_.returned ? 1U : 0U) | (judged_.written ? 2U : 0U) |
                                  (judged_.cutShort ? 4U : 0U) |
                                  (judged_.over == "v"   ? 8U
                                   : judged_.over == "p" ? 16U
                                                         : 0U);
        for (std::size_t i = 0; i < found_.size(); ++i) {
            GatheredWarning warning{found_[i].offset, static_cast<std::uint64_t>(&condition - conditionPool_.data()),
                                    how, found_[i].code, WarningForm::Condition};
            warning.small = static_cast<std::uint8_t>(i);
            list_.push(warning);
        }
    }

    // The warnings of the condition a gathered warning tells of, judged
    // again as they were, into found_; the last condition judged so is
    // remembered, for its other warnings.
    void judgeAgain(const GatheredWarning& warning) {
        if (judgedAgain_ == warning.first && judgedHow_ == warning.second) {
            return;
        }
        const std::uint64_t how = warning.second;
        model::decodeCondition(document_, conditionPool_[warning.first], (how & 1) != 0, (how & 2) != 0, (how & 4) != 0,
                               judged_);
        judged_.over = (how & 8) != 0 ? "v" : (how & 16) != 0 ? "p" : "x";
        found_.clear();
        conditionWarnings(judged_, options_.boundValues, found_);
        judgedAgain_ = warning.first;
        judgedHow_ = how;
    }

    // A record's Type, with whether its string is surely a plain name.
    template <class Named>
    static void fillType(Named& named, const ValueRead& value) {
        named.type.fill(value);
        if (value.kind == Kind::String) {
            named.plainType = value.plain && !value.body.empty() && surelyPlainName(value.body);
        }
    }

    // Whether the condition just read, all of it in this one object, is
    // surely quiet: each field absent or a string without escapes.
    [[nodiscard]] bool quietAsRead(const model::Condition& condition) const noexcept {
        for (std::size_t i = 0; i < condition.fields.size(); ++i) {
            const FieldState state = condition.fields[i].state();
            if ((state != FieldState::String && state != FieldState::Absent) ||
                (state == FieldState::String && !plain_[i])) {
                return false;
            }
        }
        const auto set = [&](std::size_t i) { return condition.fields[i].state() == FieldState::String; };
        const auto text = [&](std::size_t i) { return set(i) ? bodies_[i] : std::string_view(); };
        if (!set(ConditionFields::kAttribute) || !set(ConditionFields::kValue)) {
            return false;
        }
        return surelyQuiet(
            {text(ConditionFields::kAttribute), text(ConditionFields::kValue), text(ConditionFields::kDataType),
             text(ConditionFields::kMatchType), set(ConditionFields::kDataType), set(ConditionFields::kMatchType)},
            options_.boundValues);
    }

    // A member of the object being read (of record R); named twice in it,
    // the one decoding drops is warned of. A value of another kind is a type
    // mismatch: the error tells, and nothing follows from it.
    template <class R>
    void memberRead(std::size_t field, const ValueRead& value) {
        static_assert(std::tuple_size_v<std::remove_cvref_t<decltype(json::Describe<R>::fields)>> <=
                      ObjectMembers::kMostFields);
        ObjectMembers& members = open_.back();
        const auto bit = static_cast<std::uint8_t>(1U << field);
        if ((members.named & bit) == 0) {  // the first time: most members
            members.named = static_cast<std::uint8_t>(members.named | bit);
            members.at[field] = value.at;
            members.kind[field] = value.kind;
            return;
        }
        memberAgain<R>(members, field, value);
    }

    template <class R>
    AQLGEN_COLD void memberAgain(ObjectMembers& members, std::size_t field, const ValueRead& value) {
        std::size_t& earlier = members.at[field];
        Kind& earlierKind = members.kind[field];
        if (value.kind != Kind::Mismatch && earlierKind != Kind::Mismatch) {
            const std::string_view name = fieldNames<R>()[field];
            if constexpr (std::is_same_v<R, constraintStruct>) {
                (void)name;
                GatheredWarning warning{value.kind == Kind::Null ? value.at : earlier,
                                        value.kind == Kind::Null ? 1U : 0U, 0, WarningCode::MemberNamedTwice,
                                        WarningForm::ConditionMemberTwice};
                warning.small = static_cast<std::uint8_t>(field);
                list_.push(warning);
            } else {
                namedTwice(name, recordNoun<R>(), earlier, earlierKind, value);
            }
        }
        if (value.kind != Kind::Null || earlierKind == Kind::List) {
            earlier = value.at;
            earlierKind = value.kind;
        }
    }

    // How a message names the object a member is in.
    template <class R>
    static constexpr std::string_view recordNoun() {
        if constexpr (std::is_same_v<R, entityStruct>) {
            return "this entity";
        } else if constexpr (std::is_same_v<R, relationStruct>) {
            return "this relation";
        } else if constexpr (std::is_same_v<R, returnStruct>) {
            return "Return";
        } else if constexpr (std::is_same_v<R, searchDepthStruct>) {
            return "Depth";
        } else {
            return "the document";
        }
    }

    // A member named twice outside a condition, told at what decoding drops
    // or leaves unread: a later null leaves a text, integer or record as it
    // is (and is told) and empties a list (the list is told); a later list
    // is read over the earlier element by element and sets its length; a
    // later object fills over the earlier; any other later value replaces it.
    AQLGEN_COLD void namedTwice(std::string_view name, std::string_view in, std::size_t earlier, Kind earlierKind,
                                const ValueRead& later) {
        std::string message = "member " + JSONString(name) + " is named twice in " + std::string(in) + ": ";
        std::size_t at = earlier;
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

    // An integer; a value of another kind is a type mismatch, and the Depth
    // is not judged on what the document does not hold.
    void boundValue(std::size_t bound, const ValueRead& value) {
        if (value.kind == Kind::Integer) {
            relation_->bounds[bound] = value.integer;
            relation_->boundsAt[bound] = value.at;
        } else if (value.kind == Kind::Mismatch) {
            relation_->boundMismatch = true;
        }
    }

    std::string_view document_;
    WarningOptions options_;
    bool keepAll_;
    bool lost_ = false;
    WarningList list_;
    std::vector<Warning> found_;  // a condition's warnings, judged or judged again
    std::uint64_t judgedAgain_ = UINT64_MAX;
    std::uint64_t judgedHow_ = 0;
    std::vector<UnknownMember> unknown_;
    model::ConditionPool conditionPool_;  // the conditions of every entity and relation
    model::List<model::Entity> entities_;
    model::List<model::Relation> relations_;
    model::Indices returned_;
    model::Indices relationIndices_;
    // What is being read: the entity or relation, the list its conditions
    // go to, the condition and the places of its members in this object.
    model::Entity* entity_ = nullptr;
    model::Relation* relation_ = nullptr;
    model::ConditionList* conditions_ = nullptr;
    model::Condition* condition_ = nullptr;
    bool whole_ = false;  // the condition being read is one object's alone, not filled over an earlier
    // The bodies of the strings that set the condition's fields, as written.
    std::array<std::string_view, 4> bodies_{};
    std::array<bool, 4> plain_{};
    std::vector<ObjectMembers> open_;
    std::string text_;         // a Type being judged, its memory kept for the next
    DecodedCondition judged_;  // the condition being judged, its texts' memory kept for the next
    std::size_t returnAt_ = kNone;
    std::size_t returnListAt_ = kNone;
    bool sawReturn_ = false;
};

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

namespace {

// The warnings' gatherer where warnings are asked for, else nothing: one
// type of walk for both, so that a program links one reader for them.
class WhenAsked : public json::BaseConsumer {
public:
    static constexpr bool kSeesValues = true;

    explicit WhenAsked(WarningsConsumer* consumer) noexcept : consumer_(consumer) {}

    template <class R>
    void beginRecord(std::size_t brace) {
        if (consumer_ != nullptr) {
            consumer_->beginRecord<R>(brace);
        }
    }
    template <class R>
    void endRecord() {
        if (consumer_ != nullptr) {
            consumer_->endRecord<R>();
        }
    }
    template <class R, std::size_t I>
    void fieldValue(const ValueRead& value) {
        if (consumer_ != nullptr) {
            consumer_->fieldValue<R, I>(value);
        }
    }
    template <class R, std::size_t I>
    void elementValue(const ValueRead& value) {
        if (consumer_ != nullptr) {
            consumer_->elementValue<R, I>(value);
        }
    }
    template <class R>
    void unknownMember(std::string_view key, std::size_t keyAt, std::size_t valueAt, std::size_t valueEnd) {
        if (consumer_ != nullptr) {
            consumer_->unknownMember<R>(key, keyAt, valueAt, valueEnd);
        }
    }

private:
    WarningsConsumer* consumer_;
};

// One walk of the document into the index, the written-form check, the
// relations and the
// warnings' gatherer (or none).
Status walk(std::string_view document, Workspace& workspace, RelationIndex& relations, WarningsConsumer* warnings) {
    using Kept = json::Tee<DocumentIndex, WrittenFormCheck>;
    using Asked = json::Tee<RelationIndex, WhenAsked>;
    Kept kept(workspace.index, workspace.formCheck);
    WhenAsked asked(warnings);
    Asked beside(relations, asked);
    json::Tee<Kept, Asked> consumer(kept, beside);
    return json::Reader<json::Tee<Kept, Asked>>(document, consumer).read<parsedJSON>();
}

}  // namespace

JudgedRead readAndJudge(std::string_view document, Workspace& workspace, RelationIndex& relations,
                        const WarningOptions* judge) {
    std::unique_ptr<WarningsConsumer> warnings;
    if (judge != nullptr) {
        warnings = std::make_unique<WarningsConsumer>(document, *judge, false);
    }
    JudgedRead read{walk(document, workspace, relations, warnings.get()), {}};
    if (!warnings) {
        return read;
    }
    if (warnings->lost()) {
        // A list of quiet conditions let go was filled over by a later one
        // (a list of entities or relations given twice): the warnings read
        // the document again, every list kept, into a workspace of their own.
        warnings = std::make_unique<WarningsConsumer>(document, *judge, true);
        const auto scratch = std::make_unique<Workspace>();
        scratch->bind(document);
        RelationIndex unkept(false);
        (void)walk(document, *scratch, unkept, warnings.get());
    }
    if (read.status) {
        const auto* begin = reinterpret_cast<const unsigned char*>(document.data());
        warnings->finish(static_cast<std::size_t>(json::skipWhitespace(begin, begin + document.size()) - begin));
    } else {
        warnings->stopped(read.status.error().offset, StageOf(read.status.error().code) == ErrorStage::Syntax);
    }
    read.warnings = GatheredWarnings(std::move(warnings));
    return read;
}

GatheredWarnings::GatheredWarnings() noexcept = default;
GatheredWarnings::GatheredWarnings(std::unique_ptr<WarningsConsumer> judge) noexcept : judge_(std::move(judge)) {}
GatheredWarnings::GatheredWarnings(GatheredWarnings&&) noexcept = default;
GatheredWarnings& GatheredWarnings::operator=(GatheredWarnings&&) noexcept = default;
GatheredWarnings::~GatheredWarnings() = default;

WarningList* GatheredWarnings::list() noexcept {
    return judge_ ? &judge_->gathered() : nullptr;
}

void GatheredWarnings::handTo(WarningSink& sink) {
    if (!judge_) {
        return;
    }
    Warning shown;
    judge_->gathered().inOrder([&](const GatheredWarning& warning) {
        judge_->show(warning, shown);
        sink.take(shown);
    });
}

std::vector<Warning> GatheredWarnings::take() {
    std::vector<Warning> warnings;
    if (!judge_) {
        return warnings;
    }
    warnings.reserve(judge_->gathered().size());
    judge_->gathered().inOrder([&](const GatheredWarning& warning) { judge_->show(warning, warnings.emplace_back()); });
    return warnings;
}

std::string_view Name(WarningCode code) noexcept {
    switch (code) {
        case WarningCode::UnknownMember:
            return "UnknownMember";
        case WarningCode::NearMissDataType:
            return "NearMissDataType";
        case WarningCode::NearMissMatchType:
            return "NearMissMatchType";
        case WarningCode::EmptyType:
            return "EmptyType";
        case WarningCode::NoReturn:
            return "NoReturn";
        case WarningCode::EmptyReturnList:
            return "EmptyReturnList";
        case WarningCode::EntityIndexOutOfRange:
            return "EntityIndexOutOfRange";
        case WarningCode::DepthMinAboveMax:
            return "DepthMinAboveMax";
        case WarningCode::RelationIndexOutOfRange:
            return "RelationIndexOutOfRange";
        case WarningCode::OperatorFallsToEquality:
            return "OperatorFallsToEquality";
        case WarningCode::EmptyAttributePath:
            return "EmptyAttributePath";
        case WarningCode::NoValue:
            return "NoValue";
        case WarningCode::LikeWildcard:
            return "LikeWildcard";
        case WarningCode::InexactNumber:
            return "InexactNumber";
        case WarningCode::MemberNamedTwice:
            return "MemberNamedTwice";
        case WarningCode::BlanksInAttribute:
            return "BlanksInAttribute";
        case WarningCode::BareValueOfOtherKind:
            return "BareValueOfOtherKind";
        case WarningCode::RelationsNotWritten:
            return "RelationsNotWritten";
        case WarningCode::InvalidDirection:
            return "InvalidDirection";
        case WarningCode::UnknownDataType:
            return "UnknownDataType";
        case WarningCode::UnknownMatchType:
            return "UnknownMatchType";
        case WarningCode::LostNegation:
            return "LostNegation";
        case WarningCode::BlanksInType:
            return "BlanksInType";
        case WarningCode::MixedScripts:
            return "MixedScripts";
        case WarningCode::LoopVariableInAttribute:
            return "LoopVariableInAttribute";
        case WarningCode::BracketsInAttribute:
            return "BracketsInAttribute";
        case WarningCode::PatternMatchesAll:
            return "PatternMatchesAll";
        case WarningCode::ForeignWildcard:
            return "ForeignWildcard";
        case WarningCode::PlaceholderValue:
            return "PlaceholderValue";
        case WarningCode::NegativeDepth:
            return "NegativeDepth";
        case WarningCode::InvalidValue:
            return "InvalidValue";
    }
    return "";
}

}  // namespace aqlgen::aql
