// SPDX-License-Identifier: Apache-2.0
// The reference conversion's filler, kept for the tests and the fuzz targets to
// hold the library's one-pass reader to: walks a text that has passed the validity scan and fills a
// described record from it, by the kind of each target. One generic routine
// serves every record; the records only supply their field tables.
//
// Target kinds and what each accepts:
//   record  - an object (members matched to fields by key), or null (no change)
//   list    - an array (element i filled over position i), or null (emptied)
//   text    - a string, or null (no change)
//   integer - a number without point or exponent in the 64-bit range, or null
// Anything else is a type mismatch; the first one ends the filling, since no
// later one could be reported.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "json/describe.hpp"
#include "json/key_match.hpp"
#include "json/messages.hpp"
#include "json/reader.hpp"
#include "reference/located.hpp"
#include "reference/text_cursor.hpp"
#include "support/status.hpp"

namespace aqlgen::json {

class Filler {
public:
    // pool holds decoded copies for std::string_view targets; only a filler
    // of such targets needs one.
    explicit Filler(std::string_view text, TextPool* pool = nullptr) noexcept : cursor_(text), pool_(pool) {}

    // Fills target from the value at offset bytes from the start of the text.
    template <class T>
    Status fillAt(std::size_t offset, T& target) {
        cursor_.seek(offset);
        return fill(target, nullptr);
    }

    Status fill(std::string_view& target, const FieldPath* path) {
        switch (cursor_.peekKind()) {
            case ValueKind::String:
                cursor_.readString(target, *pool_);
                return {};
            case ValueKind::Null:
                cursor_.skipValue();
                return {};
            default:
                return mismatch<std::string_view>(path);
        }
    }

    Status fill(std::string& target, const FieldPath* path) {
        switch (cursor_.peekKind()) {
            case ValueKind::String:
                cursor_.readString(target);
                return {};
            case ValueKind::Null:
                cursor_.skipValue();
                return {};
            default:
                return mismatch<std::string>(path);
        }
    }

    // A value of any kind: a string's text, or a mark of another kind.
    Status fill(json::AnyValue& target, const FieldPath* path) {
        switch (cursor_.peekKind()) {
            case ValueKind::String:
                target.other = false;
                return fill(target.text, path);
            case ValueKind::Null:
                cursor_.skipValue();
                return {};
            default:
                cursor_.skipValue();
                target.text.clear();
                target.other = true;
                return {};
        }
    }

    // A located text: where its string stands, once one has set it.
    Status fill(OwnedLocatedText& target, const FieldPath* path) {
        if (cursor_.peekKind() != ValueKind::String) {
            return fill(target.text, path);
        }
        target.at = cursor_.offset();
        target.fromString = true;
        return fill(target.text, path);
    }

    // A placed integer: where the number that set it stands.
    Status fill(PlacedInteger& target, const FieldPath* path) {
        const bool number = cursor_.peekKind() == ValueKind::Number;
        const std::size_t at = cursor_.offset();
        if (Status status = fill(target.value, path); !status) {
            return status;
        }
        if (number) {
            target.at = at;
        }
        return {};
    }

    Status fill(std::int64_t& target, const FieldPath* path) {
        switch (cursor_.peekKind()) {
            case ValueKind::Number: {
                const std::string_view number = cursor_.peekNumber();
                std::int64_t value = 0;
                const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
                if (ec != std::errc{} || end != number.data() + number.size()) {
                    return mismatch<std::int64_t>(path);
                }
                cursor_.skipPeeked(number);
                target = value;
                return {};
            }
            case ValueKind::Null:
                cursor_.skipValue();
                return {};
            default:
                return mismatch<std::int64_t>(path);
        }
    }

    template <class E>
    Status fill(std::vector<E>& target, const FieldPath* path) {
        switch (cursor_.peekKind()) {
            case ValueKind::Array:
                return fillElements(target, path);
            case ValueKind::Null:
                cursor_.skipValue();
                target.clear();
                return {};
            default:
                return mismatch<std::vector<E>>(path);
        }
    }

    template <Described R>
    Status fill(R& target, const FieldPath* path) {
        switch (cursor_.peekKind()) {
            case ValueKind::Object: {
                const std::size_t brace = cursor_.offset();
                Status status = fillMembers(target, path);
                noteOrigin(target, brace);
                return status;
            }
            case ValueKind::Null:
                cursor_.skipValue();
                return {};
            default:
                return mismatch<R>(path);
        }
    }

private:
    // Positions the list already holds (from an earlier member with the same
    // key) are filled over; new positions start from the zero value. The list
    // ends as long as the array.
    template <class E>
    Status fillElements(std::vector<E>& target, const FieldPath* path) {
        cursor_.enter();
        std::size_t count = 0;
        FieldPath element = path != nullptr ? *path : FieldPath{};
        while (cursor_.nextElement()) {
            if (count == target.size()) {
                target.emplace_back();
                if (cursor_.peekKind() == ValueKind::Null) {
                    noteOrigin(target[count], cursor_.offset());  // the null that made the position
                }
            }
            element.position = count;
            if (Status status = fill(target[count], path != nullptr ? &element : nullptr); !status) {
                return status;
            }
            ++count;
        }
        target.resize(count);
        return {};
    }

    template <Described R>
    Status fillMembers(R& target, const FieldPath* path) {
        cursor_.enter();
        std::string_view key;
        while (cursor_.nextMember(key, keyScratch_)) {
            Status status;
            // Keys written exactly as the field names are the common case;
            // the folded comparison is the fallback.
            const bool matched = std::apply(
                [&](const auto&... fields) {
                    return (fillIfNamed<R>(fields, key, target, path, status, exactly) || ...) ||
                           (fillIfNamed<R>(fields, key, target, path, status, keyMatchesField) || ...);
                },
                Describe<R>::fields);
            if (!matched) {
                cursor_.skipValue();
            }
            if (!status) {
                return status;
            }
        }
        return {};
    }

    static bool exactly(std::string_view key, std::string_view fieldName) noexcept { return key == fieldName; }

    // Where a record, or a placed integer, came from: each of the record's
    // located texts that no string has set is located at.
    static void noteOrigin(PlacedInteger& target, std::size_t at) noexcept { target.at = at; }
    template <Described R>
    static void noteOrigin(R& target, std::size_t at) noexcept {
        std::apply(
            [&](const auto&... fields) {
                const auto note = [&](auto& member) {
                    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(member)>, OwnedLocatedText>) {
                        if (!member.fromString) {
                            member.at = at;
                        }
                    }
                };
                (note(target.*(fields.member)), ...);
            },
            Describe<R>::fields);
    }
    template <class T>
    static void noteOrigin(T& /*target*/, std::size_t /*at*/) noexcept {}

    template <class R, class Member, class Matches>
    bool fillIfNamed(const Field<R, Member>& field, std::string_view key, R& target, const FieldPath* path,
                     Status& status, Matches matches) {
        if (!matches(key, field.name)) {
            return false;
        }
        const FieldNames names{field.name, Describe<R>::name};
        const FieldPath here{path, &names};
        status = fill(target.*field.member, &here);
        return true;
    }

    template <class T>
    Status mismatch(const FieldPath* path) {
        const std::string found = describeFound();  // positions the cursor at the value
        return unexpected(typeMismatch(path, ExpectedName<T>::get(), found, cursor_.offset()));
    }

    std::string describeFound() {
        switch (cursor_.peekKind()) {
            case ValueKind::Object:
                return "object";
            case ValueKind::Array:
                return "array";
            case ValueKind::String:
                return "string";
            case ValueKind::Boolean:
                return "boolean";
            case ValueKind::Null:
                return "null";
            case ValueKind::Number:
                break;
        }
        return "number " + std::string(cursor_.peekNumber());
    }

    TextCursor cursor_;
    TextPool* pool_;
    std::string keyScratch_;
};

// Scans the whole text, then fills root from it. On failure root may hold
// part of the document and should be dropped.
template <Described T>
Status decode(std::string_view text, T& root) {
    if (Status status = validate(text); !status) {
        return status;
    }
    Filler filler(text);
    return filler.fill(root, nullptr);
}

}  // namespace aqlgen::json
