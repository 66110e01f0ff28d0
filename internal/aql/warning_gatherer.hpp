// SPDX-License-Identifier: Apache-2.0
// The warnings' gatherer: a consumer of the reader's one walk that keeps what
// decoding leaves of the document (aql/document_model.hpp), each thing with
// its place, and the warnings found while reading (unknown members, members
// named twice); once the walk is over, it judges the document
// (document_judge.cpp: each condition knowing whether it takes part in the
// query text, then the rest) and makes each warning's message when it is
// shown (warning_messages.cpp). A condition read whole that surely draws no
// warning wherever it stands is told so as it is read (surelyQuiet) and not
// judged again, nor kept once its record is read when all of its list are
// quiet.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "aql/cold.hpp"
#include "aql/condition_warnings.hpp"
#include "aql/document_model.hpp"
#include "aql/name_warnings.hpp"
#include "aql/records.hpp"
#include "aql/warning_list.hpp"
#include "aqlgen/queries.hpp"
#include "json/consumer.hpp"
#include "json/describe.hpp"

namespace aqlgen::aql {

// Told the walk's events by WhenAsked below, which reads every value.
class WarningsConsumer : public json::BaseConsumer {
    using ValueRead = json::ValueRead;
    using Kind = json::ValueRead::Kind;
    static constexpr std::size_t kNone = json::kNone;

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
        if constexpr (std::is_same_v<R, entityStruct> && I == json::indexOf<entityStruct>("Type")) {
            fillType(*entity_, value);
        } else if constexpr (std::is_same_v<R, entityStruct> || std::is_same_v<R, relationStruct>) {
            if constexpr (std::is_same_v<R, relationStruct> && I == json::indexOf<R>("Type")) {
                fillType(*relation_, value);
            } else if constexpr (I == json::indexOf<R>("Constraints")) {
                conditions_->ended(conditionPool_, value);
            } else if constexpr (std::is_same_v<R, relationStruct> &&
                                 (I == json::indexOf<R>("EntityFrom") || I == json::indexOf<R>("EntityTo"))) {
                if (value.kind == Kind::Integer) {
                    relation_->ends[I == json::indexOf<R>("EntityTo") ? 1 : 0] = {value.integer, value.at};
                }
            } else if constexpr (std::is_same_v<R, relationStruct> && I == json::indexOf<R>("Direction")) {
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
            if constexpr (I == json::indexOf<returnStruct>("Entities")) {
                returnListAt_ = value.at;
            }
            (I == json::indexOf<returnStruct>("Entities") ? returned_ : relationIndices_).ended(value);
        } else if constexpr (std::is_same_v<R, parsedJSON> && I == json::indexOf<parsedJSON>("Entities")) {
            entities_.ended(value);
        } else if constexpr (std::is_same_v<R, parsedJSON> && I == json::indexOf<parsedJSON>("Relations")) {
            relations_.ended(value);
        }
    }

    template <class R, std::size_t I>
    void elementValue(const ValueRead& value) {
        if constexpr (std::is_same_v<R, returnStruct>) {
            (I == json::indexOf<returnStruct>("Entities") ? returned_ : relationIndices_).element(value);
        } else if constexpr (std::is_same_v<R, parsedJSON> && I == json::indexOf<parsedJSON>("Entities")) {
            entities_.element(value);
        } else if constexpr (std::is_same_v<R, parsedJSON> && I == json::indexOf<parsedJSON>("Relations")) {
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
        // The key is read again from the document when the warning is shown.
        unknown_.push_back({list_.size(), valueAt, valueEnd, first == '[' || first == '{'});
        GatheredWarning warning{keyAt, 0, 0, WarningCode::UnknownMember, WarningForm::UnknownMember};
        warning.small = recordKind<R>();
        list_.push(warning);
    }

    // The whole document read, every value of the right kind: what needs all
    // of it.
    void finish(std::size_t top);

    // An error of the walk at stop: the warnings of what came before it. A
    // syntax error ended the walk there: the objects still open are judged
    // on what they hold (nothing on what they lack), and members whose values
    // the error cut are not counted as read.
    void stopped(std::size_t stop, bool syntax);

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
    // The message of an unknown member of the record of that kind.
    static std::string unknownMemberText(std::uint8_t kind, std::string_view key, std::string& hint);

    // Each entity, relation and condition as decoding left it; an entity
    // or condition still open (cut short by a syntax error) is judged only on
    // what it holds. whole: the walk read the document without an error, so
    // its text is written unless the generation refuses it.
    void judge(bool whole);

    // An EntityFrom or EntityTo that names no entity: a number, or none at
    // all in a document without entities.
    void endOutOfRange(std::size_t r, bool to, const model::Index& end, std::size_t brace);
    [[nodiscard]] AQLGEN_COLD std::string endOutOfRangeMessage(const GatheredWarning& warning) const;

    // What the relations' queries would refuse of a relation, each with the
    // error's message (messages.hpp): an empty Type or none, a negative
    // Depth bound, a Depth.Min above its Max (of bounds that are not
    // negative: that one is told). A relation still open before a syntax
    // error is not judged on what it lacks.
    void judgeRelationShape(std::size_t r, const model::Relation& relation);

    // A Direction that the relations' queries would refuse, with the
    // error's message and hint.
    void judgeDirection(std::size_t relation, const ConditionField& direction);

    // The relations that Return.Relations names, and the entities their
    // queries write that no block writes (a start over x, else an end over
    // v). False when a relation's query fails on what is seen here: an index,
    // an end or a depth out of range.
    bool traversals(std::vector<char>& over, std::vector<bool>& traversed) const;

    // The entities and the traversed relations' conditions, where they are
    // written or not. False when a written condition has no written form.
    bool judgeWritten(const std::vector<char>& over, const std::vector<bool>& traversed, bool writes);

    // A Type that names another collection than it seems to: blanks at its
    // ends, Latin letters mixed with Greek or Cyrillic look-alikes.
    template <class Named>
    void judgeType(const Named& named, std::string_view collection) {
        if (named.type.state() == FieldState::String && !named.plainType) {
            judgeTypeText(named.type, collection);
        }
    }
    AQLGEN_COLD void judgeTypeText(const ConditionField& type, std::string_view collection);

    // The entities and their conditions; writes: the text is written. False
    // when a written condition has no written form.
    bool judgeEntities(const std::vector<char>& over, bool writes);

    // over: the variable they are written over (model::Condition's), or empty
    // where they are not written. False when one of them is written and has
    // no written form.
    bool judgeConditions(const model::ConditionList& conditions, std::string_view over, bool writes);

    // A value without a written form, of a condition that is not written:
    // the error a query that wrote it would give, with its hint.
    AQLGEN_COLD void judgeUnwrittenValue();

    // The warnings of the condition judged_ holds, each kept as its place
    // and how to judge the condition again when it is shown. A condition of
    // long texts costs more to judge again than its messages cost to keep
    // (and a message quotes a long text cut short), so those are kept.
    void gatherConditionWarnings(const model::Condition& condition);

    // The warnings of the condition a gathered warning tells of, judged
    // again as they were, into found_; the last condition judged so is
    // remembered, for its other warnings.
    void judgeAgain(const GatheredWarning& warning);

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
            if constexpr (std::is_same_v<R, constraintStruct>) {
                GatheredWarning warning{value.kind == Kind::Null ? value.at : earlier,
                                        value.kind == Kind::Null ? 1U : 0U, 0, WarningCode::MemberNamedTwice,
                                        WarningForm::ConditionMemberTwice};
                warning.small = static_cast<std::uint8_t>(field);
                list_.push(warning);
            } else {
                namedTwice(fieldNames<R>()[field], recordNoun<R>(), earlier, earlierKind, value);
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
                                const ValueRead& later);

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

}  // namespace aqlgen::aql
