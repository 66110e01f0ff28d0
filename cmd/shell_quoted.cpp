// SPDX-License-Identifier: Apache-2.0
#include "shell_quoted.hpp"

#include <algorithm>
#include <array>

namespace aqlgen::convert {

namespace {

// Bytes from 0x80 up count as plain, so a UTF-8 name is not quoted for its non-ASCII letters
// alone.
bool isPlain(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("%+,-./_@").find(static_cast<char>(c)) != std::string_view::npos || c >= 0x80;
}

}  // namespace

std::string shellQuoted(std::string_view name) {
    // An empty name starts as not plain, so it reaches the quoting below instead of vanishing from
    // the message.
    bool plain = !name.empty();
    for (const char c : name) {
        plain = plain && isPlain(static_cast<unsigned char>(c));
    }
    if (plain) {
        return std::string(name);
    }
    // A name such as it's $5 fails this test for its dollar sign and takes the single-quoted form.
    if (name.find('\'') != std::string_view::npos && std::none_of(name.begin(), name.end(), [](char c) {
            return std::string_view("\"$`\\!").find(c) != std::string_view::npos ||
                   static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        })) {
        std::string quoted(1, '"');  // it's: "it's"
        quoted.append(name).push_back('"');
        return quoted;
    }
    std::string quoted(1, '\'');
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\'') {
            quoted.append("'\\''");
        } else if (byte < 0x20 || byte == 0x7F) {
            // Always three digits, so a digit that follows in the name cannot join the escape:
            // 0x1B gives \033.
            const std::array<char, 4> octal = {'\\', static_cast<char>('0' + (byte >> 6)),
                                               static_cast<char>('0' + ((byte >> 3) & 7)),
                                               static_cast<char>('0' + (byte & 7))};
            // Closes the open quote, writes the escape in its own $'...' and reopens: a, newline,
            // b becomes 'a'$'\n''b'.
            quoted.append("'$'").append(c == '\n' ? "\\n" : c == '\t' ? "\\t" : std::string_view(octal.data(), 4));
            quoted.append("''");
        } else {
            quoted.push_back(c);
        }
    }
    quoted.push_back('\'');
    return quoted;
}

}  // namespace aqlgen::convert
