// SPDX-License-Identifier: Apache-2.0
// A condition as the reader's events fill it, by the decoding's own rules:
// members in document order, a later string over an earlier one of the same
// field, a null (or a value of another kind, which fails the document)
// leaving a string as it is, and each text that no string sets empty and
// located at the object's brace. ConditionField is the rule for one field,
// and every consumer that gathers a condition keeps it: StreamingWriter and
// WrittenFormCheck through ConditionFields (one object, its texts at hand),
// the warnings through their model of the whole document (document_model.hpp,
// where a list given twice fills over itself, which one object cannot see;
// the converter leaves that to the tape's replay, tape_filler.hpp).
//
// A string's text stays a view of its body as written until it is asked
// for; a body that is not plain is decoded then, once, into the gatherer's
// pool.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "aql/kept_entities.hpp"
#include "aql/records.hpp"
#include "json/consumer.hpp"
#include "json/located_text.hpp"
#include "json/string_decoder.hpp"
#include "json/text_pool.hpp"

namespace aqlgen::aql {

// One condition object, with its texts at hand for writing.
class GatheredCondition : public ConditionFields {
public:
    // A new object, opening at brace.
    void begin(std::size_t brace) noexcept {
        brace_ = brace;
        fields_ = {};
        pool_.reset();
    }

    // Field I was given value (fieldValue<constraintStruct, I>).
    template <std::size_t I>
    [[gnu::always_inline]] void note(const json::ValueRead& value) noexcept {
        fields_[I].fill(value);
        if (value.kind == json::ValueRead::Kind::String) {
            texts_[I] = {value.body, value.plain, value.plain};
        }
    }

    // Field i's text as decoded: empty while no string set it.
    [[gnu::always_inline]] std::string_view text(std::size_t i) {
        if (fields_[i].state() != FieldState::String) {
            return {};
        }
        Text& text = texts_[i];
        return text.ready ? text.body : decode(text);
    }

    // Field i as the records hold it: its text and where it came from.
    [[gnu::always_inline]] json::LocatedText located(std::size_t i) {
        if (fields_[i].state() != FieldState::String) {
            return {{}, brace_, false, false};
        }
        return {text(i), fields_[i].at(), true, texts_[i].plain};
    }

    // The whole condition as the records hold it.
    [[gnu::always_inline]] constraintView view() {
        return {located(kAttribute), located(kValue), located(kDataType), located(kMatchType)};
    }

private:
    struct Text {
        std::string_view body;  // as written; its decoded text once decoded
        bool plain = false;     // the body is its text just as written
        bool ready = false;     // body is the text: plain, or decoded
    };

    // A body that is not plain, decoded once.
    std::string_view decode(Text& text) {
        text.body = json::stringText(text.body, false, pool_.next());
        text.ready = true;
        return text.body;
    }

    std::array<ConditionField, 4> fields_{};  // the record's field order
    std::array<Text, 4> texts_{};
    std::size_t brace_ = 0;
    json::TextPool pool_;
};

}  // namespace aqlgen::aql
