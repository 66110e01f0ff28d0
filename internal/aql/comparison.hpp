// Which operator and which value form a condition gets, chosen by its data
// type and match type (both compared whole and case-sensitively; unknown
// texts choose the default row of their group).
#pragma once

#include <string_view>

namespace aqlgen::aql {

enum class ValueForm {
    StringLiteral,  // "value"
    Prefix,         // "value%"   (starts with)
    Suffix,         // "%value"   (ends with)
    Substring,      // "%value%"  (contains)
    Bare,           // value, only if it is a JSON number, true, false or null
};

struct Comparison {
    std::string_view op;
    ValueForm form;
};

Comparison chooseComparison(std::string_view dataType, std::string_view matchType) noexcept;

}  // namespace aqlgen::aql
