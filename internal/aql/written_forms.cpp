#include "aql/written_forms.hpp"

#include <array>

namespace aqlgen::aql {

namespace {

constexpr bool isAsciiLetter(char c) noexcept {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
constexpr bool isAsciiDigit(char c) noexcept {
    return c >= '0' && c <= '9';
}
constexpr char asciiUpper(char c) noexcept {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

// Words the query language reserves; written bare, any of them would be read
// as the keyword, whatever its letter case.
constexpr std::array<std::string_view, 37> kKeywords = {"AGGREGATE",
                                                        "ALL",
                                                        "ALL_SHORTEST_PATHS",
                                                        "AND",
                                                        "ANY",
                                                        "ASC",
                                                        "COLLECT",
                                                        "DESC",
                                                        "DISTINCT",
                                                        "FALSE",
                                                        "FILTER",
                                                        "FOR",
                                                        "GRAPH",
                                                        "IN",
                                                        "INBOUND",
                                                        "INSERT",
                                                        "INTO",
                                                        "K_PATHS",
                                                        "K_SHORTEST_PATHS",
                                                        "LET",
                                                        "LIKE",
                                                        "LIMIT",
                                                        "NONE",
                                                        "NOT",
                                                        "NULL",
                                                        "OR",
                                                        "OUTBOUND",
                                                        "REMOVE",
                                                        "REPLACE",
                                                        "RETURN",
                                                        "SHORTEST_PATH",
                                                        "SORT",
                                                        "TRUE",
                                                        "UPDATE",
                                                        "UPSERT",
                                                        "WINDOW",
                                                        "WITH"};

bool equalsIgnoringAsciiCase(std::string_view name, std::string_view upperWord) noexcept {
    if (name.size() != upperWord.size()) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (asciiUpper(name[i]) != upperWord[i]) {
            return false;
        }
    }
    return true;
}

bool isKeyword(std::string_view name) noexcept {
    for (std::string_view word : kKeywords) {
        if (equalsIgnoringAsciiCase(name, word)) {
            return true;
        }
    }
    return false;
}

bool hasIdentifierShape(std::string_view name) noexcept {
    std::size_t i = 0;
    while (i < name.size() && name[i] == '_') {
        ++i;
    }
    if (i == name.size() || !isAsciiLetter(name[i])) {
        return false;
    }
    for (++i; i < name.size(); ++i) {
        if (!isAsciiLetter(name[i]) && !isAsciiDigit(name[i]) && name[i] != '_') {
            return false;
        }
    }
    return true;
}

std::size_t skipDigits(std::string_view text, std::size_t i) noexcept {
    while (i < text.size() && isAsciiDigit(text[i])) {
        ++i;
    }
    return i;
}

bool isJsonNumber(std::string_view text) noexcept {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        ++i;
    }
    if (i == text.size() || !isAsciiDigit(text[i])) {
        return false;
    }
    i = (text[i] == '0') ? i + 1 : skipDigits(text, i);
    if (i < text.size() && text[i] == '.') {
        const std::size_t fractionStart = i + 1;
        i = skipDigits(text, fractionStart);
        if (i == fractionStart) {
            return false;
        }
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        const std::size_t exponentStart = i;
        i = skipDigits(text, exponentStart);
        if (i == exponentStart) {
            return false;
        }
    }
    return i == text.size();
}

}  // namespace

bool isPlainName(std::string_view name) noexcept {
    return hasIdentifierShape(name) && !isKeyword(name);
}

bool isBareValue(std::string_view value) noexcept {
    return value == "true" || value == "false" || value == "null" || isJsonNumber(value);
}

std::string quoteForMessage(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.push_back('"');
    for (const char c : text) {
        switch (c) {
            case '"':
                quoted.append("\\\"");
                break;
            case '\\':
                quoted.append("\\\\");
                break;
            case '\b':
                quoted.append("\\b");
                break;
            case '\f':
                quoted.append("\\f");
                break;
            case '\n':
                quoted.append("\\n");
                break;
            case '\r':
                quoted.append("\\r");
                break;
            case '\t':
                quoted.append("\\t");
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    quoted.append("\\u00").push_back(kHex[(c >> 4) & 0xF]);
                    quoted.push_back(kHex[c & 0xF]);
                } else {
                    quoted.push_back(c);
                }
                break;
        }
    }
    quoted.push_back('"');
    return quoted;
}

}  // namespace aqlgen::aql
