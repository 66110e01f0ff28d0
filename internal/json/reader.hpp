// The reader: one pass over a text that validates every byte and checks
// every value against a described record as the filler would fill it,
// storing nothing but what its keeper asks for: the positions of the
// elements of chosen lists (json/position_list.hpp). Whatever else the
// document holds is checked and passed over, so the pass costs memory in
// proportion to the kept lists alone.
//
// Outcome, as for the scan followed by the filler: a syntax error anywhere
// wins; else the first type mismatch in document order; else success. The
// pass stops at the first failure of either kind; after a type mismatch the
// whole text is scanned once more, so that a later syntax error still wins.
//
// The keeper chooses the kept lists by field:
//   template <class R, class M> PositionList* kept(const Field<R, M>& field);
// giving nullptr for every list it does not keep.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "aqlgen/result.hpp"
#include "json/describe.hpp"
#include "json/field_path.hpp"
#include "json/position_list.hpp"
#include "json/scan.hpp"
#include "json/string_decoder.hpp"
#include "json/validate.hpp"

namespace aqlgen::json {

namespace detail {

// Bytes a key may hold and still be compared as it stands: no quote, no
// backslash, no control byte, nothing from 0x80 up.
constexpr auto kPlainKeyBytes = [] {
    std::array<bool, 256> table{};
    for (int c = 0x20; c < 0x80; ++c) {
        table[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
    }
    return table;
}();

template <class T>
struct IsList : std::false_type {};
template <class E>
struct IsList<std::vector<E>> : std::true_type {};

}  // namespace detail

template <class Keeper>
class Reader {
public:
    Reader(std::string_view text, Keeper& keeper) noexcept
        : begin_(reinterpret_cast<const unsigned char*>(text.data())),
          end_(begin_ + text.size()),
          p_(begin_),
          keeper_(keeper) {}

    // Checks the whole text as a T.
    template <Described T>
    Status read() {
        if (!check(Tag<T>{}, nullptr)) {
            return failure();
        }
        p_ = skipWhitespace(p_, end_);
        if (p_ != end_) {
            return syntaxError(bad("after top-level value"), p_);
        }
        return {};
    }

private:
    template <class T>
    struct Tag {};

    // Every step returns false on failure, with the failure noted here.
    Status failure() {
        if (mismatch_.ok()) {
            return syntaxError(verdict_, at_);
        }
        if (Status syntax = validate(text()); !syntax) {
            return syntax;
        }
        return std::move(mismatch_);
    }
    bool fail(Verdict verdict, const unsigned char* at) noexcept {
        verdict_ = verdict;
        at_ = at;
        return false;
    }
    bool failAtEnd() noexcept { return fail(kEnd, end_); }

    [[nodiscard]] std::string_view text() const noexcept {
        return {reinterpret_cast<const char*>(begin_), static_cast<std::size_t>(end_ - begin_)};
    }

    // Positions p_ at the next value's first byte; false at the end.
    bool atValue() noexcept {
        p_ = skipWhitespace(p_, end_);
        return p_ != end_ || failAtEnd();
    }

    bool null() noexcept {
        const Verdict verdict = scanLiteral(p_, end_, "null", kNullPlaces);
        return verdict.kind == Verdict::Ok || fail(verdict, p_);
    }

    // The value at p_ does not fit a T: notes the mismatch, naming what was
    // found (a number as written, which must itself be well-formed).
    template <class T>
    bool mismatch(const FieldPath* path) {
        std::string found;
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
            default: {
                if (*p_ != '-' && !isDigit(*p_)) {
                    return fail(bad("looking for beginning of value"), p_);
                }
                const unsigned char* start = p_;
                if (const Verdict verdict = scanNumber(p_, end_); verdict.kind != Verdict::Ok) {
                    return fail(verdict, p_);
                }
                found = "number " + std::string(reinterpret_cast<const char*>(start), p_ - start);
                break;
            }
        }
        mismatch_ = typeMismatch(path, ExpectedName<T>::get(), found);
        return false;
    }

    bool check(Tag<std::string> /*text*/, const FieldPath* path) {
        if (!atValue()) {
            return false;
        }
        if (*p_ == '"') {
            const Verdict verdict = scanString(p_, end_);
            return verdict.kind == Verdict::Ok || fail(verdict, p_);
        }
        return *p_ == 'n' ? null() : mismatch<std::string>(path);
    }

    bool check(Tag<std::int64_t> /*integer*/, const FieldPath* path) {
        if (!atValue()) {
            return false;
        }
        if (*p_ == 'n') {
            return null();
        }
        if (*p_ != '-' && !isDigit(*p_)) {
            return mismatch<std::int64_t>(path);
        }
        const unsigned char* start = p_;
        if (const Verdict verdict = scanNumber(p_, end_); verdict.kind != Verdict::Ok) {
            return fail(verdict, p_);
        }
        std::int64_t value = 0;
        const auto* first = reinterpret_cast<const char*>(start);
        const auto* last = reinterpret_cast<const char*>(p_);
        const auto [stop, ec] = std::from_chars(first, last, value);
        if (ec == std::errc{} && stop == last) {
            return true;
        }
        p_ = start;
        return mismatch<std::int64_t>(path);
    }

    template <class E>
    bool check(Tag<std::vector<E>> list, const FieldPath* path) {
        return checkList(list, path, nullptr);
    }

    template <Described R>
    bool check(Tag<R> /*record*/, const FieldPath* path) {
        if (!atValue()) {
            return false;
        }
        if (*p_ == '{') {
            return checkMembers<R>(path);
        }
        return *p_ == 'n' ? null() : mismatch<R>(path);
    }

    // Opens the container at p_, or fails at the depth limit.
    bool enter(bool isObject) noexcept {
        if (containers_.full()) {
            return fail(bad("exceeded max depth"), p_);
        }
        containers_.push(isObject);
        ++p_;
        return true;
    }

    // A list, checked element by element; with kept, each element's offset
    // is noted there too.
    template <class E>
    bool checkList(Tag<std::vector<E>> /*list*/, const FieldPath* path, PositionList* kept) {
        if (!atValue()) {
            return false;
        }
        if (*p_ != '[') {
            if (*p_ != 'n') {
                return mismatch<std::vector<E>>(path);
            }
            if (kept != nullptr) {
                kept->clear();
            }
            return null();
        }
        if (!enter(false)) {
            return false;
        }
        if (kept != nullptr) {
            kept->start();
        }
        p_ = skipWhitespace(p_, end_);
        if (p_ != end_ && *p_ == ']') {
            ++p_;
            containers_.pop();
            if (kept != nullptr) {
                kept->finish();
            }
            return true;
        }
        for (;;) {
            if (!atValue()) {
                return false;
            }
            if (kept != nullptr) {
                kept->element(static_cast<std::uint64_t>(p_ - begin_), *p_ == 'n');
            }
            if (!check(Tag<E>{}, path)) {
                return false;
            }
            p_ = skipWhitespace(p_, end_);
            if (p_ == end_) {
                return failAtEnd();
            }
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ != ']') {
                return fail(bad("after array element"), p_);
            }
            ++p_;
            containers_.pop();
            if (kept != nullptr) {
                kept->finish();
            }
            return true;
        }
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
            std::string_view key;
            if (!readKey(key)) {
                return false;
            }
            p_ = skipWhitespace(p_, end_);
            if (p_ == end_) {
                return failAtEnd();
            }
            if (*p_ != ':') {
                return fail(bad("after object key"), p_);
            }
            ++p_;
            if (!member<R>(key, path)) {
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

    // The key at p_ (its opening quote), decoded; p_ is left past it. Keys
    // that need no decoding are views of the text.
    bool readKey(std::string_view& key) {
        const unsigned char* start = p_ + 1;
        const unsigned char* stop = start;
        while (stop != end_ && detail::kPlainKeyBytes[*stop]) {
            ++stop;
        }
        if (stop != end_ && *stop == '"') {
            key = {reinterpret_cast<const char*>(start), static_cast<std::size_t>(stop - start)};
            p_ = stop + 1;
            return true;
        }
        const unsigned char* after = p_;
        if (const Verdict verdict = scanString(after, end_); verdict.kind != Verdict::Ok) {
            return fail(verdict, after);
        }
        keyScratch_.clear();
        decodeStringBody(start, end_, keyScratch_);
        key = keyScratch_;
        p_ = after;
        return true;
    }

    // The member's value goes to the field it names, checked as that field's
    // kind; a member that names no field is passed over, validated all the same.
    template <Described R>
    bool member(std::string_view key, const FieldPath* path) {
        bool ok = true;
        const bool matched = std::apply(
            [&](const auto&... fields) {
                return (memberIfNamed<R>(fields, key, path, ok, exactly) || ...) ||
                       (memberIfNamed<R>(fields, key, path, ok, keyMatchesField) || ...);
            },
            Describe<R>::fields);
        if (matched) {
            return ok;
        }
        const unsigned char* at = nullptr;
        const Verdict verdict = scanValue(p_, end_, containers_, at);
        return verdict.kind == Verdict::Ok || fail(verdict, at);
    }

    static bool exactly(std::string_view key, std::string_view fieldName) noexcept { return key == fieldName; }

    template <class R, class M, class Matches>
    bool memberIfNamed(const Field<R, M>& field, std::string_view key, const FieldPath* path, bool& ok,
                       Matches matches) {
        if (!matches(key, field.name)) {
            return false;
        }
        const FieldPath here{path, field.name, Describe<R>::name};
        if constexpr (detail::IsList<M>::value) {
            ok = checkList(Tag<M>{}, &here, keeper_.kept(field));
        } else {
            ok = check(Tag<M>{}, &here);
        }
        return true;
    }

    const unsigned char* begin_;
    const unsigned char* end_;
    const unsigned char* p_;
    Keeper& keeper_;
    ContainerStack containers_;
    Verdict verdict_;
    const unsigned char* at_ = nullptr;  // the offending byte of a syntax error
    Status mismatch_;                    // the type mismatch that stopped the pass
    std::string keyScratch_;
};

}  // namespace aqlgen::json
