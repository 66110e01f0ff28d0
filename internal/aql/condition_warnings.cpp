// SPDX-License-Identifier: Apache-2.0
// What one condition holds that is no error but most likely not what its
// author meant: its judges in order (condition_judges.hpp: the words that
// choose its operator, its attribute path, its value and, for bound values,
// what a reader of doubles makes of a number), and what their messages share,
// the condition's written form shown on one line.
#include "aql/condition_warnings.hpp"

#include <algorithm>
#include <string_view>

#include "aql/comparison.hpp"
#include "aql/condition_judges.hpp"
#include "aql/query_text.hpp"
#include "aql/refusal.hpp"
#include "aql/written_forms.hpp"

namespace aqlgen::aql {

namespace judges {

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
std::string writtenTail(const DecodedCondition& decoded, std::string_view lead) {
    const Comparison chosen = chooseComparison(decoded.dataType.text, decoded.matchType.text);
    if (!decoded.written || !writable(decoded, chosen)) {
        return "";
    }
    return std::string(lead) + "it is written as " + writtenCondition(decoded, chosen);
}

}  // namespace judges

void conditionWarnings(const DecodedCondition& decoded, bool boundValues, std::vector<Warning>& out) {
    std::vector<Warning> found;
    judges::judgeAttribute(decoded, found);
    const std::string_view meantDataType = judges::judgeDataType(decoded, found);
    // Cut short, the object may have named its DataType or MatchType later.
    const bool operatorKnown = !decoded.cutShort || (decoded.dataType.present && decoded.matchType.present);
    const Comparison chosen = chooseComparison(decoded.dataType.text, decoded.matchType.text);
    // Only a MatchType that gets == is judged, and only when the DataType it
    // most likely means would not give it its operator either.
    if (operatorKnown && decoded.matchType.present && chosen.op == "==" &&
        chooseComparison(meantDataType, decoded.matchType.text).op == "==") {
        judges::judgeMatchType(decoded, dataTypeGroup(meantDataType), found);
    }
    if (!decoded.value.present) {
        // A Value of another kind than string or null is refused: nothing to judge.
        if (!decoded.cutShort && !decoded.value.otherKind) {
            judges::judgeNoValue(decoded, chosen.form, found);
        }
    } else if (!decoded.returned || !operatorKnown) {
        // What the value does is a matter of the query text alone.
    } else if (chosen.form != ValueForm::Bare && chosen.form != ValueForm::StringLiteral) {
        const std::string& value = decoded.value.text;
        if (value.find_first_of("%_\\") != std::string::npos) {
            judges::judgeLikePattern(decoded.value, found);
        }
        if (value.empty() || value.find_first_of("*?") != std::string::npos) {
            judges::judgePatternMatchesAll(decoded, found);
        }
        judges::judgePlaceholder(decoded, found);
    } else if (chosen.form == ValueForm::StringLiteral) {
        judges::judgePlaceholder(decoded, found);
    } else if (chosen.form == ValueForm::Bare) {
        judges::judgeBareKind(decoded, found);
        if (boundValues) {
            judges::judgeBoundNumber(decoded.value, found);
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

bool hasWrittenForm(const DecodedCondition& decoded) {
    return judges::writable(decoded, chooseComparison(decoded.dataType.text, decoded.matchType.text));
}

Warning memberNamedTwice(std::string_view field, std::size_t droppedAt, bool droppedIsNull) {
    return {"member " + JSONString(field) + " is named twice in this condition: " +
                (droppedIsNull ? "this null leaves the earlier value as it is" : "the later value replaces this one"),
            droppedAt, WarningCode::MemberNamedTwice};
}

}  // namespace aqlgen::aql
