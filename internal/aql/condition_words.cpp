// SPDX-License-Identifier: Apache-2.0
// A condition's DataType and MatchType, read through the vocabulary as the
// operator choice reads them: near misses of a listed word, words near none,
// a MatchType that selects == while it asks for another operator, and one
// that negates.
#include <string>
#include <string_view>

#include "aql/cold.hpp"
#include "aql/comparison.hpp"
#include "aql/condition_judges.hpp"
#include "aql/letters.hpp"
#include "aql/messages.hpp"
#include "aql/vocabulary.hpp"

namespace aqlgen::aql::judges {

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
}  // namespace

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

namespace {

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

}  // namespace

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

}  // namespace aqlgen::aql::judges
