// SPDX-License-Identifier: Apache-2.0
#include "query_checker.hpp"

#include <array>
#include <cstdint>

namespace aqlgen::fuzz {

namespace {

// Checks query text byte for byte against one fixed layout, and separately whether a text is
// well-formed UTF-8. A Reader walks the query text once from left to right: block reads the frame
// and hands names, conditions and values to smaller steps that share the offset at_. The first
// failure fills error_ and later ones cannot replace it, so an empty error_ at the end means the
// text is accepted. isKeyword relies on the words in this table being upper case.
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

// Only ASCII letters count, so a name with a byte above 0x7F is never plain and has to stand in
// backticks.
bool letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool digit(char c) {
    return c >= '0' && c <= '9';
}

bool isKeyword(std::string_view word) {
    for (std::string_view keyword : kKeywords) {
        if (keyword.size() != word.size()) {
            continue;
        }
        bool same = true;
        for (std::size_t i = 0; i < word.size() && same; ++i) {
            // Subtracting 32 turns a (97) into A (65); underscores stay as they are, so k_paths
            // matches K_PATHS.
            const char upper = (word[i] >= 'a' && word[i] <= 'z') ? static_cast<char>(word[i] - 32) : word[i];
            same = upper == keyword[i];
        }
        if (same) {
            return true;
        }
    }
    return false;
}

// Plain is any number of underscores, a letter, then letters, digits or underscores, and no
// keyword in any letter case: __a1 and _for pass, while _1, For and the empty name do not.
bool isPlain(std::string_view name) {
    std::size_t i = 0;
    while (i < name.size() && name[i] == '_') {
        ++i;
    }
    if (i == name.size() || !letter(name[i])) {
        return false;
    }
    for (; i < name.size(); ++i) {
        if (!letter(name[i]) && !digit(name[i]) && name[i] != '_') {
            return false;
        }
    }
    return !isKeyword(name);
}

// Moves i over sign, integer, fraction and exponent, and accepts only when that reaches the end of
// s: -0.5e+3 passes, the empty text and "1." do not.
bool isJsonNumber(std::string_view s) {
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t start = i;
        while (i < s.size() && digit(s[i])) {
            ++i;
        }
        return i > start;
    };
    if (i < s.size() && s[i] == '-') {
        ++i;
    }
    // A leading 0 stands alone: 01 leaves i at 1 and fails the final comparison.
    if (i < s.size() && s[i] == '0') {
        ++i;
    } else if (!digits()) {
        return false;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        if (!digits()) {
            return false;
        }
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            ++i;
        }
        if (!digits()) {
            return false;
        }
    }
    return i == s.size();
}

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::string check() {
        // A block either fails or consumes text, so the loop ends; an empty text has no blocks and
        // is accepted.
        while (ok() && at_ < text_.size()) {
            block();
        }
        return error_;
    }

private:
    bool ok() const { return error_.empty(); }
    // Keeps the first failure only, so steps may run on after an error without hiding its cause.
    // The offset is where reading stood, which for a bad bare value is just past it.
    void fail(const std::string& what) {
        if (ok()) {
            error_ = what + " at offset " + std::to_string(at_);
        }
    }
    // at_ must never pass the end, or substr throws; at the end itself the view is empty and
    // matches no non-empty s.
    bool lookingAt(std::string_view s) const { return text_.substr(at_, s.size()) == s; }
    void expect(std::string_view s) {
        if (!lookingAt(s)) {
            fail("expected \"" + std::string(s) + "\"");
            return;
        }
        at_ += s.size();
    }

    std::string_view nodeName() {
        const std::size_t start = at_;
        expect("n");
        const std::size_t digitsStart = at_;
        while (at_ < text_.size() && digit(text_[at_])) {
            ++at_;
        }
        // n0 and n10 pass, n alone and n01 do not.
        if (at_ == digitsStart || (text_[digitsStart] == '0' && at_ - digitsStart > 1)) {
            fail("bad node name");
        }
        return text_.substr(start, at_ - start);
    }

    // The content between two quote characters, where a backslash may only
    // stand before the quote character or a backslash. at_ is just past the
    // opening quote; what must be there is named in failures.
    std::string quoted(char quote, const char* what) {
        std::string content;
        for (;;) {
            if (at_ >= text_.size()) {
                fail(std::string("unclosed ") + what);
                return content;
            }
            const char c = text_[at_++];
            if (c == quote) {
                return content;
            }
            if (c == '\\') {
                if (at_ >= text_.size() || (text_[at_] != quote && text_[at_] != '\\')) {
                    fail(std::string("stray backslash in ") + what);
                    return content;
                }
                // Drops the backslash, so callers judge the content itself, and steps over an
                // escaped quote so that it does not close the text.
                content.push_back(text_[at_++]);
                continue;
            }
            content.push_back(c);
        }
    }

    // A name: plain, or between backticks with every backtick and backslash
    // escaped, and then not one that could have been written plain.
    void name() {
        if (at_ < text_.size() && text_[at_] == '`') {
            ++at_;
            if (isPlain(quoted('`', "quoted name"))) {
                fail("plain name quoted");
            }
            return;
        }
        const std::size_t start = at_;
        while (at_ < text_.size() && (letter(text_[at_]) || digit(text_[at_]) || text_[at_] == '_')) {
            ++at_;
        }
        if (!isPlain(text_.substr(start, at_ - start))) {
            fail("name neither plain nor quoted");
        }
    }

    void stringLiteral(bool likePattern) {
        expect("\"");
        const std::string content = quoted('"', "string literal");
        // A percent sign at one end is enough: %ab and ab% pass, a%b does not. The test for empty
        // must come before front and back.
        if (likePattern && (content.empty() || (content.front() != '%' && content.back() != '%'))) {
            fail("LIKE pattern without a percent sign");
        }
    }

    void bareValue() {
        const std::size_t start = at_;
        // A blank follows the first condition and any that has AND after it, a line feed the last
        // of several, so both end a value.
        while (at_ < text_.size() && text_[at_] != ' ' && text_[at_] != '\n') {
            ++at_;
        }
        const std::string_view value = text_.substr(start, at_ - start);
        if (value != "true" && value != "false" && value != "null" && !isJsonNumber(value)) {
            fail("bad bare value");
        }
    }

    // Reads one condition, such as x.a.b >= 5. LIKE takes only a string literal, == a string
    // literal or a bare value, the other operators only a bare value. What follows the value is
    // left to filterLine.
    void expression() {
        expect("x.");
        name();
        while (ok() && lookingAt(".")) {
            ++at_;
            name();
        }
        expect(" ");
        if (!ok()) {
            return;
        }
        for (std::string_view op : {"LIKE", "==", "!=", ">=", "<=", ">", "<"}) {
            // Requiring the blank keeps > from matching the start of >=, so the result does not
            // depend on the order of this list.
            if (lookingAt(op) && text_.substr(at_ + op.size(), 1) == " ") {
                at_ += op.size() + 1;
                if (op == "LIKE") {
                    return stringLiteral(true);
                }
                if (lookingAt("\"")) {
                    if (op != "==") {
                        return fail("string literal after " + std::string(op));
                    }
                    return stringLiteral(false);
                }
                return bareValue();
            }
        }
        fail("no operator");
    }

    void filterLine() {
        expect("\tFILTER \t");
        expression();
        expect(" ");
        // The blank before the first AND is already consumed, since a lone condition has one
        // before its line feed too; hence 6 bytes here and 7 in the loop. The last of several
        // conditions has no blank after it.
        if (lookingAt("AND\n\t\t")) {
            at_ += 6;
            expression();
            while (ok() && lookingAt(" AND\n\t\t")) {
                at_ += 7;
                expression();
            }
        }
        expect("\n");
    }

    // The blank and line feed lead each block and nothing follows its RETURN n, so the next block
    // starts right there and the text ends without a line feed.
    void block() {
        expect(" \nLET ");
        const std::string_view node = nodeName();
        expect(" = (\n\tFOR x IN ");
        name();
        expect(" \n");
        // Leaves out the tab that must come next, so that its absence is reported by filterLine
        // and not as a missing RETURN.
        if (ok() && lookingAt("\tFILTER ")) {
            filterLine();
        }
        expect("\tRETURN x\n)\nFOR n in ");
        // The name after LET must return here. A longer one fails too: with n1 above and n12 here,
        // the line feed expected next meets the 2.
        expect(node);
        expect("\nRETURN n");
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::string error_;
};

}  // namespace

std::string checkQueryText(std::string_view text) {
    return Reader(text).check();
}

bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and pass as
        // ASCII.
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // After E0, a second byte below A0 would spell a code point that fits in two bytes;
            // after ED, one above 9F would spell a surrogate, as ED A0 80 does U+D800.
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            // After F0, a second byte below 90 would spell a code point that fits in three bytes;
            // after F4, one above 8F would exceed U+10FFFF.
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            // Refuses continuation bytes in lead position, C0 and C1, which could only spell ASCII
            // in two bytes, and F5 upwards.
            return false;
        }
        // Has to precede the reads below, which would otherwise run past a sequence cut off by the
        // end.
        if (i + static_cast<std::size_t>(length) > text.size()) {
            return false;
        }
        const auto second = static_cast<unsigned char>(text[i + 1]);
        if (second < low || second > high) {
            return false;
        }
        for (int k = 2; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if (next < 0x80 || next > 0xBF) {
                return false;
            }
        }
        i += static_cast<std::size_t>(length);
    }
    return true;
}

}  // namespace aqlgen::fuzz
