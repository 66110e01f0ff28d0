#include "aql/condition_warnings.hpp"

#include <cctype>
#include <initializer_list>

#include "aql/comparison.hpp"

namespace aqlgen::aql {

namespace {

char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// text without blanks around it, in lower case.
std::string folded(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())) != 0) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0) {
        text.remove_suffix(1);
    }
    std::string result;
    for (const char c : text) {
        result.push_back(lower(c));
    }
    return result;
}

// The listed text that value differs from only in letter case or blanks, if any.
std::string_view nearMiss(std::string_view value, std::initializer_list<std::string_view> listed) {
    for (const std::string_view word : listed) {
        if (value != word && folded(value) == folded(word)) {
            return word;
        }
    }
    return {};
}

}  // namespace

void conditionWarnings(const SeenCondition& seen, bool /*boundValues*/, std::vector<Warning>& out) {
    if (seen.dataType.present) {
        if (const std::string_view word = nearMiss(seen.dataType.text, {"text", "number"}); !word.empty()) {
            out.push_back({"DataType " + JSONString(seen.dataType.text) +
                               R"( is compared exactly and is neither "text" nor "number"; did you mean )" +
                               JSONString(word) + "?",
                           seen.dataType.at, WarningCode::NearMissDataType});
        }
    }
    // Cut short, the object may have named its DataType later.
    if (seen.matchType.present && !seen.cutShort &&
        chooseComparison(seen.dataType.text, seen.matchType.text).op == "==") {
        const std::string_view word =
            nearMiss(seen.matchType.text, {"contains", "startswith", "endswith", "GT", "LT", "GET", "LET", "NEQ"});
        if (!word.empty()) {
            out.push_back({"MatchType " + JSONString(seen.matchType.text) +
                               " is compared exactly and selects the default ==; did you mean " + JSONString(word) +
                               "?",
                           seen.matchType.at, WarningCode::NearMissMatchType});
        }
    }
}

}  // namespace aqlgen::aql
