// SPDX-License-Identifier: Apache-2.0
#include "query_checker.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace aqlgen::fuzz {

namespace {

// Checks AQL query text against one exact layout, spaces and tabs included, and reports the first
// departure as a message with its offset; an empty message means the text was accepted. Each query
// check builds a fresh Reader over the caller's text, whose methods move one shared position from
// left to right. Small steps for names, values and comparisons are combined into two grammars, a
// run of subquery blocks and one whole traversal query. The first failure is kept while later
// steps may still run, so their return values mean little once an error is set. UTF-8 validity is
// checked separately, byte by byte, with no shared state.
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

bool letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool digit(char c) {
    return c >= '0' && c <= '9';
}

// Compares without regard to ASCII case, so "for" and "For" both match FOR. The table is scanned
// from end to end, so its order has no effect on the result.
bool isKeyword(std::string_view word) {
    for (std::string_view keyword : kKeywords) {
        // Equal lengths are needed before the loop below, which indexes the keyword by positions
        // in the word.
        if (keyword.size() != word.size()) {
            continue;
        }
        bool same = true;
        for (std::size_t i = 0; i < word.size() && same; ++i) {
            const char upper = (word[i] >= 'a' && word[i] <= 'z') ? static_cast<char>(word[i] - 32) : word[i];
            same = upper == keyword[i];
        }
        if (same) {
            return true;
        }
    }
    return false;
}

// Leading underscores are allowed, but a letter must follow them: "_a1" is plain, while "_", "_1"
// and the empty string are not. Keywords are refused last, in whatever case, so a name like
// "Filter" counts as not plain and has to be quoted.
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

// Walks the JSON number grammar: optional minus, integer part, optional fraction, optional
// exponent. An empty string fails because the integer part needs a digit.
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
    // A leading zero stands alone as the integer part. For "01" the index stops at 1, neither a
    // point nor an exponent follows, and the final length comparison fails.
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

// A single-use cursor over the text: nothing resets the position or the error, so each check needs
// a new object. It holds only a view, so the caller's text must outlive it. The position moves
// only past characters already seen to be there, so it stays at or below the text's length, which
// substr relies on.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::string check() {
        // Each block either consumes text or sets an error, so the loop ends. Text left after a
        // block, even a single newline, is read as the start of another block and fails there.
        // Empty text has no blocks and passes.
        while (ok() && at_ < text_.size()) {
            block();
        }
        return error_;
    }

private:
    bool ok() const { return error_.empty(); }
    void fail(const std::string& what) {
        // Only the first failure is recorded, with the position at that moment. Callers can
        // therefore go on after an error without hiding its cause.
        if (ok()) {
            error_ = what + " at offset " + std::to_string(at_);
        }
    }
    bool lookingAt(std::string_view s) const { return text_.substr(at_, s.size()) == s; }
    // On a mismatch the position stays where it is, so a loop built on this must also test ok() or
    // it could repeat without progress.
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
        // Needs at least one digit and no leading zero: "n0" and "n10" pass, "n01" does not. The
        // empty case is tested first, which keeps the index into the text in range.
        if (at_ == digitsStart || (text_[digitsStart] == '0' && at_ - digitsStart > 1)) {
            fail("bad node name");
        }
        return text_.substr(start, at_ - start);
    }

    // The content between two quote characters, where a backslash may only
    // stand before the quote character or a backslash. at_ is just past the
    // opening quote; what must be there is named in failures.
    std::string quoted(char quote, const char* what) {
        // Collects the content with escapes resolved, so callers compare and test the real name or
        // string rather than its written form.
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
                // The position is already past the backslash here, so text ending in a backslash
                // is caught by the length test before the next character is read.
                if (at_ >= text_.size() || (text_[at_] != quote && text_[at_] != '\\')) {
                    fail(std::string("stray backslash in ") + what);
                    return content;
                }
                content.push_back(text_[at_++]);
                continue;
            }
            content.push_back(c);
        }
    }

    // A name: plain, or between backticks with every backtick and backslash
    // escaped, and then not one that could have been written plain.
    std::string name() {
        if (at_ < text_.size() && text_[at_] == '`') {
            ++at_;
            std::string content = quoted('`', "quoted name");
            // Quoting is accepted only where it is needed: `for` passes because it is a keyword,
            // `abc` fails. This leaves one accepted spelling for a plain name.
            if (isPlain(content)) {
                fail("plain name quoted");
            }
            return content;
        }
        const std::size_t start = at_;
        while (at_ < text_.size() && (letter(text_[at_]) || digit(text_[at_]) || text_[at_] == '_')) {
            ++at_;
        }
        if (!isPlain(text_.substr(start, at_ - start))) {
            fail("name neither plain nor quoted");
        }
        return std::string(text_.substr(start, at_ - start));
    }

    std::string stringLiteral(bool likePattern) {
        expect("\"");
        std::string content = quoted('"', "string literal");
        // The percent sign must be the first or last character of the unescaped content: "%ab" and
        // "ab%" pass, "a%b" does not. The empty test comes first because front() and back() need a
        // character.
        if (likePattern && (content.empty() || (content.front() != '%' && content.back() != '%'))) {
            fail("LIKE pattern without a percent sign");
        }
        return content;
    }

    void bareValue() {
        const std::size_t start = at_;
        // Stops at a delimiter without consuming it, so the caller can still expect the space or
        // newline that follows.
        while (at_ < text_.size() && text_[at_] != ' ' && text_[at_] != '\n' && text_[at_] != ']') {
            ++at_;
        }
        const std::string_view value = text_.substr(start, at_ - start);
        if (value != "true" && value != "false" && value != "null" && !isJsonNumber(value)) {
            fail("bad bare value");
        }
    }

    void attributePath() {
        name();
        while (ok() && lookingAt(".")) {
            ++at_;
            name();
        }
    }

    // Reads one condition on an attribute of the given variable, such as x.a.b == 3. The default
    // variable suits the fixed layout of block(); checkRelation() passes the names it has read.
    void expression(std::string_view variable = "x") {
        expect(variable);
        expect(".");
        attributePath();
        comparison();
    }

    // " <operator> <value>", the operator and the value's form agreeing.
    void comparison(bool like = true) {
        expect(" ");
        if (!ok()) {
            return;
        }
        for (std::string_view op : {"LIKE", "==", "!=", ">=", "<=", ">", "<"}) {
            // The space required after the operator keeps ">" from matching the start of ">=", so
            // the order of the list does not matter. With like false, LIKE is passed over and ends
            // as "no operator".
            if (lookingAt(op) && text_.substr(at_ + op.size(), 1) == " " && (like || op != "LIKE")) {
                at_ += op.size() + 1;
                if (op == "LIKE") {
                    stringLiteral(true);
                    return;
                }
                if (lookingAt("\"")) {
                    // Outside LIKE, a string may only be compared with ==; the other operators
                    // take a number, true, false or null.
                    if (op != "==") {
                        return fail("string literal after " + std::string(op));
                    }
                    stringLiteral(false);
                    return;
                }
                return bareValue();
            }
        }
        fail("no operator");
    }

    void filterLine(std::string_view variable = "x") {
        expect("\tFILTER \t");
        expression(variable);
        expect(" ");
        // The space after the first condition is already consumed, so this AND has none in front,
        // unlike those in the loop. A lone condition ends in a space and a newline, while the last
        // of several ends in the newline alone.
        if (lookingAt("AND\n\t\t")) {
            at_ += 6;
            expression(variable);
            while (ok() && lookingAt(" AND\n\t\t")) {
                at_ += 7;
                expression(variable);
            }
        }
        expect("\n");
    }

    void block() {
        expect(" \nLET ");
        const std::string_view node = nodeName();
        expect(" = (\n\tFOR x IN ");
        name();
        expect(" \n");
        // Only peeks, because filterLine() expects the whole prefix itself.
        if (ok() && lookingAt("\tFILTER ")) {
            filterLine();
        }
        expect("\tRETURN x\n)\nFOR n in ");
        // The closing loop must run over the same node name that the LET defined, so n0 cannot be
        // followed by a loop over n1.
        expect(node);
        expect("\nRETURN n");
    }

public:
    // A relation's query, whole: its vertex collections declared, the
    // start's subquery, the traversal with its end vertex filtered in
    // place; every variable a plain name, each used where it is defined, and
    // none the name of a collection the query uses.
    std::string checkRelation() {
        std::vector<std::string> collections;
        expect("WITH ");
        // Pushed even when reading fails, so index 0 exists for the comparisons below.
        collections.push_back(name());
        if (ok() && lookingAt(", ")) {
            at_ += 2;
            collections.push_back(name());
            if (collections[0] == collections[1]) {
                fail("a collection declared twice");
            }
        }
        expect("\nLET ");
        std::vector<std::string> variables;
        const std::string start = variable(variables);
        expect(" = (\n\tFOR ");
        const std::string x = variable(variables);
        expect(" IN ");
        const std::string from = name();
        if (ok() && from != collections[0]) {
            fail("the start's collection not declared first");
        }
        expect(" \n");
        if (ok() && lookingAt("\tFILTER ")) {
            filterLine(x);
        }
        expect("\tRETURN ");
        expect(x);
        expect("\n)\nLET ");
        const std::string paths = variable(variables);
        expect(" = (\n\tFOR ");
        const std::string s = variable(variables);
        expect(" IN ");
        expect(start);
        expect("\n\t\tFOR ");
        const std::string v = variable(variables);
        expect(", ");
        // The returned name is not needed, but the call still records it, so later variables
        // cannot reuse it.
        variable(variables);
        expect(", ");
        const std::string p = variable(variables);
        expect(" IN ");
        depth();
        expect(" ");
        bool direction = false;
        for (std::string_view word : {"OUTBOUND ", "INBOUND ", "ANY "}) {
            // Once a direction is found the other words are skipped; otherwise text such as
            // "OUTBOUND ANY " would be taken as two directions.
            if (!direction && lookingAt(word)) {
                at_ += word.size();
                direction = true;
            }
        }
        if (!direction) {
            fail("no direction");
        }
        expect(s);
        expect(" ");
        // The traversal's edge collection joins the list after the one or two declared ones, so
        // the list now has two or three entries.
        collections.push_back(name());
        expect("\n");
        // Matching up to the edges access separates these filters from the IS_SAME_COLLECTION
        // line, which starts with the same words. Edge filters must therefore come before it and
        // the end vertex's filters after it.
        while (ok() && lookingAt("\t\tFILTER " + p + ".edges[*")) {
            at_ += 9;
            expect(p);
            expect(".edges[*");
            edgeCondition();
            expect("\n");
        }
        expect("\t\tFILTER IS_SAME_COLLECTION(");
        const std::string to = stringLiteral(false);
        // With one declared collection the list has two entries and index 1 is the edge
        // collection, which must not count as an end. Only with three entries is index 1 a second
        // declared collection.
        if (ok() && to != collections[0] && (collections.size() < 3 || to != collections[1])) {
            fail("the end's collection not declared");
        }
        expect(", ");
        expect(v);
        expect(")\n");
        while (ok() && lookingAt("\t\tFILTER ")) {
            at_ += 9;
            expression(v);
            expect("\n");
        }
        expect("\t\tRETURN ");
        expect(p);
        expect("\n)\nFOR ");
        const std::string r = variable(variables);
        expect(" in ");
        expect(paths);
        expect("\nRETURN ");
        expect(r);
        if (ok() && at_ != text_.size()) {
            fail("text after the query");
        }
        // Done last because the edge collection is read after most variables are defined, so the
        // lists are complete only now.
        for (const std::string& variable : variables) {
            for (const std::string& collection : collections) {
                if (ok() && variable == collection) {
                    fail("a variable named as a collection: " + variable);
                }
            }
        }
        return error_;
    }

private:
    // A new variable: plain, and unlike every other.
    std::string variable(std::vector<std::string>& variables) {
        const std::size_t start = at_;
        while (at_ < text_.size() && (letter(text_[at_]) || digit(text_[at_]) || text_[at_] == '_')) {
            ++at_;
        }
        std::string name(text_.substr(start, at_ - start));
        if (!isPlain(name)) {
            fail("a variable not a plain name");
        }
        for (const std::string& other : variables) {
            if (other == name) {
                fail("a variable defined twice");
            }
        }
        variables.push_back(name);
        return name;
    }

    std::uint64_t number() {
        const std::size_t start = at_;
        std::uint64_t value = 0;
        // Nineteen digits fit in 64 bits, since nineteen nines are below 18446744073709551615. A
        // twentieth digit stays unread and fails the caller's next expect().
        while (at_ < text_.size() && digit(text_[at_]) && at_ - start < 19) {
            value = value * 10 + static_cast<std::uint64_t>(text_[at_++] - '0');
        }
        if (at_ == start || (text_[start] == '0' && at_ - start > 1)) {
            fail("bad number");
        }
        return value;
    }

    void depth() {
        const std::uint64_t min = number();
        expect("..");
        const std::uint64_t max = number();
        // Equal bounds pass, so 2..2 is a valid depth.
        if (ok() && min > max) {
            fail("depth's minimum above its maximum");
        }
    }

    // Past "\t\tFILTER p.edges[*": a condition over every edge.
    void edgeCondition() {
        // Two forms are accepted: [* RETURN CURRENT.a LIKE "%b"] ALL == true for patterns, and
        // [*].a ALL >= 3 for the other operators. The second passes false to comparison() so that
        // LIKE is found only in the first.
        if (lookingAt(" RETURN CURRENT.")) {
            at_ += 16;
            attributePath();
            expect(" LIKE ");
            stringLiteral(true);
            expect("] ALL == true");
            return;
        }
        expect("].");
        attributePath();
        expect(" ALL");
        comparison(false);
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::string error_;
};

}  // namespace

std::string checkQueryText(std::string_view text) {
    return Reader(text).check();
}

std::string checkRelationQuery(std::string_view text) {
    return Reader(text).checkRelation();
}

// Decodes no code points: the lead byte gives the sequence length and the range allowed for the
// second byte, and later bytes need only lie in 0x80 to 0xBF. Empty text is valid.
bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // Leads 0xC0 and 0xC1 fall through to the refusal, since they could only begin overlong
        // forms of ASCII characters.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // The tighter bounds refuse overlong forms after 0xE0 and surrogates after 0xED. For
            // example ED A0 80 would be U+D800, and its second byte exceeds 0x9F.
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            // After 0xF0 the lower bound again refuses overlong forms, and after 0xF4 the upper
            // bound stops at U+10FFFF.
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // Must come before the reads below, so a sequence cut off by the end of the text is
        // refused rather than read past it.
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
