// SPDX-License-Identifier: Apache-2.0
// What one condition holds that is no error but most likely not what its
// author meant: the words that choose its operator (read through the
// vocabulary, as the operator choice reads them), its attribute path, its
// value and, for bound values, what a reader of doubles makes of a number.
#include "aql/condition_warnings.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "aql/comparison.hpp"
#include "aql/messages.hpp"
#include "aql/query_text.hpp"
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

std::string dataTypePhrase(const SeenText& dataType) {
    return dataType.text.empty() ? "no DataType" : "DataType " + JSONString(dataType.text);
}

// The MatchTypes that select an operator under every DataType that is
// neither text nor number: "NEQ".
std::string otherGroupWords() {
    std::string words;
    for (const Word& word : kVocabulary) {
        if (word.field == Field::MatchType && word.role == Role::Listed && word.group == Group::Other) {
            words.append(words.empty() ? "" : " and ").append(word.text);
        }
    }
    return words;
}

// A DataType near text or number. Returns the DataType the condition most
// likely means: the listed word for a near miss, else the DataType itself;
// its MatchType is judged under that one, so that a condition whose two
// words are both slips gets a warning for each.
std::string_view judgeDataType(const SeenText& dataType, std::vector<Warning>& found) {
    if (!dataType.present) {
        return dataType.text;
    }
    const Reading reading = readWord(Field::DataType, dataType.text);
    if (reading.word == nullptr || reading.word->role != Role::Listed || reading.closeness == Closeness::Exact) {
        return dataType.text;
    }
    std::string message = "DataType " + JSONString(dataType.text);
    if (reading.closeness == Closeness::LetterCaseOrBlanks) {
        message.append(" is compared exactly and is neither ").append(neitherListed());
    } else {
        message.append(" is neither ").append(neitherListed()).append(": its values are written bare and only ");
        message.append(otherGroupWords()).append(" selects an operator other than ==");
    }
    message.append("; did you mean ").append(JSONString(reading.word->text)).append("?");
    found.push_back({std::move(message), dataType.at, WarningCode::NearMissDataType});
    return reading.word->text;
}

// A MatchType that selects == (chosen under group) while it asks for another
// operator: a listed word of another group, or a near miss of a listed word.
// Equality words, and words near none, ask for nothing else.
void judgeMatchType(const SeenCondition& seen, Group group, std::vector<Warning>& found) {
    const SeenText& matchType = seen.matchType;
    const Reading reading = readWord(Field::MatchType, matchType.text);
    if (reading.word == nullptr || reading.word->role != Role::Listed) {
        return;
    }
    const Word& meant = *reading.word;
    const std::string only =
        std::string(meant.text) + " gives " + std::string(meant.gives.op) + " only with " + groupPhrase(meant.group);
    if (reading.closeness == Closeness::Exact) {
        found.push_back({"MatchType " + JSONString(matchType.text) + " with " + dataTypePhrase(seen.dataType) +
                             " selects ==: " + only,
                         matchType.at, WarningCode::OperatorFallsToEquality});
        return;
    }
    std::string message = "MatchType " + JSONString(matchType.text) +
                          " is compared exactly and selects the default ==; did you mean " + JSONString(meant.text) +
                          "?";
    if (meant.group != group) {
        message.append(" (").append(only).append(")");
    }
    found.push_back({std::move(message), matchType.at, WarningCode::NearMissMatchType});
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

bool hasEmptyPart(std::string_view path) {
    return path.empty() || path.front() == '.' || path.back() == '.' || path.find("..") != std::string_view::npos;
}

void judgeAttribute(const SeenCondition& seen, std::vector<Warning>& found) {
    const SeenText& attribute = seen.attribute;
    if (!attribute.present && seen.cutShort) {
        return;
    }
    if (attribute.present && !hasEmptyPart(attribute.text)) {
        return;
    }
    std::string written = "x.";
    appendAttributePath(written, attribute.text, [](std::string& o, std::string_view part) { appendName(o, part); });
    written = shownOnOneLine(written);
    if (!attribute.present) {
        found.push_back({"the condition has no Attribute: it is written as " + written, seen.brace,
                         WarningCode::EmptyAttributePath});
        return;
    }
    found.push_back(
        {"Attribute " + JSONString(attribute.text) +
             (attribute.text.empty() ? " is empty" : " has an empty part (a leading, trailing or doubled point)") +
             ": it is written as " + written,
         attribute.at, WarningCode::EmptyAttributePath});
}

void judgeNoValue(const SeenCondition& seen, ValueForm form, std::vector<Warning>& found) {
    std::string written;
    WrittenForms::value(written, "", form);
    const std::string tail =
        form == ValueForm::Bare ? ", and an empty bare value is refused" : ": it is written as " + written;
    if (seen.valueMember) {
        found.push_back(
            {"Value null leaves the condition's value empty" + tail, seen.valueNullAt, WarningCode::NoValue});
    } else {
        found.push_back({"the condition has no Value, so its value is empty" + tail, seen.brace, WarningCode::NoValue});
    }
}

// % and _ are LIKE's wildcards, \ its escape.
void judgeLikePattern(const SeenText& value, std::vector<Warning>& found) {
    const std::size_t i = value.text.find_first_of("%_\\");
    if (i == std::string::npos) {
        return;
    }
    const char c = value.text[i];
    const std::string_view reading = c == '%'   ? "a wildcard for any run of characters"
                                     : c == '_' ? "a wildcard for any one character"
                                                : "its escape character";
    found.push_back({"Value " + JSONString(value.text) + " holds " + std::string(1, c) + ", which LIKE reads as " +
                         std::string(reading) + ": the condition matches other texts than the value",
                     value.at, WarningCode::LikeWildcard});
}

// A number as sign, significant digits and exponent: 0.digits times ten to
// the exponent, digits without leading or trailing zeros (none for zero).
struct Decimal {
    bool negative = false;
    std::string digits;
    std::int64_t exponent = 0;
};

// number: a JSON number, or what shortestScientific writes.
Decimal decimalOf(std::string_view number) {
    constexpr std::int64_t kFar = std::int64_t{1} << 50;  // beyond any double, yet far from overflow
    Decimal d;
    std::size_t i = 0;
    d.negative = i < number.size() && number[i] == '-';
    i += d.negative ? 1 : 0;
    std::int64_t integerDigits = 0;
    bool point = false;
    for (; i < number.size() && ((number[i] >= '0' && number[i] <= '9') || number[i] == '.'); ++i) {
        if (number[i] == '.') {
            point = true;
        } else if (d.digits.empty() && number[i] == '0') {
            integerDigits -= point ? 1 : 0;  // a leading zero: only those after the point move the exponent
        } else {
            d.digits.push_back(number[i]);
            integerDigits += point ? 0 : 1;
        }
    }
    std::int64_t exponent = 0;
    if (i < number.size()) {  // e or E
        const bool negative = ++i < number.size() && number[i] == '-';
        i += i < number.size() && (number[i] == '-' || number[i] == '+') ? 1 : 0;
        for (; i < number.size(); ++i) {
            exponent = std::min(exponent * 10 + (number[i] - '0'), kFar);
        }
        exponent = negative ? -exponent : exponent;
    }
    while (!d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
    }
    d.exponent = d.digits.empty() ? 0 : integerDigits + exponent;
    return d;
}

// The number as JavaScript writes it (Number.prototype.toString): plain
// from 1e-6 up to below 1e21, else with an exponent.
std::string javaScriptText(const Decimal& d) {
    if (d.digits.empty()) {
        return "0";
    }
    const auto k = static_cast<std::int64_t>(d.digits.size());
    const std::int64_t n = d.exponent;
    std::string text = d.negative ? "-" : "";
    if (k <= n && n <= 21) {
        text.append(d.digits).append(static_cast<std::size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        text.append(d.digits, 0, static_cast<std::size_t>(n)).append(".").append(d.digits, static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        text.append("0.").append(static_cast<std::size_t>(-n), '0').append(d.digits);
    } else {
        text.append(d.digits, 0, 1).append(k > 1 ? "." : "").append(d.digits, 1);
        text.append(n - 1 < 0 ? "e-" : "e+").append(std::to_string(n - 1 < 0 ? 1 - n : n - 1));
    }
    return text;
}

// The fewest significant digits that read back as value, in scientific
// form ("9.007199254740992e+15"). Written with the C library alone, since
// not every standard library this builds with has floating-point to_chars.
std::string shortestScientific(double value) {
    char text[40];
    for (int digits = 1; digits <= 17; ++digits) {
        (void)std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
        if (std::strtod(text, nullptr) == value) {
            break;
        }
    }
    return text;
}

bool sameValue(const Decimal& a, const Decimal& b) {
    return a.digits == b.digits && a.exponent == b.exponent && (a.digits.empty() || a.negative == b.negative);
}

// A bare number that a reader holding numbers as doubles reads as another.
void judgeBoundNumber(const SeenText& value, std::vector<Warning>& found) {
    const std::string& text = value.text;
    if (text.empty() || (text[0] != '-' && (text[0] < '0' || text[0] > '9')) || !isBareValue(text)) {
        return;
    }
    const double read = std::strtod(text.c_str(), nullptr);
    const Decimal written = decimalOf(text);
    std::string bound;
    if (std::isinf(read) || (read == 0 && !written.digits.empty())) {
        bound = written.exponent > 0 ? "an infinity" : "0";
    } else {
        const std::string shortest = shortestScientific(read);
        const Decimal held = decimalOf(shortest);
        if (sameValue(written, held)) {
            return;
        }
        bound = javaScriptText(held);
    }
    found.push_back({"Value " + JSONString(text) + " is a number that a double cannot hold exactly: read as " +
                         "a double (JavaScript, most drivers), its bound value is " + bound + ", not the text",
                     value.at, WarningCode::InexactNumber});
}

}  // namespace

void conditionWarnings(const SeenCondition& seen, bool boundValues, std::vector<Warning>& out) {
    std::vector<Warning> found;
    judgeAttribute(seen, found);
    const std::string_view meantDataType = judgeDataType(seen.dataType, found);
    // Cut short, the object may have named its DataType or MatchType later.
    const bool operatorKnown = !seen.cutShort || (seen.dataType.present && seen.matchType.present);
    const Comparison chosen = chooseComparison(seen.dataType.text, seen.matchType.text);
    if (operatorKnown && seen.matchType.present && chooseComparison(meantDataType, seen.matchType.text).op == "==") {
        judgeMatchType(seen, dataTypeGroup(meantDataType), found);
    }
    if (!seen.value.present) {
        // A Value of another kind than string or null is refused: nothing to judge.
        if (!seen.cutShort && (!seen.valueMember || seen.valueNullAt != 0)) {
            judgeNoValue(seen, chosen.form, found);
        }
    } else if (operatorKnown && chosen.form != ValueForm::Bare && chosen.form != ValueForm::StringLiteral) {
        judgeLikePattern(seen.value, found);
    } else if (operatorKnown && chosen.form == ValueForm::Bare && boundValues) {
        judgeBoundNumber(seen.value, found);
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Warning& a, const Warning& b) { return a.offset < b.offset; });
    out.insert(out.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
}

}  // namespace aqlgen::aql
