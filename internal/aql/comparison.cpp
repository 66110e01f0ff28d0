/*
 * Picks a condition's operator and value form in two steps: the data type selects a group of rows,
 * then the match type is sought among that group's rows alone. A match type without a row there
 * gets the group's equality, so no input fails.
 */
#include "aql/comparison.hpp"

#include <array>
#include <span>

namespace aqlgen::aql {

namespace {

struct Row {
    std::string_view matchType;
    Comparison comparison;
};

// The span views one of the static tables below, which outlive every Group returned by value.
struct Group {
    std::span<const Row> rows;
    Comparison otherwise;
};

constexpr std::array<Row, 3> kTextRows = {{
    {"contains", {"LIKE", ValueForm::Substring}},
    {"startswith", {"LIKE", ValueForm::Prefix}},
    {"endswith", {"LIKE", ValueForm::Suffix}},
}};

constexpr std::array<Row, 4> kNumberRows = {{
    {"GT", {">", ValueForm::Bare}},
    {"LT", {"<", ValueForm::Bare}},
    {"GET", {">=", ValueForm::Bare}},
    {"LET", {"<=", ValueForm::Bare}},
}};

// Only data types other than "text" and "number" have a not-equal operator.
constexpr std::array<Row, 1> kOtherRows = {{
    {"NEQ", {"!=", ValueForm::Bare}},
}};

Group groupFor(std::string_view dataType) noexcept {
    if (dataType == "text") {
        return {kTextRows, {"==", ValueForm::StringLiteral}};
    }
    if (dataType == "number") {
        return {kNumberRows, {"==", ValueForm::Bare}};
    }
    return {kOtherRows, {"==", ValueForm::Bare}};
}

}  // namespace

Comparison chooseComparison(std::string_view dataType, std::string_view matchType) noexcept {
    const Group group = groupFor(dataType);
    for (const Row& row : group.rows) {
        if (row.matchType == matchType) {
            return row.comparison;
        }
    }
    // "GT" under "text" ends here: it was compared with the LIKE rows only, so it gives == with a
    // string literal, not >.
    return group.otherwise;
}

}  // namespace aqlgen::aql
