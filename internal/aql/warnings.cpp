// SPDX-License-Identifier: Apache-2.0
// The warnings of a document: what it holds that is no error but most likely
// not what its author meant. A consumer of the reader's one walk, so each
// warning has its place; before a syntax error, the warnings of what came
// before it.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "aql/condition_warnings.hpp"
#include "aql/messages.hpp"
#include "aql/records.hpp"
#include "aql/vocabulary.hpp"
#include "aqlgen/queries.hpp"
#include "json/byte_classes.hpp"
#include "json/consumer.hpp"
#include "json/reader.hpp"
#include "json/string_decoder.hpp"

namespace aqlgen::aql {

namespace {

using json::indexOf;
using json::ValueSeen;
using Kind = json::ValueSeen::Kind;

// Where a thing stands that has not been met.
constexpr std::size_t kNoOffset = ~std::size_t{0};

// The decoded text of a string value.
std::string textOf(const ValueSeen& value) {
    if (value.plain) {
        return std::string(value.body);
    }
    std::string text;
    const auto* body = reinterpret_cast<const unsigned char*>(value.body.data());
    json::decodeStringBody(body, body + value.body.size() + 1, text);
    return text;
}

std::string unknownMemberMessage(std::string_view key, std::string_view record,
                                 const std::vector<std::string_view>& fields) {
    std::string message = "member " + JSONString(key) + " matches no field of " + std::string(record);
    for (const std::string_view name : fields) {
        if (editDistance(key, name) <= 2) {
            message.append("; did you mean ").append(JSONString(name)).append("?");
            break;
        }
    }
    return message;
}

std::string emptyTypeMessage(std::size_t entity) {
    return "entity " + std::to_string(entity) + " has an empty Type: its collection is written as ``";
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
    std::size_t valueEnd;  // json::kNotRead when the error stopped inside the value
    bool container;
};

class WarningsConsumer : public json::BaseConsumer {
public:
    static constexpr bool kSeesValues = true;

    WarningsConsumer(std::string_view document, WarningOptions options) : document_(document), options_(options) {}

    template <class R>
    void beginRecord(std::size_t brace) {
        if constexpr (std::is_same_v<R, entityStruct>) {
            entity_ = {brace, entities_++};
        } else if constexpr (std::is_same_v<R, constraintStruct>) {
            condition_ = SeenCondition{};
            condition_.brace = brace;
            inCondition_ = true;
        } else if constexpr (std::is_same_v<R, relationStruct>) {
            relation_ = relations_++;
        } else if constexpr (std::is_same_v<R, searchDepthStruct>) {
            depth_ = {brace, {0, 0}};
        } else if constexpr (std::is_same_v<R, returnStruct>) {
            returnAt_ = brace;
            sawReturn_ = true;
        }
    }

    template <class R>
    void endRecord() {
        if constexpr (std::is_same_v<R, entityStruct>) {
            if (entity_.typeEmpty && !entity_.typeRefused) {
                warn(WarningCode::EmptyType, entity_.typeAt == kNoOffset ? entity_.brace : entity_.typeAt,
                     emptyTypeMessage(entity_.number));
            }
        } else if constexpr (std::is_same_v<R, constraintStruct>) {
            inCondition_ = false;
            conditionWarnings(condition_, options_.boundValues, warnings_);
        } else if constexpr (std::is_same_v<R, searchDepthStruct>) {
            if (depth_.bounds[0] > depth_.bounds[1]) {
                warn(WarningCode::DepthMinAboveMax, depth_.brace,
                     depthMessage(relation_, depth_.bounds[0], depth_.bounds[1]));
            }
        }
    }

    template <class R, std::size_t I>
    void fieldValue(const ValueSeen& value) {
        if constexpr (std::is_same_v<R, entityStruct> && I == indexOf<entityStruct>("Type")) {
            typeValue(value);
        } else if constexpr (std::is_same_v<R, constraintStruct>) {
            conditionValue<I>(value);
        } else if constexpr (std::is_same_v<R, relationStruct> &&
                             (I == indexOf<relationStruct>("EntityFrom") || I == indexOf<relationStruct>("EntityTo"))) {
            if (value.kind == Kind::Integer) {
                ends_.push_back({relation_, std::get<I>(json::Describe<R>::fields).name, value.integer, value.at});
            }
        } else if constexpr (std::is_same_v<R, searchDepthStruct>) {
            boundValue(I, value);
        } else if constexpr (std::is_same_v<R, returnStruct> && I == indexOf<returnStruct>("Entities")) {
            returnListAt_ = value.at;
            returned_.fieldValue(value);
        } else if constexpr (std::is_same_v<R, parsedJSON> && I == indexOf<parsedJSON>("Entities")) {
            entityList_.fieldValue(value);
        } else if constexpr (std::is_same_v<R, parsedJSON> && I == indexOf<parsedJSON>("Relations")) {
            relationList_.fieldValue(value);
        }
    }

    template <class R, std::size_t I>
    void elementValue(const ValueSeen& value) {
        if constexpr (std::is_same_v<R, returnStruct> && I == indexOf<returnStruct>("Entities")) {
            returned_.element();
        } else if constexpr (std::is_same_v<R, returnStruct> && I == indexOf<returnStruct>("Relations")) {
            if (value.kind == Kind::Integer) {
                relationIndices_.emplace_back(value.integer, value.at);
            }
        } else if constexpr (std::is_same_v<R, parsedJSON> && I == indexOf<parsedJSON>("Entities")) {
            entityList_.element();
        } else if constexpr (std::is_same_v<R, parsedJSON> && I == indexOf<parsedJSON>("Relations")) {
            relationList_.element();
        }
    }

    template <class R>
    void unknownMember(std::string_view key, std::size_t keyAt, std::size_t valueAt, std::size_t valueEnd) {
        const char first = valueAt < document_.size() ? document_[valueAt] : ' ';
        unknown_.push_back({warnings_.size(), valueAt, valueEnd, first == '[' || first == '{'});
        warn(WarningCode::UnknownMember, keyAt, unknownMemberMessage(key, json::Describe<R>::name, fieldNames<R>()));
    }

    // The whole document read, every value of the right kind: what needs all
    // of it.
    void finish(std::size_t top) {
        if (!sawReturn_) {
            warn(WarningCode::NoReturn, top, "the document has no Return: the query text is empty");
        } else if (returned_.length == 0 && !(options_.relations && !relationIndices_.empty())) {
            warn(WarningCode::EmptyReturnList, returnListAt_ != kNoOffset ? returnListAt_ : returnAt_,
                 "Return.Entities is empty: the query text is empty");
        }
        for (const End& end : ends_) {
            if (end.index < 0 || static_cast<std::uint64_t>(end.index) >= entityList_.length) {
                warn(WarningCode::EntityIndexOutOfRange, end.at,
                     "relation " + std::to_string(end.relation) + ": " + std::string(end.field) + " " +
                         std::to_string(end.index) +
                         " names no entity (entity count: " + std::to_string(entityList_.length) + ")");
            }
        }
        for (const auto& [index, at] : relationIndices_) {
            if (index < 0 || static_cast<std::uint64_t>(index) >= relationList_.length) {
                warn(WarningCode::RelationIndexOutOfRange, at,
                     "relation index " + std::to_string(index) +
                         " in Return.Relations names no relation (relation count: " +
                         std::to_string(relationList_.length) + ")");
            }
        }
    }

    // A syntax error at stop ended the walk: the conditions still open are
    // judged on what they hold (nothing on what they lack), and members whose
    // values the error cut are not counted as read.
    void stopped(std::size_t stop) {
        if (inCondition_) {
            condition_.cutShort = true;
            conditionWarnings(condition_, options_.boundValues, warnings_);
        }
        std::vector<bool> dropped(warnings_.size());
        for (const UnknownMember& member : unknown_) {
            const bool read = member.valueEnd == json::kNotRead
                                  ? member.container && member.valueAt < stop
                                  : member.container || member.valueEnd < stop || document_[member.valueAt] == '"';
            dropped[member.warning] = !read;
        }
        std::size_t i = 0;
        std::erase_if(warnings_, [&](const Warning& w) { return dropped[i++] || w.offset >= stop; });
    }

    std::vector<Warning> take() {
        std::stable_sort(warnings_.begin(), warnings_.end(),
                         [](const Warning& a, const Warning& b) { return a.offset < b.offset; });
        return std::move(warnings_);
    }

private:
    // A list's length as decoding leaves it: the last array's, none after a null.
    struct Length {
        std::uint64_t length = 0;
        std::uint64_t counted = 0;
        void element() noexcept { ++counted; }
        void fieldValue(const ValueSeen& value) noexcept {
            if (value.kind == Kind::List) {
                length = counted;
            } else if (value.kind == Kind::Null) {
                length = 0;
            }
            counted = 0;
        }
    };
    struct Entity {
        std::size_t brace = 0;
        std::size_t number = 0;
        bool typeEmpty = true;
        std::size_t typeAt = kNoOffset;
        bool typeRefused = false;  // a Type of the wrong kind is an error, not an empty Type
    };
    struct Depth {
        std::size_t brace = 0;
        std::int64_t bounds[2];
    };
    struct End {
        std::size_t relation;
        std::string_view field;
        std::int64_t index;
        std::size_t at;
    };

    template <class R>
    static std::vector<std::string_view> fieldNames() {
        return std::apply([](const auto&... fields) { return std::vector<std::string_view>{fields.name...}; },
                          json::Describe<R>::fields);
    }

    void warn(WarningCode code, std::size_t offset, std::string message) {
        warnings_.push_back({std::move(message), offset, code});
    }

    void typeValue(const ValueSeen& value) {
        if (value.kind == Kind::Null) {
            if (entity_.typeAt == kNoOffset) {
                entity_.typeAt = value.at;
            }
        } else if (value.kind == Kind::String) {
            entity_.typeEmpty = value.body.empty();  // every escape stands for at least one byte
            entity_.typeAt = value.at;
        } else {
            entity_.typeRefused = true;
        }
    }

    template <std::size_t I>
    void conditionValue(const ValueSeen& value) {
        SeenText* text = nullptr;
        if constexpr (I == indexOf<constraintStruct>("Attribute")) {
            text = &condition_.attribute;
        } else if constexpr (I == indexOf<constraintStruct>("Value")) {
            condition_.valueMember = true;
            text = &condition_.value;
        } else if constexpr (I == indexOf<constraintStruct>("DataType")) {
            text = &condition_.dataType;
        } else {
            text = &condition_.matchType;
        }
        if (value.kind == Kind::String) {
            *text = {true, textOf(value), value.at};
        } else if (value.kind == Kind::Null && I == indexOf<constraintStruct>("Value")) {
            condition_.valueNullAt = value.at;
        }
    }

    // An integer, or the leading digits of a number written otherwise (the
    // document then fails to convert; its Depth is judged all the same).
    void boundValue(std::size_t bound, const ValueSeen& value) {
        if (value.kind == Kind::Integer) {
            depth_.bounds[bound] = value.integer;
        } else if (value.kind == Kind::Mismatch && (document_[value.at] == '-' || json::isDigit(document_[value.at]))) {
            std::int64_t leading = 0;
            (void)std::from_chars(document_.data() + value.at, document_.data() + value.end, leading);
            depth_.bounds[bound] = leading;
        }
    }

    std::string_view document_;
    WarningOptions options_;
    std::vector<Warning> warnings_;
    std::vector<UnknownMember> unknown_;
    Entity entity_;
    SeenCondition condition_;
    bool inCondition_ = false;
    Depth depth_{};
    std::size_t entities_ = 0;
    std::size_t relations_ = 0;
    std::size_t relation_ = 0;
    std::size_t returnAt_ = kNoOffset;
    std::size_t returnListAt_ = kNoOffset;
    bool sawReturn_ = false;
    Length returned_;
    Length entityList_;
    Length relationList_;
    std::vector<End> ends_;
    std::vector<std::pair<std::int64_t, std::size_t>> relationIndices_;
};

}  // namespace

std::vector<Warning> DocumentWarnings(std::string_view document, WarningOptions options) {
    WarningsConsumer consumer(document, options);
    const Status status = json::Reader<WarningsConsumer>(document, consumer).read<parsedJSON>();
    if (status) {
        const auto* begin = reinterpret_cast<const unsigned char*>(document.data());
        consumer.finish(static_cast<std::size_t>(json::skipWhitespace(begin, begin + document.size()) - begin));
    } else if (StageOf(status.error().code) == ErrorStage::Syntax) {
        consumer.stopped(status.error().offset);
    }
    return consumer.take();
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
    }
    return "";
}

}  // namespace aqlgen::aql
