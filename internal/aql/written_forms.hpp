// The only forms in which names and values from a document reach the query
// text: plain names as they are, other names between backticks, text values
// as string literals, and bare values only when they are JSON numbers or one
// of true, false and null. Nothing in a document can end one of these forms
// early, so nothing in it can change what the query does.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "aql/text_writer.hpp"

namespace aqlgen::aql {

// A name the query language reads as a plain identifier: [A-Za-z][A-Za-z0-9_]*
// or _+[A-Za-z][A-Za-z0-9_]*, and no reserved keyword in any letter case.
bool isPlainName(std::string_view name) noexcept;

// The name unchanged when plain, else between backticks with a backslash
// before each backtick and backslash in it.
void appendName(TextWriter& out, std::string_view name);

// An attribute path: the parts between points are names, the points stay.
void appendAttributePath(TextWriter& out, std::string_view path);

// The content of a string literal: a backslash before each backslash and
// double quote, every other byte unchanged.
void appendStringContent(TextWriter& out, std::string_view value);

// At least as many bytes as appendName and appendAttributePath write for
// the same text (every byte escaped, every part quoted).
constexpr std::size_t nameBound(std::string_view name) noexcept {
    return 2 + 2 * name.size();
}
constexpr std::size_t attributePathBound(std::string_view path) noexcept {
    return 2 + 4 * path.size();
}

// A JSON number (optional minus, no leading zeros, optional fraction and
// exponent) or one of the words true, false and null.
bool isBareValue(std::string_view value) noexcept;

// A JSON string literal, for messages: escapes for quote, backslash and
// control characters, so the text never spans lines.
std::string quoteForMessage(std::string_view text);

}  // namespace aqlgen::aql
