// SPDX-License-Identifier: Apache-2.0
// What one condition holds that is no error but most likely not what its
// author meant: the words that choose its operator (read through the
// vocabulary, as the operator choice reads them), its attribute path, its
// value and, for bound values, what a reader of doubles makes of a number.
#include "aql/condition_warnings.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "aql/cold.hpp"
#include "aql/comparison.hpp"
#include "aql/double_reading.hpp"
#include "aql/letters.hpp"
#include "aql/messages.hpp"
#include "aql/name_warnings.hpp"
#include "aql/query_text.hpp"
#include "aql/refusal.hpp"
#include "aql/vocabulary.hpp"
#include "aql/written_forms.hpp"

namespace aqlgen::aql {

namespace {

std::string_view listedText(Group group) {
    return kVocabulary[vocabulary::listedDataType(group)].text;
}

// "text" nor "number"
std::string neitherListed() {
    return JSONString(listedText(Group::Text)) + " nor " + JSONString(listedText(Group::Number));
}

// Where a MatchType's operator is chosen: DataType "number", or a DataType
// other than "text" and "number".
std::string groupPhrase(Group group) {
    if (group != Group::Other) {
        return "DataType " + JSONString(listedText(group));
    }
    return "a DataType other than " + JSONString(listedText(Group::Text)) + " and " +
           JSONString(listedText(Group::Number));
}

std::string dataTypePhrase(const DecodedText& dataType) {
    return dataType.text.empty() ? "no DataType" : "DataType " + shownQuoted(dataType.text);
}

std::string didYouMean(std::string_view word) {
    return "did you mean " + JSONString(word) + "?";
}

// Query text shown inside a one-line message: each control character as
// the escape a JSON string would give it, every other byte as it is.
std::string shownOnOneLine(std::string_view text) {
    std::string shown;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20) {
            const std::string escaped = JSONString(std::string_view(&c, 1));
            shown.append(escaped, 1, escaped.size() - 2);
        } else {
            shown.push_back(c);
        }
    }
    return shown;
}

std::string writtenAttribute(std::string_view over, std::string_view attribute) {
    std::string written(over);
    written.push_back('.');
    appendAttributePath(written, attribute, [](std::string& o, std::string_view part) { appendName(o, part); });
    return written;
}

// Whether the value has a written form under comparison, by the one rule
// the generation refuses by.
bool writable(const DecodedCondition& decoded, const Comparison& comparison) {
    return aql::hasWrittenForm(comparison, [&] { return std::string_view(decoded.value.text); });
}

// x.<attribute> <op> <value>, as the query text holds the condition under
// comparison, shown on one line; a relation's over every edge of its path.
std::string writtenCondition(const DecodedCondition& decoded, const Comparison& comparison) {
    std::string written;
    if (decoded.over == "p") {
        const bool like = comparison.op == "LIKE";
        written = writtenAttribute(like ? "p.edges[* RETURN CURRENT" : "p.edges[*]", decoded.attribute.text);
        written.append(like ? " " : " ALL ").append(comparison.op).append(" ");
        WrittenForms::value(written, decoded.value.text, comparison.form);
        if (like) {
            written.append("] ALL == true");
        }
        return shownOnOneLine(written);
    }
    written = writtenAttribute(decoded.over, decoded.attribute.text);
    written.append(" ").append(comparison.op).append(" ");
    WrittenForms::value(written, decoded.value.text, comparison.form);
    return shownOnOneLine(written);
}

// "; it is written as x.a == 1" for a condition of the query text whose
// value has a written form, else nothing.
std::string writtenTail(const DecodedCondition& decoded, std::string_view lead = "; ") {
    const Comparison chosen = chooseComparison(decoded.dataType.text, decoded.matchType.text);
    if (!decoded.written || !writable(decoded, chosen)) {
        return "";
    }
    return std::string(lead) + "it is written as " + writtenCondition(decoded, chosen);
}

// " holds the Cyrillic letter Т (U+0422) and", or " is compared exactly and"
// for a text that differs from the word only in letter case or blanks.
std::string howItDiffers(const Reading& reading) {
    if (reading.lookAlike != 0) {
        return " holds " + lookAlikeName(reading.lookAlike) + " and";
    }
    return reading.closeness == Closeness::LetterCaseOrBlanks ? " is compared exactly and" : "";
}

// A DataType near no word (not empty): its values are compared bare, with
// == or NEQ's !=. A returned condition whose value has no bare form is
// refused, and the error names the DataType: nothing to add; nor where the
// condition is not written and its value, whole, has none (the warning
// InvalidValue names it).
AQLGEN_COLD void judgeUnknownDataType(const DecodedCondition& decoded, std::vector<Warning>& found) {
    const DecodedText& dataType = decoded.dataType;
    const bool told = decoded.returned || (decoded.value.present && !decoded.cutShort);
    if (dataType.text.empty() ||
        (told && !writable(decoded, chooseComparison(dataType.text, decoded.matchType.text)))) {
        return;
    }
    found.push_back({"DataType " + shownQuoted(dataType.text) + " is no listed DataType (neither " + neitherListed() +
                         "): its value is compared bare" + writtenTail(decoded),
                     dataType.at, WarningCode::UnknownDataType});
}

// A DataType near text or number. Returns the DataType the condition most
// likely means: the listed word for a near miss, else the DataType itself;
// its MatchType is judged under that one, so that a condition whose two
// words are both slips gets a warning for each. Of a written condition it
// says what the fix would change.
std::string_view judgeDataType(const DecodedCondition& decoded, std::vector<Warning>& found) {
    const DecodedText& dataType = decoded.dataType;
    if (!dataType.present) {
        return dataType.text;
    }
    const Reading reading = readWord(WordField::DataType, dataType.text);
    if (reading.word == nullptr) {
        judgeUnknownDataType(decoded, found);
        return dataType.text;
    }
    if (reading.word->role != Role::Listed || reading.closeness == Closeness::Exact) {
        return dataType.text;
    }
    std::string message =
        "DataType " + shownQuoted(dataType.text) + howItDiffers(reading) + " is neither " + neitherListed();
    if (const std::string tail = writtenTail(decoded, ", and "); !tail.empty()) {
        const Comparison fixed = chooseComparison(reading.word->text, decoded.matchType.text);
        const std::string with = " with DataType " + JSONString(reading.word->text);
        if (!writable(decoded, fixed)) {
            message.append(": its value would be refused as no bare value").append(with).append(tail);
        } else if (const std::string would = writtenCondition(decoded, fixed); tail.ends_with(" " + would)) {
            message.append(":").append(with).append(" too,").append(tail.substr(5));  // the same text either way
        } else {
            message.append(": it would be ").append(would).append(with).append(tail);
        }
    }
    found.push_back({std::move(message), dataType.at, WarningCode::NearMissDataType, didYouMean(reading.word->text)});
    return reading.word->text;
}

// A MatchType that is no word of the vocabulary and near none: it gets ==.
AQLGEN_COLD void judgeUnknownMatchType(const DecodedCondition& decoded, std::vector<Warning>& found) {
    found.push_back({"MatchType " + shownQuoted(decoded.matchType.text) + " is no listed MatchType" +
                         (decoded.written ? " and selects the default ==" : "") + writtenTail(decoded),
                     decoded.matchType.at, WarningCode::UnknownMatchType});
}

// A MatchType that negates, which no listed word reads: it selects ==, so
// the condition keeps what its author meant to leave out. The hint is the
// listed word that gives the negation under group, where one does.
AQLGEN_COLD void judgeNegation(const DecodedCondition& decoded, const Negation& negation, Group group,
                               std::vector<Warning>& found) {
    const DecodedText& matchType = decoded.matchType;
    std::string message = "MatchType " + shownQuoted(matchType.text) + " negates, but no listed MatchType reads it: ";
    message.append(decoded.written
                       ? "it selects the default ==, and the condition keeps the texts it means to leave out"
                       : "its negation is lost");
    const Word* const opposite = negationOf(negation.negated, group);
    if (opposite == nullptr) {
        message.append(" (no MatchType gives its negation with ").append(groupPhrase(group)).append(")");
    }
    found.push_back({message + writtenTail(decoded), matchType.at, WarningCode::LostNegation,
                     opposite == nullptr ? std::string() : didYouMean(opposite->text)});
}

// A MatchType that selects == (chosen under group) while it asks for another
// operator: a listed word of another group, or a near miss of a listed word.
// Equality words, and words near none, ask for nothing else.
void judgeMatchType(const DecodedCondition& decoded, Group group, std::vector<Warning>& found) {
    const DecodedText& matchType = decoded.matchType;
    if (const Negation negation = readNegation(matchType.text); negation.negates) {
        judgeNegation(decoded, negation, group, found);
        return;
    }
    const Reading reading = readWord(WordField::MatchType, matchType.text);
    if (reading.word == nullptr) {
        if (!matchType.text.empty()) {
            judgeUnknownMatchType(decoded, found);
        }
        return;
    }
    if (reading.word->role != Role::Listed) {
        return;  // an equality word: it asks for ==
    }
    const Word& meant = *reading.word;
    const std::string only =
        std::string(meant.text) + " gives " + std::string(meant.gives.op) + " only with " + groupPhrase(meant.group);
    const std::string tail = writtenTail(decoded);
    if (reading.closeness == Closeness::Exact) {
        std::string message = "MatchType " + shownQuoted(matchType.text);
        if (decoded.written) {
            message.append(" with ").append(dataTypePhrase(decoded.dataType)).append(" selects ==: ").append(only);
        } else {
            message.append(": ").append(only).append(", and the condition has ");
            message.append(decoded.dataType.text.empty() ? "no DataType" : dataTypePhrase(decoded.dataType));
        }
        found.push_back({message + tail, matchType.at, WarningCode::OperatorFallsToEquality});
        return;
    }
    std::string message = "MatchType " + shownQuoted(matchType.text) + howItDiffers(reading);
    if (reading.lookAlike == 0 && reading.closeness != Closeness::LetterCaseOrBlanks) {
        message.append(" is compared exactly and");
    }
    message.append(decoded.written ? " selects the default ==" : " is no listed MatchType");
    if (meant.group != group) {
        message.append(" (").append(only).append(")");
    }
    found.push_back({message + tail, matchType.at, WarningCode::NearMissMatchType, didYouMean(meant.text)});
}

bool hasEmptyPart(std::string_view path) {
    return path.empty() || path.front() == '.' || path.back() == '.' || path.find("..") != std::string_view::npos;
}

// A blank (ASCII or another Unicode space) at the start or end of a part;
// only a character beyond ASCII is decoded.
bool isSpaceAt(std::string_view text, bool front) {
    if (text.empty()) {
        return false;
    }
    const char edge = front ? text.front() : text.back();
    if (static_cast<unsigned char>(edge) < 0x80) {
        return edge == ' ' || (edge >= '\t' && edge <= '\r');
    }
    const Letters letters = lettersOf(front ? text.substr(0, 4) : text.substr(text.size() < 4 ? 0 : text.size() - 4));
    const char32_t c = front ? letters.text.front() : letters.text.back();
    return c == ' ';
}

// The path with the blanks around each part taken away, or empty when none
// has any.
std::string withoutBlanks(std::string_view path) {
    bool any = false;
    for (std::size_t start = 0; start <= path.size() && !any;) {
        const std::size_t point = std::min(path.find('.', start), path.size());
        const std::string_view part = path.substr(start, point - start);
        any = isSpaceAt(part, true) || isSpaceAt(part, false);
        start = point + 1;
    }
    if (!any) {
        return {};
    }
    std::string trimmed;
    bool changed = false;
    for (;;) {
        const std::size_t point = path.find('.');
        std::string_view part = path.substr(0, point);
        while (!part.empty() && isSpaceAt(part, true)) {
            changed = true;
            part.remove_prefix(part.front() == ' ' || (part.front() >= '\t' && part.front() <= '\r') ? 1
                               : static_cast<unsigned char>(part.front()) >= 0xE0                    ? 3
                                                                                                     : 2);
        }
        while (!part.empty() && isSpaceAt(part, false)) {
            changed = true;
            std::size_t back = 1;
            while (back < part.size() && (static_cast<unsigned char>(part[part.size() - back]) & 0xC0) == 0x80) {
                ++back;
            }
            part.remove_suffix(back);
        }
        trimmed.append(part);
        if (point == std::string_view::npos) {
            break;
        }
        trimmed.push_back('.');
        path.remove_prefix(point + 1);
    }
    return changed ? trimmed : std::string();
}

// An attribute path that names another attribute than it seems to: a part
// that mixes Latin letters with Greek or Cyrillic look-alikes, a path that
// begins with the loop variable (x.age is written x.x.age), a part with an
// index in brackets (tags[0] is the name of one attribute).
AQLGEN_COLD void judgeNamesElsewhere(const DecodedCondition& decoded, std::vector<Warning>& found) {
    const std::string_view path = decoded.attribute.text;
    const auto quoted = [&] { return "Attribute " + shownQuoted(path); };
    std::string latin;
    MixedScripts first;
    // Only a path with a character beyond ASCII can mix scripts.
    const bool ascii = std::all_of(path.begin(), path.end(), [](char c) { return (c & 0x80) == 0; });
    for (std::size_t start = 0; !ascii && start <= path.size();) {
        const std::size_t point = std::min(path.find('.', start), path.size());
        const std::string_view part = path.substr(start, point - start);
        MixedScripts mixed = mixedScripts(part);
        if (mixed.letter != 0 && first.letter == 0) {
            first = mixed;
        }
        latin.append(mixed.letter != 0 ? std::string_view(mixed.latin) : part);
        if (point < path.size()) {
            latin.push_back('.');
        }
        start = point + 1;
    }
    if (first.letter != 0) {
        found.push_back({quoted() + " mixes Latin letters with " + unicodeName(first.letter) + ", drawn like \"" +
                             std::string(1, first.as) + "\", so that it names another attribute than " +
                             shownQuoted(latin) + writtenTail(decoded, ": "),
                         decoded.attribute.at, WarningCode::MixedScripts, didYouMean(latin)});
    }
    if (path.starts_with("x.") && !hasEmptyPart(path.substr(2))) {
        found.push_back({quoted() +
                             " begins with x., which a path does not take for the loop variable: it names an "
                             "attribute \"x\" of the document" +
                             writtenTail(decoded, ": "),
                         decoded.attribute.at, WarningCode::LoopVariableInAttribute, didYouMean(path.substr(2))});
    }
    if (const std::size_t open = path.find('['); open != std::string_view::npos) {
        const std::size_t close = path.find(']', open);
        if (close != std::string_view::npos && path.substr(open, close - open).find('.') == std::string_view::npos) {
            found.push_back({quoted() + " holds " + std::string(path.substr(open, close - open + 1)) +
                                 ", which a path does not read as an index: the brackets are part of an "
                                 "attribute's name" +
                                 writtenTail(decoded, ": "),
                             decoded.attribute.at, WarningCode::BracketsInAttribute});
        }
    }
}

// Whether judgeNamesElsewhere may find anything (most paths: plain ASCII).
bool mayNameElsewhere(std::string_view path) {
    return path.starts_with("x.") ||
           std::any_of(path.begin(), path.end(), [](char c) { return c == '[' || (c & 0x80) != 0; });
}

// Whether a value may be one judgePlaceholder tells of, by its length.
bool mayBePlaceholder(std::string_view value) {
    return value.size() == 3 || value.size() == 4 || value.size() == 9 || value.size() == 15;
}

void judgeAttribute(const DecodedCondition& decoded, std::vector<Warning>& found) {
    const DecodedText& attribute = decoded.attribute;
    // An Attribute of another kind than string or null is refused: the error tells.
    if (!attribute.present && (decoded.cutShort || attribute.otherKind)) {
        return;
    }
    if (attribute.present && !hasEmptyPart(attribute.text)) {
        if (const std::string trimmed = withoutBlanks(attribute.text); !trimmed.empty() && !hasEmptyPart(trimmed)) {
            found.push_back({"Attribute " + shownQuoted(attribute.text) +
                                 " has blanks around a part, which make it name another attribute than " +
                                 shownQuoted(trimmed) + writtenTail(decoded, ": "),
                             attribute.at, WarningCode::BlanksInAttribute, didYouMean(trimmed)});
        }
        if (mayNameElsewhere(attribute.text)) {
            judgeNamesElsewhere(decoded, found);
        }
        return;
    }
    const std::string tail = writtenTail(decoded, ": ");
    if (!attribute.present) {
        found.push_back({"the condition has no Attribute" + tail, attribute.null ? attribute.nullAt : decoded.brace,
                         WarningCode::EmptyAttributePath});
        return;
    }
    found.push_back(
        {"Attribute " + shownQuoted(attribute.text) +
             (attribute.text.empty() ? " is empty" : " has an empty part (a leading, trailing or doubled point)") +
             tail,
         attribute.at, WarningCode::EmptyAttributePath});
}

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

// What a text value is when a serialiser wrote it for no value:
// JavaScript's undefined, NaN and [object Object], or null as text; empty
// for any other text.
std::string_view placeholderReading(std::string_view text) noexcept {
    if (!mayBePlaceholder(text)) {
        return {};
    }
    if (text == "undefined") {
        return "what JavaScript writes for a missing value";
    }
    if (text == "null") {
        return "null as text";
    }
    if (text == "NaN") {
        return "what JavaScript writes for a number that failed";
    }
    if (text == "[object Object]") {
        return "what JavaScript writes for an object turned into text";
    }
    return {};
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

}  // namespace

void conditionWarnings(const DecodedCondition& decoded, bool boundValues, std::vector<Warning>& out) {
    std::vector<Warning> found;
    judgeAttribute(decoded, found);
    const std::string_view meantDataType = judgeDataType(decoded, found);
    // Cut short, the object may have named its DataType or MatchType later.
    const bool operatorKnown = !decoded.cutShort || (decoded.dataType.present && decoded.matchType.present);
    const Comparison chosen = chooseComparison(decoded.dataType.text, decoded.matchType.text);
    // Only a MatchType that gets == is judged, and only when the DataType it
    // most likely means would not give it its operator either.
    if (operatorKnown && decoded.matchType.present && chosen.op == "==" &&
        chooseComparison(meantDataType, decoded.matchType.text).op == "==") {
        judgeMatchType(decoded, dataTypeGroup(meantDataType), found);
    }
    if (!decoded.value.present) {
        // A Value of another kind than string or null is refused: nothing to judge.
        if (!decoded.cutShort && !decoded.value.otherKind) {
            judgeNoValue(decoded, chosen.form, found);
        }
    } else if (!decoded.returned || !operatorKnown) {
        // What the value does is a matter of the query text alone.
    } else if (chosen.form != ValueForm::Bare && chosen.form != ValueForm::StringLiteral) {
        const std::string& value = decoded.value.text;
        if (value.find_first_of("%_\\") != std::string::npos) {
            judgeLikePattern(decoded.value, found);
        }
        if (value.empty() || value.find_first_of("*?") != std::string::npos) {
            judgePatternMatchesAll(decoded, found);
        }
        judgePlaceholder(decoded, found);
    } else if (chosen.form == ValueForm::StringLiteral) {
        judgePlaceholder(decoded, found);
    } else if (chosen.form == ValueForm::Bare) {
        judgeBareKind(decoded, found);
        if (boundValues) {
            judgeBoundNumber(decoded.value, found);
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Warning& a, const Warning& b) { return a.offset < b.offset; });
    out.insert(out.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
}

std::string shownQuoted(std::string_view text) {
    constexpr std::size_t kShown = 60;  // characters
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == kShown) {
            std::string shown = JSONString(text.substr(0, i));
            shown.insert(shown.size() - 1, "\u2026");
            return shown;
        }
    }
    return JSONString(text);
}

namespace {

// The bytes a quiet path holds beside its points: ASCII, no blank or
// control character, no bracket.
constexpr std::array<bool, 256> kQuietPathByte = [] {
    std::array<bool, 256> quiet{};
    for (std::size_t b = '!'; b < 0x80; ++b) {
        quiet[b] = b != '.' && b != '[';
    }
    return quiet;
}();

// The bytes a pattern's value is warned of: LIKE's wildcards and escape,
// and another language's wildcards.
constexpr std::array<bool, 256> kPatternByte = [] {
    std::array<bool, 256> warned{};
    for (const unsigned char c : std::string_view("%_\\*?")) {
        warned[c] = true;
    }
    return warned;
}();

// A path that judgeAttribute finds nothing in: ASCII, no blank, bracket or
// empty part, not beginning with the loop variable.
bool quietPath(std::string_view path) noexcept {
    if (path.empty() || path.front() == '.' || path.back() == '.' || path.starts_with("x.")) {
        return false;
    }
    std::size_t point = 0;  // just past the last point
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto byte = static_cast<unsigned char>(path[i]);
        if (!kQuietPathByte[byte]) {
            if (byte != '.' || point == i) {  // another byte, or a point right after a point
                return false;
            }
            point = i + 1;
        }
    }
    return true;
}

// A JSON integer of at most 15 digits, which a double holds exactly.
bool shortInteger(std::string_view number) noexcept {
    if (number.starts_with('-')) {
        number.remove_prefix(1);
    }
    return !number.empty() && number.size() <= 15 && (number[0] != '0' || number.size() == 1) &&
           std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool surelyQuiet(const PlainCondition& condition, bool boundValues) noexcept {
    if (!quietPath(condition.attribute)) {
        return false;
    }
    // A DataType read as itself: absent, empty (near no word) or listed.
    const std::string_view dataType = condition.dataType;
    const bool number = detail::isRow<vocabulary::listedDataType(Group::Number)>(dataType);
    if (condition.dataTypeSet && !dataType.empty() && !number &&
        !detail::isRow<vocabulary::listedDataType(Group::Text)>(dataType)) {
        return false;
    }
    const Comparison chosen = chooseComparison(dataType, condition.matchType);
    // A MatchType is judged only where it gets ==; the empty one asks for it.
    const bool equality = chosen.op.size() == 2 && chosen.op[0] == '=' && chosen.op[1] == '=';
    if (condition.matchTypeSet && equality && !condition.matchType.empty()) {
        return false;
    }
    const std::string_view value = condition.value;
    switch (chosen.form) {
        case ValueForm::Bare: {
            if (shortInteger(value)) {  // most bare values
                return true;
            }
            if (!isBareValue(value)) {
                return false;
            }
            const bool word = value[0] == 't' || value[0] == 'f' || value[0] == 'n';  // true, false, null
            return word ? !number : !boundValues || shortInteger(value);
        }
        case ValueForm::StringLiteral:
            return placeholderReading(value).empty();
        case ValueForm::Prefix:
        case ValueForm::Suffix:
        case ValueForm::Substring:
            // No wildcard of LIKE's or of another language's, no escape.
            return !value.empty() && placeholderReading(value).empty() &&
                   std::none_of(value.begin(), value.end(),
                                [](char c) { return kPatternByte[static_cast<unsigned char>(c)]; });
    }
    return false;
}

bool hasWrittenForm(const DecodedCondition& decoded) {
    return writable(decoded, chooseComparison(decoded.dataType.text, decoded.matchType.text));
}

Warning memberNamedTwice(std::string_view field, std::size_t droppedAt, bool droppedIsNull) {
    return {"member " + JSONString(field) + " is named twice in this condition: " +
                (droppedIsNull ? "this null leaves the earlier value as it is" : "the later value replaces this one"),
            droppedAt, WarningCode::MemberNamedTwice};
}

}  // namespace aqlgen::aql
