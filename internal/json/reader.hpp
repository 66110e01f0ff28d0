// The reader: one pass over a text that validates every byte and checks
// every value against a described record as the filler would fill it,
// storing nothing but what its keeper asks for: the elements of chosen lists
// (json/position_list.hpp). The elements of a kept list of scalars are kept
// as their offsets in the text; those of a kept list of records as tape
// entries (json/tape.hpp), which record what each element would fill in a
// few bytes and refer to its strings in the text. Whatever else the document
// holds is checked and passed over, so the pass costs memory in proportion
// to the kept lists alone.
//
// Outcome, as for the scan followed by the filler: a syntax error anywhere
// wins; else the first type mismatch in document order; else success. The
// pass stops at the first failure of either kind; after a type mismatch the
// whole text is scanned once more, so that a later syntax error still wins.
//
// The keeper chooses the kept lists by field, and holds the tape:
//   template <class R, class M> PositionList* kept(const Field<R, M>& field);
//   tape::Bytes& tape();
// kept gives nullptr for every list it does not keep; a Chain list's
// positions are offsets of tape entries, a Replace list's offsets in the text.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "json/describe.hpp"
#include "json/field_path.hpp"
#include "json/key_match.hpp"
#include "json/messages.hpp"
#include "json/position_list.hpp"
#include "json/scan.hpp"
#include "json/string_decoder.hpp"
#include "json/tape.hpp"
#include "json/validate.hpp"
#include "support/status.hpp"

namespace aqlgen::json {

namespace detail {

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
            return unexpected(syntaxError(text(), bad("after top-level value"), p_));
        }
        return {};
    }

private:
    template <class T>
    struct Tag {};

    // Every step returns false on failure, with the failure noted here.
    Status failure() {
        if (mismatch_.has_value()) {
            return unexpected(syntaxError(text(), verdict_, at_));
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

    bool null() {
        const Verdict verdict = scanLiteral(p_, end_, "null", kNullPlaces);
        if (verdict.kind != Verdict::Ok) {
            return fail(verdict, p_);
        }
        if (tape_ != nullptr) {
            tape_->push_back(tape::kNull);
        }
        return true;
    }

    // Where the list element at p_ stands.
    void notePlace() {
        const auto place = static_cast<std::uint64_t>(p_ - begin_);
        tape_->reserve(1 + tape::kMaxVarint);
        tape_->pushReserved(tape::kAt);
        tape_->varintReserved(place - lastOffset_);
        lastOffset_ = place;
    }

    // The string from start (its opening quote) to p_ (past its closing one).
    void noteString(const unsigned char* start, bool plain) {
        const auto body = static_cast<std::uint64_t>(start + 1 - begin_);
        tape_->reserve(1 + 2 * tape::kMaxVarint);
        tape_->pushReserved(plain ? tape::kPlain : tape::kEscaped);
        tape_->varintReserved(body - lastOffset_);
        tape_->varintReserved(static_cast<std::uint64_t>(p_ - start - 2));
        lastOffset_ = body;
    }

    // The value at p_ does not fit a T: notes the mismatch, naming what was
    // found (a number as written, which must itself be well-formed).
    template <class T>
    bool mismatch(const FieldPath* path) {
        const auto offset = static_cast<std::size_t>(p_ - begin_);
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
        mismatch_ = unexpected(typeMismatch(path, ExpectedName<T>::get(), found, offset));
        return false;
    }

    bool check(Tag<std::string> /*text*/, const FieldPath* path) {
        if (!atValue()) {
            return false;
        }
        if (*p_ == '"') {
            const unsigned char* start = p_;
            bool plain = false;
            if (const Verdict verdict = scanString(p_, end_, plain); verdict.kind != Verdict::Ok) {
                return fail(verdict, p_);
            }
            if (tape_ != nullptr) {
                noteString(start, plain);
            }
            return true;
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
            if (tape_ != nullptr) {
                tape_->push_back(tape::kInteger);
                tape_->varint(tape::zigzag(value));
            }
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
            if (tape_ == nullptr) {
                return checkMembers<R>(path);
            }
            tape_->push_back(tape::kRecord);
            seen_.push_back(0);
            const bool ok = checkMembers<R>(path);
            seen_.pop_back();
            tape_->push_back(tape::kEnd);
            return ok;
        }
        return *p_ == 'n' ? null() : mismatch<R>(path);
    }

    // Opens the container at p_, or fails at the depth limit.
    bool enter(bool isObject) noexcept {
        if (containers_.full()) {
            return fail(bad(kDepthPlace), p_);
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
        if (tape_ != nullptr) {
            tape_->push_back(tape::kList);
        }
        p_ = skipWhitespace(p_, end_);
        if (p_ != end_ && *p_ == ']') {
            return leaveList(kept);
        }
        for (;;) {
            if (!atValue()) {
                return false;
            }
            if (tape_ != nullptr) {
                notePlace();
            }
            if (kept == nullptr) {
                if (!check(Tag<E>{}, path)) {
                    return false;
                }
            } else if (!keepElement(*kept, Tag<E>{}, path)) {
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
            return leaveList(kept);
        }
    }

    // p_ stands at the closing bracket.
    bool leaveList(PositionList* kept) {
        ++p_;
        containers_.pop();
        if (kept != nullptr) {
            kept->finish();
        }
        if (tape_ != nullptr) {
            tape_->push_back(tape::kEnd);
        }
        return true;
    }

    // An element of a kept list at p_: a scalar by its offset, a record as a
    // tape entry (a null element as no object).
    template <class E>
    bool keepElement(PositionList& kept, Tag<E> element, const FieldPath* path) {
        const bool isNull = *p_ == 'n';
        if (kept.merge() == PositionList::Merge::Replace || isNull) {
            kept.element(static_cast<std::uint64_t>(p_ - begin_), isNull);
            return check(element, path);
        }
        tape::Bytes& tape = keeper_.tape();
        const std::size_t entry = tape.size();
        lastOffset_ = static_cast<std::uint64_t>(p_ - begin_);
        tape.push_back(tape::kSimple);
        tape.varint(lastOffset_);
        tape_ = &tape;
        simple_ = true;
        const bool ok = check(element, path);
        tape_ = nullptr;
        if (!simple_) {
            tape[entry] = 0;
        }
        kept.element(entry, false);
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
            // Keys written exactly as a field's name are the common case, and
            // are matched in place; every other key is read, then matched.
            const std::size_t field = exactField<R>(kFields<R>);
            std::string_view key;
            if (field == kNoField && !readKey(key)) {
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
            if (!(field == kNoField ? member<R>(key, path) : fieldValueAt<R>(field, path, kFields<R>))) {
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
        const unsigned char* stop = skipPlainAsciiBytes(start, end_);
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

    static constexpr std::size_t kNoField = ~std::size_t{0};
    template <class R>
    static constexpr auto kFields = std::make_index_sequence<std::tuple_size_v<decltype(Describe<R>::fields)>>{};

    // At a key's opening quote: the index of the field whose name the key
    // holds exactly as it stands, with p_ moved past the key; else kNoField.
    template <Described R, std::size_t... I>
    std::size_t exactField(std::index_sequence<I...> /*fields*/) noexcept {
        std::size_t found = kNoField;
        (void)((keyIsExactly<R, I>() ? (found = I, true) : false) || ...);
        return found;
    }

    template <class R, std::size_t I>
    bool keyIsExactly() noexcept {
        static constexpr std::string_view name = std::get<I>(Describe<R>::fields).name;
        if (static_cast<std::size_t>(end_ - p_) < name.size() + 2 ||
            std::memcmp(p_ + 1, name.data(), name.size()) != 0 || p_[name.size() + 1] != '"') {
            return false;
        }
        p_ += name.size() + 2;
        return true;
    }

    template <Described R, std::size_t... I>
    bool fieldValueAt(std::size_t index, const FieldPath* path, std::index_sequence<I...> /*fields*/) {
        bool ok = true;
        (void)((index == I ? (ok = fieldValue<R, I>(path), true) : false) || ...);
        return ok;
    }

    // The member's value goes to the field it names, checked as that field's
    // kind; a member that names no field is passed over, validated all the same.
    template <Described R>
    bool member(std::string_view key, const FieldPath* path) {
        return memberOf<R>(key, path, std::make_index_sequence<std::tuple_size_v<decltype(Describe<R>::fields)>>{});
    }

    template <Described R, std::size_t... I>
    bool memberOf(std::string_view key, const FieldPath* path, std::index_sequence<I...> /*fields*/) {
        bool ok = true;
        // Keys written exactly as the field names are the common case; the
        // folded comparison is the fallback.
        const bool matched =
            (memberIfNamed<R, I, false>(key, path, ok) || ...) || (memberIfNamed<R, I, true>(key, path, ok) || ...);
        if (matched) {
            return ok;
        }
        const unsigned char* at = nullptr;
        const Verdict verdict = scanValue(p_, end_, containers_, at);
        return verdict.kind == Verdict::Ok || fail(verdict, at);
    }

    // Whether key names field I of R: byte for byte, or else (folded) under
    // simple case folding.
    template <class R, std::size_t I, bool folded>
    static bool names(std::string_view key) noexcept {
        static constexpr std::string_view name = std::get<I>(Describe<R>::fields).name;
        if constexpr (folded) {
            return keyMatchesField(key, name);
        } else {
            return key.size() == name.size() && std::memcmp(key.data(), name.data(), name.size()) == 0;
        }
    }

    template <class R, std::size_t I, bool folded>
    bool memberIfNamed(std::string_view key, const FieldPath* path, bool& ok) {
        if (!names<R, I, folded>(key)) {
            return false;
        }
        ok = fieldValue<R, I>(path);
        return true;
    }

    // The value at p_, for field I of R: checked as that field's kind, and
    // kept, or put on the tape, as the keeper wants.
    template <class R, std::size_t I>
    bool fieldValue(const FieldPath* path) {
        static constexpr auto field = std::get<I>(Describe<R>::fields);
        const FieldPath here{path, field.name, Describe<R>::name};
        using M = std::remove_cvref_t<decltype(std::declval<R&>().*field.member)>;
        if (tape_ != nullptr) {
            noteField(I);
            return check(Tag<M>{}, &here);
        }
        if constexpr (detail::IsList<M>::value) {
            return checkList(Tag<M>{}, &here, keeper_.kept(field));
        } else {
            return check(Tag<M>{}, &here);
        }
    }

    // A field named in a record on the tape; the entry is no longer simple
    // when the record names it a second time.
    void noteField(std::size_t index) {
        static_assert(tape::kNull > 64, "field indices and codes share the tape");
        const std::uint64_t bit = index < 64 ? std::uint64_t{1} << index : 0;
        if ((seen_.back() & bit) != 0 || bit == 0) {
            simple_ = false;
        }
        seen_.back() |= bit;
        tape_->push_back(static_cast<std::uint8_t>(index));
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
    // While a kept record is checked: its tape entry, the offset the next
    // string's is counted from, whether any record in it named a field twice,
    // and the fields each open record has named.
    tape::Bytes* tape_ = nullptr;
    std::uint64_t lastOffset_ = 0;
    bool simple_ = true;
    std::vector<std::uint64_t> seen_;
};

}  // namespace aqlgen::json
