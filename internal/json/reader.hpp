// SPDX-License-Identifier: Apache-2.0
// The reader: the one walk of the JSON grammar in the library. One pass over
// a text validates every byte and checks every value against a described
// record as the records would be filled (json/describe.hpp), and tells its
// consumer what it meets (json/consumer.hpp). It stores nothing itself but
// what the consumer asks for: the places of the elements of chosen lists of
// scalars (json/position_list.hpp). Members that name no field are passed over
// with the grammar's own loop (json/scan.hpp), validated all the same; that
// loop alone over a whole text is validate(), at the end.
//
// Outcome: a syntax error anywhere wins; else the first type mismatch in
// document order; else success. A value of the wrong kind is passed over and
// the walk goes on, so that a later syntax error still wins and a consumer
// sees the whole document; from the first mismatch on nothing more is kept.
// The mismatch's error carries its path with list positions.
//
// The typed walk is one class, over the house's 400 lines: its
// steps call each other for every kind of target, and what does not need the
// field tables (the position, failures, keys) lives in json/walk_state.hpp.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "json/consumer.hpp"
#include "json/describe.hpp"
#include "json/key_match.hpp"
#include "json/messages.hpp"
#include "json/position_list.hpp"
#include "json/scan.hpp"
#include "json/string_decoder.hpp"
#include "json/walk_state.hpp"
#include "support/status.hpp"

namespace aqlgen::json {

namespace detail {

template <class T>
struct IsList : std::false_type {};
template <class E>
struct IsList<std::vector<E>> : std::true_type {};

}  // namespace detail

template <Consumer C>
class Reader : private WalkState {
public:
    Reader(std::string_view text, C& consumer) noexcept : WalkState(text), consumer_(consumer) {}

    // Checks the whole text as a T.
    template <Described T>
    Status read() {
        ValueRead seen;
        if (!check(Tag<T>{}, nullptr, seen)) {
            return syntaxFailure();
        }
        return finish();
    }

    // Checks the whole text as any one JSON value.
    Status validate() {
        const unsigned char* at = nullptr;
        if (const Verdict verdict = scanValue(p_, end_, containers_, at); verdict.kind != Verdict::Ok) {
            (void)fail(verdict, at);
            return syntaxFailure();
        }
        return finish();
    }

private:
    template <class T>
    struct Tag {};

    Status finish() {
        if (Status trailing = afterTopLevelValue(); !trailing) {
            return trailing;
        }
        return std::move(firstMismatch_);
    }

    bool null(ValueRead& seen) {
        const unsigned char* start = p_;
        if (const Verdict verdict = scanLiteral(p_, end_, "null", kNullPlaces); verdict.kind != Verdict::Ok) {
            return fail(verdict, p_);
        }
        see(seen, ValueRead::Kind::Null, start);
        return true;
    }

    // What the consumer learns of a value that began at start and ends at p_,
    // for consumers that look at values at all.
    void see(ValueRead& seen, ValueRead::Kind kind, const unsigned char* start) const noexcept {
        if constexpr (C::kSeesValues) {
            seen.kind = kind;
            seen.at = offset(start);
            seen.end = offset(p_);
        }
    }

    // The value at p_ does not fit a T: the first one in the document is
    // noted, naming what was found (a number as written, which must itself be
    // well-formed), and the value is passed over.
    template <class T>
    bool mismatch(const FieldPath* path, ValueRead& seen) {
        const unsigned char* start = p_;
        const char* found = nullptr;
        switch (*p_) {
            case '{':
                found = "object";
                break;
            case '[':
                found = "array";
                break;
            case '"':
                found = "string";
                break;
            case 't':
            case 'f':
                found = "boolean";
                break;
            default:
                if (*p_ != '-' && !isDigit(*p_)) {
                    return fail(bad("looking for beginning of value"), p_);
                }
                break;
        }
        const unsigned char* at = nullptr;
        if (const Verdict verdict = scanValue(p_, end_, containers_, at); verdict.kind != Verdict::Ok) {
            return fail(verdict, at);
        }
        seen.kind = ValueRead::Kind::Mismatch;  // whatever the consumer: the walk goes on past it
        see(seen, ValueRead::Kind::Mismatch, start);
        if (mismatchMet()) {
            return true;  // only the first is reported
        }
        std::string foundText = found != nullptr ? std::string(found) : "number " + numberAt(start);
        firstMismatch_ = unexpected(typeMismatch(path, ExpectedName<T>::get(), foundText, offset(start)));
        return true;
    }

    bool check(Tag<std::string> /*text*/, const FieldPath* path, ValueRead& seen) {
        return checkString<C::kSeesValues>(path, seen);
    }

    // A string, or null; with kSee, what a string holds is noted in seen.
    // Inline, the common string: a plain one whose closing quote is among
    // the 16 bytes after its opening one, settled with no call (and so with
    // no registers to save); every other value goes to checkStringInFull.
    template <bool kSee>
    [[gnu::always_inline]] bool checkString(const FieldPath* path, ValueRead& seen) {
        const unsigned char* start = skipWhitespace(p_, end_);
        if (start != end_ && *start == '"') {
            if (const unsigned char* q = findAmong16<StringSpecialOrHigh>(start + 1, end_); q != nullptr && *q == '"') {
                p_ = q + 1;
                noteString<kSee>(start, true, seen);
                return true;
            }
        }
        return checkStringInFull<kSee>(path, seen);
    }

    template <bool kSee>
    [[gnu::noinline]] bool checkStringInFull(const FieldPath* path, ValueRead& seen) {
        if (!atValue()) {
            return false;
        }
        if (*p_ != '"') {
            return *p_ == 'n' ? null(seen) : mismatch<std::string>(path, seen);
        }
        const unsigned char* start = p_;
        bool plain = false;
        if (const Verdict verdict = scanString(p_, end_, plain); verdict.kind != Verdict::Ok) {
            return fail(verdict, p_);
        }
        noteString<kSee>(start, plain, seen);
        return true;
    }

    // The string from start to p_, to the consumer.
    template <bool kSee>
    [[gnu::always_inline]] void noteString(const unsigned char* start, bool plain, ValueRead& seen) {
        if constexpr (kSee) {
            see(seen, ValueRead::Kind::String, start);
            seen.at = offset(start);  // a string's place is told whenever its text is
            seen.kind = ValueRead::Kind::String;
            seen.body = {reinterpret_cast<const char*>(start + 1), static_cast<std::size_t>(p_ - start - 2)};
            seen.plain = plain;
        }
    }

    // A field of any kind: a string or a null as for a text field, any other
    // value passed over as a member that names no field is, seen as
    // Kind::Mismatch, and never the document's type mismatch.
    bool check(Tag<AnyValue> /*any*/, const FieldPath* path, ValueRead& seen) {
        if (!atValue()) {
            return false;
        }
        if (*p_ == '"') {
            return checkStringInFull<C::kSeesValues>(path, seen);
        }
        if (*p_ == 'n') {
            return null(seen);
        }
        const unsigned char* start = p_;
        const unsigned char* at = nullptr;
        if (const Verdict verdict = scanValue(p_, end_, containers_, at); verdict.kind != Verdict::Ok) {
            return fail(verdict, at);
        }
        seen.kind = ValueRead::Kind::Mismatch;
        see(seen, ValueRead::Kind::Mismatch, start);
        return true;
    }

    bool check(Tag<std::int64_t> /*integer*/, const FieldPath* path, ValueRead& seen) {
        if (!atValue()) {
            return false;
        }
        if (*p_ == 'n') {
            return null(seen);
        }
        if (*p_ != '-' && !isDigit(*p_)) {
            return mismatch<std::int64_t>(path, seen);
        }
        const unsigned char* start = p_;
        if (const Verdict verdict = scanNumber(p_, end_); verdict.kind != Verdict::Ok) {
            return fail(verdict, p_);
        }
        std::int64_t value = 0;
        const auto* first = reinterpret_cast<const char*>(start);
        const auto* last = reinterpret_cast<const char*>(p_);
        const auto [stop, ec] = readInteger(first, last, value);
        if (ec != std::errc{} || stop != last) {
            p_ = start;
            return mismatch<std::int64_t>(path, seen);
        }
        see(seen, ValueRead::Kind::Integer, start);
        seen.integer = value;
        return true;
    }

    template <Described R>
    bool check(Tag<R> /*record*/, const FieldPath* path, ValueRead& seen) {
        if (!atValue()) {
            return false;
        }
        if (*p_ != '{') {
            return *p_ == 'n' ? null(seen) : mismatch<R>(path, seen);
        }
        const unsigned char* start = p_;
        consumer_.template beginRecord<R>(offset(start));
        if (!checkMembers<R>(path)) {
            return false;
        }
        see(seen, ValueRead::Kind::Record, start);
        consumer_.template endRecord<R>();
        return true;
    }

    // The list in field I of R, element by element; with kept, each
    // element's place is noted there too.
    template <class R, std::size_t I, class E>
    bool checkList(const FieldPath* path, PositionList* kept, ValueRead& seen) {
        if (!atValue()) {
            return false;
        }
        if (*p_ != '[') {
            if (*p_ != 'n') {
                return mismatch<std::vector<E>>(path, seen);
            }
            if (kept != nullptr) {
                kept->clear();
            }
            return null(seen);
        }
        const unsigned char* start = p_;
        if (!enter(false)) {
            return false;
        }
        if (kept != nullptr) {
            kept->start();
        }
        p_ = skipWhitespace(p_, end_);
        if (p_ == end_ || *p_ != ']') {
            FieldPath element = path != nullptr ? *path : FieldPath{};
            for (std::size_t position = 0;; ++position) {
                if (!atValue()) {
                    return false;
                }
                element.position = position;
                if (!checkElement<R, I, E>(path != nullptr ? &element : nullptr, kept)) {
                    return false;
                }
                p_ = skipWhitespace(p_, end_);
                if (p_ == end_) {
                    return failAtEnd();
                }
                if (*p_ == ']') {
                    break;
                }
                if (*p_ != ',') {
                    return fail(bad("after array element"), p_);
                }
                ++p_;
            }
        }
        ++p_;
        containers_.pop();
        if (kept != nullptr) {
            kept->finish();
        }
        see(seen, ValueRead::Kind::List, start);
        return true;
    }

    // The element at p_ of the list in field I of R: checked, and kept by
    // its offset where the list is kept. Its place is told whatever the
    // consumer sees, for the place of a null element.
    template <class R, std::size_t I, class E>
    bool checkElement(const FieldPath* path, PositionList* kept) {
        ValueRead seen;
        const std::size_t at = offset(p_);
        seen.at = at;
        if (kept != nullptr && !mismatchMet()) {
            kept->element(at, *p_ == 'n');
        }
        const bool ok = check(Tag<E>{}, path, seen);
        if (ok) {
            consumer_.template elementValue<R, I>(seen);
        }
        return ok;
    }

    template <Described R>
    bool checkMembers(const FieldPath* path) {
        if (!enter(true)) {
            return false;
        }
        p_ = skipWhitespace(p_, end_);
        if (p_ == end_) {
            return failAtEnd();
        }
        if (*p_ == '}') {
            ++p_;
            containers_.pop();
            return true;
        }
        for (;;) {
            if (*p_ != '"') {
                return fail(bad("looking for beginning of object key string"), p_);
            }
            if (!checkMember<R>(path)) {
                return false;
            }
            p_ = skipWhitespace(p_, end_);
            if (p_ == end_) {
                return failAtEnd();
            }
            if (*p_ == ',') {
                p_ = skipWhitespace(p_ + 1, end_);
                if (p_ == end_) {
                    return failAtEnd();
                }
                continue;
            }
            if (*p_ != '}') {
                return fail(bad("after object key:value pair"), p_);
            }
            ++p_;
            containers_.pop();
            return true;
        }
    }

    // The member whose key's opening quote is at p_.
    template <Described R>
    [[gnu::always_inline]] bool checkMember(const FieldPath* path) {
        const unsigned char* keyAt = p_;
        // Keys written exactly as a field's name are the common case, and
        // are matched in place; every other key is read, then matched.
        std::size_t field = exactField<R>(kFields<R>);
        std::string_view key;
        if (field == kNone) {
            if (!readKey(key)) {
                return false;
            }
            field = fieldNamed<R>(key);
        }
        p_ = skipWhitespace(p_, end_);
        if (p_ == end_) {
            return failAtEnd();
        }
        if (*p_ != ':') {
            return fail(bad("after object key"), p_);
        }
        ++p_;
        if (field != kNone) {
            return fieldValueAt<R>(field, path, kFields<R>);
        }
        return passOver<R>(key, keyAt);
    }

    // The value of a member that names no field, passed over.
    template <Described R>
    bool passOver(std::string_view key, const unsigned char* keyAt) {
        p_ = skipWhitespace(p_, end_);
        const std::size_t valueAt = offset(p_);
        const unsigned char* at = nullptr;
        if (const Verdict verdict = scanValue(p_, end_, containers_, at); verdict.kind != Verdict::Ok) {
            consumer_.template unknownMember<R>(key, offset(keyAt), valueAt, kNone);
            return fail(verdict, at);
        }
        consumer_.template unknownMember<R>(key, offset(keyAt), valueAt, offset(skipBackWhitespace(p_)));
        return true;
    }

    // One jump on the field's index, not a chain of compares: members come
    // in every order, and a chain mispredicts on each.
    template <Described R, std::size_t... I>
    bool fieldValueAt(std::size_t index, const FieldPath* path, std::index_sequence<I...> /*fields*/) {
        static_assert(sizeof...(I) <= 8, "a record of more fields needs more cases here");
        switch (index) {
            case 0:
                return fieldValueIf<R, 0>(path);
            case 1:
                return fieldValueIf<R, 1>(path);
            case 2:
                return fieldValueIf<R, 2>(path);
            case 3:
                return fieldValueIf<R, 3>(path);
            case 4:
                return fieldValueIf<R, 4>(path);
            case 5:
                return fieldValueIf<R, 5>(path);
            case 6:
                return fieldValueIf<R, 6>(path);
            case 7:
                return fieldValueIf<R, 7>(path);
            default:
                return true;
        }
    }
    template <Described R, std::size_t I>
    bool fieldValueIf(const FieldPath* path) {
        if constexpr (I < kFieldCount<R>) {
            return fieldValue<R, I>(path);
        } else {
            return true;
        }
    }

    // The value at p_, for field I of R: checked as that field's kind, and
    // kept as the consumer wants.
    template <class R, std::size_t I>
    bool fieldValue(const FieldPath* path) {
        static constexpr auto field = std::get<I>(Describe<R>::fields);
        static constexpr FieldNames kNames{field.name, Describe<R>::name};
        const FieldPath here{path, &kNames};
        using M = std::remove_cvref_t<decltype(std::declval<R&>().*field.member)>;
        ValueRead seen;
        bool ok = true;
        if constexpr (detail::IsList<M>::value) {
            PositionList* kept = mismatchMet() ? nullptr : consumer_.kept(field);
            ok = checkList<R, I, typename M::value_type>(&here, kept, seen);
        } else {
            if constexpr (C::template kSeesText<R, I>) {
                static_assert(std::is_same_v<M, std::string>, "kSeesText names string fields");
                ok = checkString<true>(&here, seen);
            } else {
                ok = check(Tag<M>{}, &here, seen);
            }
        }
        if (ok) {
            consumer_.template fieldValue<R, I>(seen);
        }
        return ok;
    }

    C& consumer_;
    // Once a value of the wrong kind is met the document fails: nothing
    // more is kept for the consumer, and the walk goes on only to find a
    // syntax error, which would come first.
    [[nodiscard]] bool mismatchMet() const noexcept { return !firstMismatch_.has_value(); }

    Status firstMismatch_;  // holds the first type mismatch, once met
};

// Validity alone, the walk with a consumer that keeps nothing: Ok for
// exactly one JSON value surrounded by nothing but whitespace; else the
// first violation (json/messages.hpp words it).
inline Status validate(std::string_view text) {
    BaseConsumer nothing;
    return Reader<BaseConsumer>(text, nothing).validate();
}

}  // namespace aqlgen::json
