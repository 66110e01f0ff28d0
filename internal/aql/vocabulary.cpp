// SPDX-License-Identifier: Apache-2.0
#include "aql/vocabulary.hpp"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "aql/letters.hpp"

namespace aqlgen::aql {

namespace {

constexpr char32_t lower(char32_t c) noexcept {
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

constexpr bool isBlank(char32_t c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

LetterView trimmed(LetterView text) noexcept {
    while (!text.empty() && isBlank(text.front())) {
        text = text.subspan(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text = text.first(text.size() - 1);
    }
    return text;
}

bool equalAsideCase(LetterView a, std::string_view b) noexcept {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char32_t x, char y) {
               return lower(x) == lower(static_cast<unsigned char>(y));
           });
}

// The row a Spelling stands for; any other row stands for itself.
const Word* meaning(const Word& word) noexcept {
    if (word.role != Role::Spelling) {
        return &word;
    }
    return &kVocabulary[vocabulary::find(word.field, word.means)];
}

// The first row of field whose text equals text under fold, for rows that
// keep(row).
template <class Keep>
const Word* firstFolded(WordField field, LetterView text, Keep keep) noexcept {
    for (const Word& word : kVocabulary) {
        if (word.field == field && keep(word) && equalAsideCase(text, word.text)) {
            return &word;
        }
    }
    return nullptr;
}

// A character of a text of bytes (ASCII) or of characters.
constexpr char32_t letter(char c) noexcept {
    return static_cast<unsigned char>(c);
}
constexpr char32_t letter(char32_t c) noexcept {
    return c;
}

// Edits between two texts of characters: insert, delete, replace, or swap
// two neighbours, letter case aside (the optimal string alignment distance).
// Three rows of the table, on the stack for the words of the vocabulary and
// of the records.
template <class A, class B>
std::size_t letterEdits(const A& a, const B& b) {
    constexpr std::size_t kOnStack = 64;
    const std::size_t width = b.size() + 1;
    std::array<std::size_t, 3 * kOnStack>
        small;  // NOLINT(cppcoreguidelines-pro-type-member-init): each cell is set before it is read
    std::vector<std::size_t> large;
    if (width > kOnStack) {
        large.resize(3 * width);
    }
    std::size_t* rows[3] = {};  // two rows back, one back, this one
    for (std::size_t r = 0; r < 3; ++r) {
        rows[r] = (width > kOnStack ? large.data() : small.data()) + r * width;
    }
    for (std::size_t j = 0; j <= b.size(); ++j) {
        rows[2][j] = j;
    }
    const auto same = [&](std::size_t i, std::size_t j) { return lower(letter(a[i])) == lower(letter(b[j])); };
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::rotate(rows, rows + 1, rows + 3);
        std::size_t* const before = rows[0];
        std::size_t* const above = rows[1];
        std::size_t* const row = rows[2];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            row[j] = std::min({above[j] + 1, row[j - 1] + 1, above[j - 1] + (same(i - 1, j - 1) ? 0 : 1)});
            if (i > 1 && j > 1 && same(i - 1, j - 2) && same(i - 2, j - 1)) {
                row[j] = std::min(row[j], before[j - 2] + 1);
            }
        }
    }
    return rows[2][b.size()];
}

bool isAscii(std::string_view text) noexcept {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The row of field nearest to text by edits, within the bound: at most two,
// fewer than the row's text has letters, and one for every three of them (at
// least one), so that short words draw in only their own slips (G for GT,
// not IN; txt for text, not set). Of equally near rows, the first. Other
// spellings are only taken whole: short ones (int, str, NE) would draw in
// every short word.
const Word* nearestByEdits(WordField field, LetterView text) {
    const Word* nearest = nullptr;
    std::size_t best = 3;
    for (const Word& word : kVocabulary) {
        if (word.field != field || word.role == Role::Spelling) {
            continue;
        }
        const std::size_t gap =
            text.size() > word.text.size() ? text.size() - word.text.size() : word.text.size() - text.size();
        if (gap >= best) {
            continue;  // never nearer than best: at least gap edits
        }
        const std::size_t edits = letterEdits(text, word.text);
        if (edits < best && edits < word.text.size() && edits <= std::max<std::size_t>(1, word.text.size() / 3)) {
            best = edits;
            nearest = &word;
        }
    }
    return nearest;
}

Reading readLetters(WordField field, LetterView letters) {
    const LetterView bare = trimmed(letters);
    if (const Word* word = firstFolded(field, bare, [](const Word& w) { return w.role != Role::Spelling; })) {
        return {word, Closeness::LetterCaseOrBlanks};
    }
    if (const Word* word = firstFolded(field, bare, [](const Word& w) { return w.role == Role::Spelling; })) {
        return {meaning(*word), Closeness::OtherSpelling};
    }
    if (const Word* word = nearestByEdits(field, bare)) {
        return {meaning(*word), Closeness::Edits};
    }
    return {};
}

// Whether text begins with word (ASCII, lower case), letter case aside;
// if so, text is moved past it.
bool takeFolded(LetterView& text, std::string_view word) noexcept {
    if (text.size() < word.size() || !equalAsideCase(text.first(word.size()), word)) {
        return false;
    }
    text = text.subspan(word.size());
    return true;
}

// Blanks, _ and - between the words of a MatchType; whether any were taken.
bool takeSeparators(LetterView& text) noexcept {
    bool any = false;
    while (!text.empty() && (isBlank(text.front()) || text.front() == '_' || text.front() == '-')) {
        text = text.subspan(1);
        any = true;
    }
    return any;
}

// The negation a text begins with ("does not", "isn't", "not", "!", "$not",
// the "$n" of $nin, the "n" of nin); text is moved past it and the
// separators after it. glued: a word of letters with no separator after it
// (then what follows must be a word for the text to negate: "notcontains",
// not "notable").
bool takeNegation(LetterView& text, bool& glued) noexcept {
    LetterView rest = text;
    bool taken = false;
    for (const std::string_view auxiliary : {"does", "do", "is"}) {
        LetterView after = rest;
        if (takeFolded(after, auxiliary)) {
            takeSeparators(after);
            if (takeFolded(after, "not") || takeFolded(after, "n't") || takeFolded(after, "nt")) {
                rest = after;
                taken = true;
                break;
            }
        }
    }
    bool letters = true;
    if (!taken && !takeFolded(rest, "not") && !takeFolded(rest, "$not")) {
        if (takeFolded(rest, "!")) {
            letters = false;
        } else {
            LetterView in = rest;
            if (!(takeFolded(in, "$n") || takeFolded(in, "n")) || !equalAsideCase(in, "in")) {
                return false;
            }
            rest = in;
        }
    }
    glued = !takeSeparators(rest) && letters;
    text = rest;
    return true;
}

}  // namespace

Negation readNegation(std::string_view matchType) {
    // A listed word, and a word that asks for == on purpose, negate nothing.
    if (const std::size_t row = vocabulary::find(WordField::MatchType, matchType);
        row < kVocabularySize && (kVocabulary[row].role == Role::Listed || kVocabulary[row].role == Role::Equality)) {
        return {};
    }
    if (const Reading whole = readWord(WordField::MatchType, matchType);
        whole.word != nullptr && whole.word->role == Role::Listed && whole.word->gives.op == "!=") {
        return {true, nullptr, true};  // NE, !=, <>, not equal, a slip of NEQ ...
    }
    const Letters letters = lettersOf(matchType);
    LetterView text = trimmed(letters.text);
    bool glued = false;
    if (!takeNegation(text, glued)) {
        return {};
    }
    if (text.empty()) {
        return {true, nullptr, true};
    }
    const Reading rest = readLetters(WordField::MatchType, text);
    if (rest.word == nullptr) {
        return glued ? Negation{} : Negation{true, nullptr, false};
    }
    if (rest.word->role == Role::Equality) {
        return {true, nullptr, true};
    }
    if (rest.word->gives.op == "!=") {
        return {};  // a negated negation
    }
    return {true, rest.word, false};
}

const Word* negationOf(const Word* negated, Group group) noexcept {
    // Each operator and its negation (LIKE has none).
    constexpr std::pair<std::string_view, std::string_view> kOpposites[] = {
        {"==", "!="}, {">", "<="}, {"<", ">="}, {">=", "<"}, {"<=", ">"}};
    const std::string_view op = negated == nullptr ? std::string_view("==") : negated->gives.op;
    std::string_view opposite;
    for (const auto& [of, is] : kOpposites) {
        opposite = of == op ? is : opposite;
    }
    for (const Word& word : kVocabulary) {
        if (word.field == WordField::MatchType && word.role == Role::Listed && word.group == group &&
            !opposite.empty() && word.gives.op == opposite) {
            return &word;
        }
    }
    return nullptr;
}

Group dataTypeGroup(std::string_view dataType) noexcept {
    for (const Word& word : kVocabulary) {
        if (word.field == WordField::DataType && word.role == Role::Listed && word.text == dataType) {
            return word.group;
        }
    }
    return Group::Other;
}

Reading readWord(WordField field, std::string_view text) {
    if (const std::size_t row = vocabulary::find(field, text); row < kVocabularySize) {
        return {meaning(kVocabulary[row]),
                kVocabulary[row].role == Role::Spelling ? Closeness::OtherSpelling : Closeness::Exact};
    }
    const Letters letters = lettersOf(text);
    Reading reading = readLetters(field, letters.text);
    if (reading.word != nullptr) {
        reading.lookAlike = letters.lookAlike;
        reading.lookAlikeAs = letters.lookAlikeAs;
    }
    return reading;
}

std::size_t editDistance(std::string_view a, std::string_view b) {
    if (isAscii(a) && isAscii(b)) {
        return letterEdits(a, b);
    }
    return letterEdits(lettersOf(a).text, lettersOf(b).text);
}

namespace {

constexpr std::string_view kDirections[] = {"OUTBOUND", "INBOUND", "ANY"};

std::string upperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

}  // namespace

std::string_view directionWord(std::string_view text) {
    const std::string upper = upperCase(text);
    for (const std::string_view word : kDirections) {
        if (upper == word) {
            return word;
        }
    }
    return {};
}

std::string_view nearDirection(std::string_view text) {
    if (text.size() <= 2 || text.size() > 10) {
        return {};
    }
    const std::string upper = upperCase(text);
    for (const std::string_view word : kDirections) {
        if (editDistance(upper, word) <= 2) {
            return word;
        }
    }
    return {};
}

}  // namespace aqlgen::aql
