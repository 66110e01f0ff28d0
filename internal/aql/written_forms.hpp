// SPDX-License-Identifier: Apache-2.0
// The only forms in which names and values from a document reach the query
// text: plain names as they are, other names between backticks, text values
// as string literals, and bare values only when they are JSON numbers or one
// of true, false and null. Nothing in a document can end one of these forms
// early, so nothing in it can change what the query does.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "aql/text_writer.hpp"
#include "json/byte_classes.hpp"

namespace aqlgen::aql {

// A name the query language reads as a plain identifier: [A-Za-z][A-Za-z0-9_]*
// or _+[A-Za-z][A-Za-z0-9_]*, and no reserved keyword in any letter case.
bool isPlainName(std::string_view name) noexcept;

// The first part of an attribute path, up to its first point or all of it,
// and whether it is a plain name: found and judged in one pass over its bytes.
struct PathPart {
    std::size_t length = 0;
    bool plain = false;
};
PathPart firstPathPart(std::string_view path) noexcept;

// The writers below append to any Out with append(std::string_view) and
// push_back(char): a growing string, a byte counter, an output buffer.

// Appends text with a backslash before each occurrence of a or b.
template <class Out>
void appendEscaped(Out& out, std::string_view text, char a, char b) {
    std::size_t runStart = 0;
    for (std::size_t i = json::findEither(text, 0, a, b); i < text.size(); i = json::findEither(text, i + 1, a, b)) {
        out.append(text.substr(runStart, i - runStart));
        out.push_back('\\');
        runStart = i;
    }
    out.append(text.substr(runStart));
}

// A name between backticks, with a backslash before each backtick and
// backslash in it.
template <class Out>
void appendQuotedName(Out& out, std::string_view name) {
    out.push_back('`');
    appendEscaped(out, name, '`', '\\');
    out.push_back('`');
}

// The name unchanged when plain, else between backticks.
template <class Out>
void appendName(Out& out, std::string_view name) {
    if (isPlainName(name)) {
        out.append(name);
        return;
    }
    appendQuotedName(out, name);
}

// An attribute path with each part between its points written as a name.
template <class Out>
AQLGEN_WRITER_INLINE void appendNamePath(Out& out, std::string_view path) {
    for (;;) {
        const PathPart part = firstPathPart(path);
        const std::string_view name = path.substr(0, part.length);
        if (part.plain) {
            out.append(name);
        } else {
            appendQuotedName(out, name);
        }
        if (part.length == path.size()) {
            return;
        }
        out.push_back('.');
        path.remove_prefix(part.length + 1);
    }
}

// An attribute path: the parts between points each written by
// part(out, text), the points between them kept.
template <class Out, class Part>
AQLGEN_WRITER_INLINE void appendAttributePath(Out& out, std::string_view path, Part part) {
    for (;;) {
        const std::size_t point = path.find('.');
        part(out, path.substr(0, point));
        if (point == std::string_view::npos) {
            return;
        }
        out.push_back('.');
        path.remove_prefix(point + 1);
    }
}

// The content of a string literal: a backslash before each backslash and
// double quote, every other byte unchanged.
template <class Out>
void appendStringContent(Out& out, std::string_view value) {
    appendEscaped(out, value, '"', '\\');
}

// text as a JSON string (its content alone, or between quotes): a backslash before " and \, \b \f \n \r \t, \u00XX
// (lower-case hex) for the other bytes below 0x20, every other byte as it is.
template <class Out>
void appendJSONStringContent(Out& out, std::string_view text) {
    constexpr const char* kHex = json::kLowerHexDigits;
    const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = begin + text.size();
    const unsigned char* run = begin;
    for (const unsigned char* p = json::findFirst<json::StringSpecial>(run, end); p != end;
         p = json::findFirst<json::StringSpecial>(run, end)) {
        out.append(text.substr(static_cast<std::size_t>(run - begin), static_cast<std::size_t>(p - run)));
        run = p + 1;
        out.push_back('\\');
        switch (*p) {
            case '"':
            case '\\':
                out.push_back(static_cast<char>(*p));
                break;
            case '\b':
                out.push_back('b');
                break;
            case '\f':
                out.push_back('f');
                break;
            case '\n':
                out.push_back('n');
                break;
            case '\r':
                out.push_back('r');
                break;
            case '\t':
                out.push_back('t');
                break;
            default:
                out.append("u00");
                out.push_back(kHex[(*p >> 4) & 0xF]);
                out.push_back(kHex[*p & 0xF]);
                break;
        }
    }
    out.append(text.substr(static_cast<std::size_t>(run - begin)));
}

template <class Out>
void appendJSONString(Out& out, std::string_view text) {
    out.push_back('"');
    appendJSONStringContent(out, text);
    out.push_back('"');
}

// The same for a text that may be known to hold nothing to escape
// (asWritten): then it goes in as it is, with one room check where out
// makes room ahead.
template <class Out>
void appendJSONString(Out& out, std::string_view text, bool asWritten) {
    if (!asWritten) {
        appendJSONString(out, text);
        return;
    }
    constexpr bool kInRoom = requires {
        out.room(0);
    };
    if constexpr (kInRoom) {
        char* at = out.room(text.size() + 2);
        if (kRoomAlways<Out> || at != nullptr) {
            *at++ = '"';
            copyBytes(at, text.data(), text.size());
            at += text.size();
            *at++ = '"';
            out.commit(at);
            return;
        }
    }
    if constexpr (!kInRoom || !kRoomAlways<Out>) {
        out.push_back('"');
        out.append(text);
        out.push_back('"');
    }
}

// Whether text is known to hold none of the bytes a written form escapes:
// a string's body just as written (json::LocatedText::plain).
template <class Text>
bool holdsNothingToEscape(const Text& text) noexcept {
    if constexpr (requires { text.plain; }) {
        return text.plain;
    } else {
        return false;
    }
}

// A JSON number (optional minus, no leading zeros, optional fraction and
// exponent) or one of the words true, false and null.
bool isBareValue(std::string_view value) noexcept;

}  // namespace aqlgen::aql
