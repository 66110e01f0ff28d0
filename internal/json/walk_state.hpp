// SPDX-License-Identifier: Apache-2.0
// Where the reader (json/reader.hpp) stands in its text, and the grammar's
// steps that need no field table: failures and their places, whitespace,
// containers under the nesting limit, numbers as written, and keys, matched
// in place when they are written exactly as a field's name and read
// (decoded) when not.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "json/byte_classes.hpp"
#include "json/describe.hpp"
#include "json/key_match.hpp"
#include "json/messages.hpp"
#include "json/scan.hpp"
#include "json/string_decoder.hpp"
#include "support/status.hpp"

namespace aqlgen::json {

class WalkState {
protected:
    explicit WalkState(std::string_view text) noexcept
        : begin_(reinterpret_cast<const unsigned char*>(text.data())), end_(begin_ + text.size()), p_(begin_) {}

    // Only whitespace may follow the top-level value.
    Status afterTopLevelValue() {
        p_ = skipWhitespace(p_, end_);
        if (p_ != end_) {
            (void)fail(bad("after top-level value"), p_);
            return syntaxFailure();
        }
        return {};
    }

    // Every step returns false on a syntax error, noted here.
    Status syntaxFailure() { return unexpected(syntaxError(text(), verdict_, at_)); }
    bool fail(Verdict verdict, const unsigned char* at) noexcept {
        verdict_ = verdict;
        at_ = at;
        return false;
    }
    bool failAtEnd() noexcept { return fail(kEnd, end_); }

    [[nodiscard]] std::string_view text() const noexcept {
        return {reinterpret_cast<const char*>(begin_), static_cast<std::size_t>(end_ - begin_)};
    }
    [[nodiscard]] std::size_t offset(const unsigned char* p) const noexcept {
        return static_cast<std::size_t>(p - begin_);
    }

    // Positions p_ at the next value's first byte; false at the end.
    [[gnu::always_inline]] bool atValue() noexcept {
        p_ = skipWhitespace(p_, end_);
        return p_ != end_ || failAtEnd();
    }

    // Opens the container at p_, or fails at the depth limit.
    [[gnu::always_inline]] bool enter(bool isObject) noexcept {
        if (containers_.full()) {
            return fail(kTooDeep, p_);
        }
        containers_.push(isObject);
        ++p_;
        return true;
    }

    // The number that starts at start, as written.
    [[nodiscard]] std::string numberAt(const unsigned char* start) const {
        const unsigned char* stop = start;
        (void)scanNumber(stop, end_);
        return {reinterpret_cast<const char*>(start), static_cast<std::size_t>(stop - start)};
    }

    // p is past a value and the whitespace after it: where the value ended.
    [[nodiscard]] const unsigned char* skipBackWhitespace(const unsigned char* p) const noexcept {
        while (p != begin_ && isWhitespace(p[-1])) {
            --p;
        }
        return p;
    }

    // The key at p_ (its opening quote), decoded; p_ is left past it. Keys
    // that need no decoding are views of the text.
    bool readKey(std::string_view& key) {
        const unsigned char* start = p_ + 1;
        const unsigned char* stop = findFirst<StringSpecialOrHigh>(start, end_);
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

    template <class R>
    static constexpr auto kFields = std::make_index_sequence<kFieldCount<R>>{};

    // At a key's opening quote: the index of the field whose name the key
    // holds exactly as it stands, with p_ moved past the key; else kNone.
    template <Described R, std::size_t... I>
    std::size_t exactField(std::index_sequence<I...> /*fields*/) noexcept {
        std::size_t found = kNone;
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

    const unsigned char* begin_;
    const unsigned char* end_;
    const unsigned char* p_;
    ContainerStack containers_;
    Verdict verdict_;
    const unsigned char* at_ = nullptr;  // the offending byte of a syntax error
    std::string keyScratch_;
};

}  // namespace aqlgen::json
