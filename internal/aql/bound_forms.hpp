// SPDX-License-Identifier: Apache-2.0
// The bound form's names and values: the collection as @@collection, each
// part of an attribute path as @a0, @a1, ... and each value as @v0, @v1, ...,
// numbered in writing order from 0 in each block, each with its value as
// JSON text; a bare value stays as the document wrote it, any other is the
// string its literal would hold. The values are written one after the other
// into a buffer and marked, so that a block's bind variables are added to
// the call's BoundQueries once the block is complete.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "aql/bound_queries_builder.hpp"
#include "aql/comparison.hpp"
#include "aql/query_text.hpp"
#include "aql/text_writer.hpp"
#include "aql/written_forms.hpp"
#include "aqlgen/queries.hpp"
#include "support/decimal_text.hpp"

namespace aqlgen::aql {

class BoundForms {
public:
    // The most bytes a JSON string's content takes for one byte of text.
    static constexpr std::size_t kLongestEscape = 6;
    // Texts up to this long that need escapes are written into room made for
    // the longest they can take.
    static constexpr std::size_t kShortText = 4096;

    BoundForms(TextBuffer& values, std::vector<ParameterMark>& marks) noexcept : text_(values), marks_(marks) {}

    // Numbers the next block's parameters from 0 again.
    void restart() noexcept { attributes_ = values_ = 0; }

    // The longest that x.<attribute> and the value's parameter can be in the
    // query text: each part of the path (at most one more than its bytes) a
    // parameter of up to 20 digits and a point, and the value's parameter.
    static std::size_t longest(std::string_view attribute, std::string_view /*value*/) noexcept {
        constexpr std::size_t kParameter = 2 + 20;
        return 2 + (attribute.size() + 1) * (kParameter + 1) + kParameter;
    }

    static constexpr std::string_view kCollection = "@@collection";
    static std::size_t longestCollection(std::string_view /*type*/) noexcept { return kCollection.size(); }
    template <class Out, class Text>
    void collection(Out& out, const Text& type) {
        out.append(kCollection);
        const std::size_t begin = text_.size();
        appendJSONString(text_, type, holdsNothingToEscape(type));
        mark('@', 0, begin);
    }
    template <class Out>
    void attributePart(Out& out, std::string_view part, bool asWritten) {
        parameter(out, 'a', attributes_++);
        const std::size_t begin = text_.size();
        appendJSONString(text_, part, asWritten);
        mark('a', attributes_ - 1, begin);
    }
    template <class Out, class Text>
    void value(Out& out, const Text& value, ValueForm form) {
        parameter(out, 'v', values_++);
        const std::size_t begin = text_.size();
        if (form == ValueForm::Bare) {
            text_.append(value);
        } else if (holdsNothingToEscape(value)) {  // one room check for the whole string
            RoomWriter room(text_.room(std::string_view(value).size() + 4));
            room.push_back('"');
            appendLikePattern(room, value, form, [](RoomWriter& o, std::string_view v) { o.append(v); });
            room.push_back('"');
            text_.commit(room.end());
        } else if (const std::string_view text(value); text.size() <= kShortText) {
            // One room check too: a byte takes at most six, as \u00XX.
            RoomWriter room(text_.room(kLongestEscape * text.size() + 4));
            room.push_back('"');
            appendLikePattern(room, text, form,
                              [](RoomWriter& o, std::string_view v) { aql::appendJSONStringContent(o, v); });
            room.push_back('"');
            text_.commit(room.end());
        } else {  // a long text is not given six times its room
            text_.push_back('"');
            appendLikePattern(text_, text, form,
                              [](TextBuffer& o, std::string_view v) { aql::appendJSONStringContent(o, v); });
            text_.push_back('"');
        }
        mark('v', values_ - 1, begin);
    }

private:
    template <class Out>
    static void parameter(Out& out, char kind, std::size_t number) {
        const DecimalText digits(number);
        out.push_back('@');
        out.push_back(kind);
        out.append(digits.view());
    }
    void mark(char kind, std::size_t number, std::size_t begin) {
        marks_.push_back({kind, number, begin, text_.size()});
    }

    TextBuffer& text_;  // the values' JSON texts
    std::vector<ParameterMark>& marks_;
    std::size_t attributes_ = 0;
    std::size_t values_ = 0;
};

}  // namespace aqlgen::aql
