// SPDX-License-Identifier: Apache-2.0
// One condition object as the reader's events fill it, by the decoding's own
// rules: members in document order, a later string over an earlier one of
// the same field, a null changing nothing, and each text that no string sets
// empty and located at the object's brace. Every consumer that needs a
// condition gathers it here: the walk's writer, the vouch, the warnings.
//
// A string's text stays a view of its body as written until it is asked
// for; a body that is not plain is decoded then, once, into the gatherer's
// pool. A list of conditions given twice fills over itself, which one object
// cannot see: that is the tape's replay to settle (tape_filler.hpp).
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "aql/records.hpp"
#include "json/consumer.hpp"
#include "json/located_text.hpp"
#include "json/string_decoder.hpp"
#include "json/text_pool.hpp"

namespace aqlgen::aql {

class ConditionFields {
public:
    static constexpr std::size_t kAttribute = json::indexOf<constraintStruct>("Attribute");
    static constexpr std::size_t kValue = json::indexOf<constraintStruct>("Value");
    static constexpr std::size_t kDataType = json::indexOf<constraintStruct>("DataType");
    static constexpr std::size_t kMatchType = json::indexOf<constraintStruct>("MatchType");
    static constexpr std::size_t kFields = 4;

    // A new object, opening at brace.
    void begin(std::size_t brace) noexcept {
        brace_ = brace;
        set_ = 0;
        named_ = 0;
        twice_ = 0;
        pool_.reset();
    }

    // Field I was given value (fieldValue<constraintStruct, I>).
    template <std::size_t I>
    [[gnu::always_inline]] void note(const json::ValueSeen& value) noexcept {
        constexpr unsigned bit = 1U << I;
        twice_ |= named_ & bit;
        named_ |= bit;
        if (value.kind != json::ValueSeen::Kind::String) {
            return;  // a null changes nothing; any other kind fails the document
        }
        Seen& field = fields_[I];
        field.body = value.body;
        field.quote = value.body.data() - 1;
        field.plain = value.plain;
        field.ready = value.plain;
        set_ |= bit;
    }

    // Whether a string set field i, whether any member named it, and
    // whether more than one did (the later holds).
    [[nodiscard]] bool set(std::size_t i) const noexcept { return (set_ & (1U << i)) != 0; }
    [[nodiscard]] bool named(std::size_t i) const noexcept { return (named_ & (1U << i)) != 0; }
    [[nodiscard]] bool namedTwice(std::size_t i) const noexcept { return (twice_ & (1U << i)) != 0; }

    // Field i's text as decoded: empty while no string set it.
    [[gnu::always_inline]] std::string_view text(std::size_t i) {
        if (!set(i)) {
            return {};
        }
        Seen& field = fields_[i];
        return field.ready ? field.body : decode(field);
    }

    // Field i as the records hold it: its text and where it came from.
    [[gnu::always_inline]] json::LocatedText located(std::size_t i, std::string_view document) {
        if (!set(i)) {
            return {{}, brace_, false, false};
        }
        Seen& field = fields_[i];
        const auto at = static_cast<std::size_t>(field.quote - document.data());
        return {field.ready ? field.body : decode(field), at, true, field.plain};
    }

    // The whole condition as the records hold it.
    [[gnu::always_inline]] constraintView view(std::string_view document) {
        return {located(kAttribute, document), located(kValue, document), located(kDataType, document),
                located(kMatchType, document)};
    }

private:
    struct Seen;

    // A body that is not plain, decoded once.
    std::string_view decode(Seen& field) {
        field.body = json::stringText(field.body, false, pool_.next());
        field.ready = true;
        return field.body;
    }

    struct Seen {
        std::string_view body;        // as written; its decoded text once decoded
        bool plain = false;           // the body is its text just as written
        bool ready = false;           // body is the text: plain, or decoded
        const char* quote = nullptr;  // its opening quote in the document
    };

    std::array<Seen, kFields> fields_{};
    std::size_t brace_ = 0;
    unsigned set_ = 0;
    unsigned named_ = 0;
    unsigned twice_ = 0;
    json::TextPool pool_;
};

}  // namespace aqlgen::aql
