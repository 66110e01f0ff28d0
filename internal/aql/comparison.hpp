// Which operator and which value form a condition gets, chosen by its data
// type and match type (both compared whole and case-sensitively; unknown
// texts choose the default row of their group). Defined here so that the
// generation's loops inline it: it runs twice for every condition written.
#pragma once

#include <cstring>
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

namespace detail {

template <std::size_t N>
constexpr bool is(std::string_view text, const char (&word)[N]) noexcept {
    return text.size() == N - 1 && std::memcmp(text.data(), word, N - 1) == 0;
}

}  // namespace detail

// The table, by group:
//   "text":   contains -> LIKE "%v%", startswith -> LIKE "v%", endswith -> LIKE "%v", else == "v"
//   "number": GT -> >, LT -> <, GET -> >=, LET -> <=, else ==; bare values
//   others:   NEQ -> != (only these have a not-equal), else ==; bare values
inline Comparison chooseComparison(std::string_view dataType, std::string_view matchType) noexcept {
    using detail::is;
    if (is(dataType, "text")) {
        if (is(matchType, "contains")) {
            return {"LIKE", ValueForm::Substring};
        }
        if (is(matchType, "startswith")) {
            return {"LIKE", ValueForm::Prefix};
        }
        if (is(matchType, "endswith")) {
            return {"LIKE", ValueForm::Suffix};
        }
        return {"==", ValueForm::StringLiteral};
    }
    if (is(dataType, "number")) {
        if (is(matchType, "GT")) {
            return {">", ValueForm::Bare};
        }
        if (is(matchType, "LT")) {
            return {"<", ValueForm::Bare};
        }
        if (is(matchType, "GET")) {
            return {">=", ValueForm::Bare};
        }
        if (is(matchType, "LET")) {
            return {"<=", ValueForm::Bare};
        }
        return {"==", ValueForm::Bare};
    }
    if (is(matchType, "NEQ")) {
        return {"!=", ValueForm::Bare};
    }
    return {"==", ValueForm::Bare};
}

}  // namespace aqlgen::aql
