// SPDX-License-Identifier: Apache-2.0
// surelyQuiet (condition_warnings.hpp): the common condition told quiet in a
// few comparisons while its bytes are at hand, so that only the others are
// decoded and judged in full.
#include <algorithm>
#include <array>
#include <string_view>

#include "aql/comparison.hpp"
#include "aql/condition_judges.hpp"
#include "aql/condition_warnings.hpp"
#include "aql/vocabulary.hpp"
#include "aql/written_forms.hpp"

namespace aqlgen::aql {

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
            return judges::placeholderReading(value).empty();
        case ValueForm::Prefix:
        case ValueForm::Suffix:
        case ValueForm::Substring:
            // No wildcard of LIKE's or of another language's, no escape.
            return !value.empty() && judges::placeholderReading(value).empty() &&
                   std::none_of(value.begin(), value.end(),
                                [](char c) { return kPatternByte[static_cast<unsigned char>(c)]; });
    }
    return false;
}

}  // namespace aqlgen::aql
