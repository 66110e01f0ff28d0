// SPDX-License-Identifier: Apache-2.0
// A condition's value, where its form makes it mean something: no value, a
// bare value of another kind than its DataType, LIKE's wildcards and escape,
// a pattern that matches every text or holds another language's wildcards, a
// placeholder text, and a bound number that a double cannot hold exactly.
#include <string>
#include <string_view>

#include "aql/cold.hpp"
#include "aql/condition_judges.hpp"
#include "aql/double_reading.hpp"
#include "aql/query_text.hpp"
#include "aql/vocabulary.hpp"
#include "aql/written_forms.hpp"

namespace aqlgen::aql::judges {

AQLGEN_COLD void judgeNoValue(const DecodedCondition& decoded, ValueForm form, std::vector<Warning>& found) {
    std::string tail;
    if (form == ValueForm::Bare && decoded.returned) {
        tail = ", and an empty bare value is refused";
    } else if (form != ValueForm::Bare && decoded.written) {
        std::string written;
        WrittenForms::value(written, "", form);
        tail = ": it is written as " + written;
    }
    if (decoded.value.null) {
        found.push_back(
            {"Value null leaves the condition's value empty" + tail, decoded.value.nullAt, WarningCode::NoValue});
    } else {
        found.push_back(
            {"the condition has no Value" + std::string(tail.empty() ? "" : ", so its value is empty") + tail,
             decoded.brace, WarningCode::NoValue});
    }
}

// A bare value of another kind than its DataType asks for: true, false or
// null under number; a number or null under a truth-value DataType.
void judgeBareKind(const DecodedCondition& decoded, std::vector<Warning>& found) {
    const std::string& value = decoded.value.text;
    const bool truth = value == "true" || value == "false";
    std::string kind;
    if ((truth || value == "null") && dataTypeGroup(decoded.dataType.text) == Group::Number) {
        kind = "no number";
    } else if (const std::size_t row = vocabulary::find(WordField::DataType, decoded.dataType.text);
               !truth && row < kVocabularySize && kVocabulary[row].role == Role::OnPurpose) {
        kind = "no truth value";
    } else {
        return;
    }
    found.push_back({"Value " + shownQuoted(value) + " is " + kind + ", yet DataType " +
                         shownQuoted(decoded.dataType.text) + " writes it bare, as " + shownOnOneLine(value) +
                         writtenTail(decoded, ": "),
                     decoded.value.at, WarningCode::BareValueOfOtherKind});
}

// % and _ are LIKE's wildcards, \ its escape.
AQLGEN_COLD void judgeLikePattern(const DecodedText& value, std::vector<Warning>& found) {
    const std::size_t i = value.text.find_first_of("%_\\");
    if (i == std::string::npos) {
        return;
    }
    const char c = value.text[i];
    const std::string_view reading = c == '%'   ? "a wildcard for any run of characters"
                                     : c == '_' ? "a wildcard for any one character"
                                                : "its escape character";
    found.push_back({"Value " + shownQuoted(value.text) + " holds " + std::string(1, c) + ", which LIKE reads as " +
                         std::string(reading) + ": the condition matches other texts than the value",
                     value.at, WarningCode::LikeWildcard});
}

// A pattern that matches every text (an empty search box: LIKE "%%"), or
// one written with another language's wildcards, which LIKE reads as
// themselves.
AQLGEN_COLD void judgePatternMatchesAll(const DecodedCondition& decoded, std::vector<Warning>& found) {
    const std::string& text = decoded.value.text;
    const auto tail = [&] { return writtenTail(decoded, ": "); };
    if (text.empty()) {
        found.push_back(
            {"Value \"\" under MatchType " + shownQuoted(decoded.matchType.text) + " matches every text" + tail(),
             decoded.value.at, WarningCode::PatternMatchesAll});
        return;
    }
    if (const std::size_t i = text.find_first_of("*?"); i != std::string::npos) {
        found.push_back({"Value " + shownQuoted(text) + " holds " + std::string(1, text[i]) +
                             ", which LIKE reads as itself, not as a wildcard (LIKE's are % and _)" + tail(),
                         decoded.value.at, WarningCode::ForeignWildcard});
    }
}

// A text value that is a placeholder: the condition compares with that text.
AQLGEN_COLD void judgePlaceholder(const DecodedCondition& decoded, std::vector<Warning>& found) {
    const std::string& text = decoded.value.text;
    const std::string_view what = placeholderReading(text);
    if (what.empty()) {
        return;
    }
    found.push_back({"Value " + shownQuoted(text) + " is " + std::string(what) +
                         ": the condition compares with the text itself" + writtenTail(decoded, ": "),
                     decoded.value.at, WarningCode::PlaceholderValue});
}

// A bare number that a reader holding numbers as doubles reads as another.
void judgeBoundNumber(const DecodedText& value, std::vector<Warning>& found) {
    const std::string& text = value.text;
    if (text.empty() || (text[0] != '-' && (text[0] < '0' || text[0] > '9')) || !isBareValue(text)) {
        return;
    }
    const std::string bound = asADoubleReadsIt(text);
    if (bound.empty()) {
        return;
    }
    found.push_back({"Value " + shownQuoted(text) + " is a number that a double cannot hold exactly: read as " +
                         "a double (JavaScript, most drivers), its bound value is " + bound + ", not the text",
                     value.at, WarningCode::InexactNumber});
}

}  // namespace aqlgen::aql::judges
