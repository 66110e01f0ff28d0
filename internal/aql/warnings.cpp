// The warnings of aqlgen-convert: what a document holds that is no error but
// most likely not what its author meant. A walk over a document that passed
// the scan, with the trusting cursor; each warning has its place.
#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "aql/condition_warnings.hpp"
#include "aql/messages.hpp"
#include "aql/records.hpp"
#include "aql/vocabulary.hpp"
#include "aqlgen/queries.hpp"
#include "json/cursor.hpp"
#include "json/key_match.hpp"
#include "json/position_list.hpp"
#include "json/reader.hpp"
#include "json/tape.hpp"
#include "json/validate.hpp"
#include "support/status.hpp"

namespace aqlgen::aql {

namespace {

constexpr std::size_t kNoField = ~std::size_t{0};

template <class R>
std::vector<std::string_view> fieldNames() {
    return std::apply([](const auto&... fields) { return std::vector<std::string_view>{fields.name...}; },
                      json::Describe<R>::fields);
}

// The index of R's field called name, found when it compiles.
template <class R>
consteval std::size_t fieldNumber(std::string_view name) {
    return std::apply(
        [&](const auto&... fields) {
            std::size_t i = 0;
            std::size_t found = kNoField;
            ((found = fields.name == name ? i : found, ++i), ...);
            return found;
        },
        json::Describe<R>::fields);
}

// The field a key names: byte for byte first, then under case folding.
template <class R>
std::size_t fieldIndex(std::string_view key) {
    const std::vector<std::string_view> names = fieldNames<R>();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (key == names[i]) {
            return i;
        }
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (json::keyMatchesField(key, names[i])) {
            return i;
        }
    }
    return kNoField;
}

// The lengths of the three lists as decoding leaves them (repeated keys
// included), from one pass of the reader that keeps only their elements'
// places: no records are made.
class ListLengths {
public:
    template <class R, class M>
    json::PositionList* kept(const json::Field<R, M>& field) noexcept {
        if constexpr (std::is_same_v<R, parsedJSON> && std::is_same_v<M, decltype(parsedJSON::Entities)>) {
            return &entities;
        } else if constexpr (std::is_same_v<R, parsedJSON> && std::is_same_v<M, decltype(parsedJSON::Relations)>) {
            return &relations;
        } else if constexpr (std::is_same_v<R, returnStruct> && std::is_same_v<M, decltype(returnStruct::Entities)>) {
            return field.member == &returnStruct::Entities ? &returned : nullptr;
        } else {
            return nullptr;
        }
    }
    json::tape::Bytes& tape() noexcept { return unused_; }  // Replace lists put nothing on a tape

    json::PositionList entities{json::PositionList::Merge::Replace};
    json::PositionList relations{json::PositionList::Merge::Replace};
    json::PositionList returned{json::PositionList::Merge::Replace};

private:
    json::tape::Bytes unused_;
};

class Walker {
public:
    Walker(std::string_view document, WarningOptions options)
        : document_(document), cursor_(document), options_(options) {}

    // A document cut short and closed (see DocumentWarnings): the objects
    // whose braces are in cutOpen were closed early, so nothing is said of
    // what they lack, nor of the document as a whole.
    Walker(std::string_view closed, WarningOptions options, std::vector<std::size_t> cutOpen)
        : document_(closed), cursor_(closed), options_(options), cutOpen_(std::move(cutOpen)), partial_(true) {}

    std::vector<Warning> run() {
        const json::ValueKind kind = cursor_.peekKind();
        const std::size_t top = cursor_.offset();
        bool sawReturn = false;
        if (kind == json::ValueKind::Object) {
            members<parsedJSON>([&](std::size_t field) {
                if (field == 0) {
                    sawReturn = returnRecord() || sawReturn;
                } else if (field == 1) {
                    list([&] { entity(); });
                } else {
                    list([&] { relation(); });
                }
            });
        }
        if (!partial_) {
            finish(top, sawReturn);
        }
        std::stable_sort(warnings_.begin(), warnings_.end(),
                         [](const Warning& a, const Warning& b) { return a.offset < b.offset; });
        return std::move(warnings_);
    }

private:
    [[nodiscard]] bool cutShort(std::size_t brace) const {
        return std::find(cutOpen_.begin(), cutOpen_.end(), brace) != cutOpen_.end();
    }

    void warn(WarningCode code, std::size_t offset, std::string message) {
        warnings_.push_back({std::move(message), offset, code});
    }

    // Walks an object's members: each named field goes to visit(index), each
    // other member is a warning and is passed over.
    template <class R, class Visit>
    void members(Visit visit) {
        cursor_.enter();
        std::string_view key;
        std::string scratch;
        while (cursor_.nextMember(key, scratch)) {
            const std::size_t field = fieldIndex<R>(key);
            if (field != kNoField) {
                visit(field);
                continue;
            }
            std::string message =
                "member " + quoteForMessage(key) + " matches no field of " + std::string(json::Describe<R>::name);
            for (const std::string_view name : fieldNames<R>()) {
                if (editDistance(key, name) <= 2) {
                    message.append("; did you mean ").append(quoteForMessage(name)).append("?");
                    break;
                }
            }
            warn(WarningCode::UnknownMember, cursor_.keyOffset(), std::move(message));
            cursor_.skipValue();
        }
    }

    // An array's elements, each to visit(); anything else is passed over.
    template <class Visit>
    void list(Visit visit) {
        if (cursor_.peekKind() != json::ValueKind::Array) {
            cursor_.skipValue();
            return;
        }
        cursor_.enter();
        while (cursor_.nextElement()) {
            visit();
        }
    }

    // A string value: its text and where it stands, or nothing for null.
    bool text(std::string& out, std::size_t& at) {
        if (cursor_.peekKind() != json::ValueKind::String) {
            cursor_.skipValue();
            return false;
        }
        at = cursor_.offset();
        cursor_.readString(out);
        return true;
    }

    bool integer(std::int64_t& out, std::size_t& at) {
        if (cursor_.peekKind() != json::ValueKind::Number) {
            cursor_.skipValue();
            return false;
        }
        at = cursor_.offset();
        const std::string_view number = cursor_.peekNumber();
        (void)std::from_chars(number.data(), number.data() + number.size(), out);
        cursor_.skipPeeked(number);
        return true;
    }

    bool returnRecord() {
        if (cursor_.peekKind() != json::ValueKind::Object) {
            cursor_.skipValue();
            return false;
        }
        returnAt_ = cursor_.offset();
        members<returnStruct>([&](std::size_t field) {
            if (field == 0) {
                (void)cursor_.peekKind();  // the value's first byte, after any blanks
                returnListAt_ = cursor_.offset();
                cursor_.skipValue();
                return;
            }
            list([&] {
                std::int64_t index = 0;
                std::size_t at = 0;
                if (integer(index, at)) {
                    relationIndices_.emplace_back(index, at);
                }
            });
        });
        return true;
    }

    void entity() {
        if (cursor_.peekKind() != json::ValueKind::Object) {
            cursor_.skipValue();
            return;
        }
        const std::size_t brace = cursor_.offset();
        const std::size_t number = entities_++;
        std::string type;
        std::size_t typeAt = kNoField;
        bool typeRefused = false;  // a Type of the wrong kind is an error, not an empty Type
        members<entityStruct>([&](std::size_t field) {
            if (field != 0) {
                list([&] { constraint(); });
                return;
            }
            const json::ValueKind kind = cursor_.peekKind();
            if (kind == json::ValueKind::Null) {
                if (typeAt == kNoField) {
                    typeAt = cursor_.offset();
                }
                cursor_.skipValue();
                return;
            }
            std::string value;
            std::size_t at = 0;
            if (text(value, at)) {
                type = value;
                typeAt = at;
            } else {
                typeRefused = true;
            }
        });
        if (type.empty() && !typeRefused && !cutShort(brace)) {
            warn(WarningCode::EmptyType, typeAt == kNoField ? brace : typeAt,
                 "entity " + std::to_string(number) + " has an empty Type: its collection is written as ``");
        }
    }

    // One condition: what decoding would fill, with where each field's
    // string stands, for conditionWarnings to judge.
    void constraint() {
        if (cursor_.peekKind() != json::ValueKind::Object) {
            cursor_.skipValue();
            return;
        }
        SeenCondition seen;
        seen.brace = cursor_.offset();
        members<constraintStruct>([&](std::size_t field) {
            constexpr std::size_t kAttribute = fieldNumber<constraintStruct>("Attribute");
            constexpr std::size_t kValue = fieldNumber<constraintStruct>("Value");
            constexpr std::size_t kDataType = fieldNumber<constraintStruct>("DataType");
            if (field == kValue) {
                seen.valueMember = true;
                if (cursor_.peekKind() == json::ValueKind::Null) {
                    seen.valueNullAt = cursor_.offset();
                }
            }
            SeenText& slot = field == kAttribute  ? seen.attribute
                             : field == kValue    ? seen.value
                             : field == kDataType ? seen.dataType
                                                  : seen.matchType;
            std::string value;
            std::size_t at = 0;
            if (text(value, at)) {  // null leaves the field as it is; other kinds are refused
                slot = {true, std::move(value), at};
            }
        });
        seen.cutShort = cutShort(seen.brace);
        conditionWarnings(seen, options_.boundValues, warnings_);
    }

    void relation() {
        if (cursor_.peekKind() != json::ValueKind::Object) {
            cursor_.skipValue();
            return;
        }
        const std::size_t number = relations_++;
        members<relationStruct>([&](std::size_t field) {
            std::int64_t index = 0;
            std::size_t at = 0;
            if (field == 1 || field == 2) {
                if (integer(index, at)) {
                    ends_.push_back({number, field == 1 ? "EntityFrom" : "EntityTo", index, at});
                }
            } else if (field == 3) {
                depth(number);
            } else if (field == 4) {
                list([&] { constraint(); });
            } else {
                cursor_.skipValue();
            }
        });
    }

    void depth(std::size_t relation) {
        if (cursor_.peekKind() != json::ValueKind::Object) {
            cursor_.skipValue();
            return;
        }
        const std::size_t brace = cursor_.offset();
        std::int64_t bounds[2] = {0, 0};
        members<searchDepthStruct>([&](std::size_t field) {
            std::int64_t value = 0;
            std::size_t at = 0;
            if (integer(value, at)) {
                bounds[field] = value;
            }
        });
        if (bounds[0] > bounds[1] && !cutShort(brace)) {
            warn(WarningCode::DepthMinAboveMax, brace,
                 "relation " + std::to_string(relation) + ": Depth.Min " + std::to_string(bounds[0]) +
                     " exceeds Depth.Max " + std::to_string(bounds[1]));
        }
    }

    // What needs the whole document: the counts of entities and relations as
    // decoding leaves them (repeated keys included), and the return list.
    void finish(std::size_t top, bool sawReturn) {
        ListLengths lengths;
        json::Reader<ListLengths> reader(document_, lengths);
        if (!reader.read<parsedJSON>()) {
            return;
        }
        if (!sawReturn) {
            warn(WarningCode::NoReturn, top, "the document has no Return: the query text is empty");
        } else if (lengths.returned.size() == 0) {
            warn(WarningCode::EmptyReturnList, returnListAt_ != kNoField ? returnListAt_ : returnAt_,
                 "Return.Entities is empty: the query text is empty");
        }
        const std::size_t entities = lengths.entities.size();
        for (const End& end : ends_) {
            if (end.index < 0 || static_cast<std::uint64_t>(end.index) >= entities) {
                warn(WarningCode::EntityIndexOutOfRange, end.at,
                     "relation " + std::to_string(end.relation) + ": " + end.field + " " + std::to_string(end.index) +
                         " names no entity (entity count: " + std::to_string(entities) + ")");
            }
        }
        const std::size_t relations = lengths.relations.size();
        for (const auto& [index, at] : relationIndices_) {
            if (index < 0 || static_cast<std::uint64_t>(index) >= relations) {
                warn(WarningCode::RelationIndexOutOfRange, at,
                     "relation index " + std::to_string(index) +
                         " in Return.Relations names no relation (relation count: " + std::to_string(relations) + ")");
            }
        }
    }

    struct End {
        std::size_t relation;
        std::string field;
        std::int64_t index;
        std::size_t at;
    };

    std::string_view document_;
    json::Cursor cursor_;
    WarningOptions options_;
    std::vector<Warning> warnings_;
    std::size_t entities_ = 0;
    std::size_t relations_ = 0;
    std::size_t returnAt_ = kNoField;
    std::size_t returnListAt_ = kNoField;
    std::vector<End> ends_;
    std::vector<std::pair<std::int64_t, std::size_t>> relationIndices_;
    std::vector<std::size_t> cutOpen_;
    bool partial_ = false;
};

// The part of text before its syntax error at stop, closed into a whole JSON
// text: cut after the last complete value (or opening bracket) before stop,
// and followed by the brackets still open there. The bytes kept are the
// document's own, so every offset stays where it was.
struct ClosedPrefix {
    std::string text;
    std::vector<std::size_t> cutOpen;  // the openings of the objects closed early
};

ClosedPrefix closePrefix(std::string_view text, std::size_t stop) {
    struct Open {
        bool isObject;
        std::size_t at;
        bool expectKey;
    };
    std::vector<Open> open;
    std::size_t cut = 0;
    std::size_t cutDepth = 0;
    const auto safePoint = [&](std::size_t after) {
        cut = after;
        cutDepth = open.size();
    };
    std::size_t i = 0;
    while (i < stop) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == ':') {
            if (c == ',' && !open.empty() && open.back().isObject) {
                open.back().expectKey = true;
            }
            ++i;
            continue;
        }
        if (c == '{' || c == '[') {
            open.push_back({c == '{', i, c == '{'});
            safePoint(++i);
            continue;
        }
        if (c == '}' || c == ']') {
            open.pop_back();
            safePoint(++i);
            continue;
        }
        std::size_t end = i + 1;
        if (c == '"') {
            while (end < stop && text[end] != '"') {
                end += text[end] == '\\' ? 2 : 1;
            }
            if (end >= stop) {
                break;  // the string is cut
            }
            ++end;
        } else {
            while (end < stop && std::string_view(",]}: \t\n\r").find(text[end]) == std::string_view::npos) {
                ++end;
            }
            if (end >= stop) {
                break;  // the number or literal may be cut
            }
        }
        const bool isKey = !open.empty() && open.back().isObject && open.back().expectKey;
        if (isKey) {
            open.back().expectKey = false;
        } else {
            safePoint(end);
        }
        i = end;
    }
    ClosedPrefix closed{std::string(text.substr(0, cut)), {}};
    for (std::size_t d = cutDepth; d > 0; --d) {
        closed.text.push_back(open[d - 1].isObject ? '}' : ']');
        if (open[d - 1].isObject) {
            closed.cutOpen.push_back(open[d - 1].at);
        }
    }
    return closed;
}

}  // namespace

std::vector<Warning> DocumentWarnings(std::string_view document, WarningOptions options) {
    const Status valid = json::validate(document);
    if (valid) {
        return Walker(document, options).run();
    }
    // Before a syntax error: the warnings of what came before it.
    const ClosedPrefix closed = closePrefix(document, std::min(valid.error().offset, document.size()));
    if (!json::validate(closed.text)) {
        return {};
    }
    std::vector<Warning> warnings = Walker(closed.text, options, closed.cutOpen).run();
    std::erase_if(warnings, [&](const Warning& w) { return w.offset >= valid.error().offset; });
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
    }
    return "";
}

}  // namespace aqlgen::aql
