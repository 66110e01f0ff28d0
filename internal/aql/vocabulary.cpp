// SPDX-License-Identifier: Apache-2.0
#include "aql/vocabulary.hpp"

#include <algorithm>
#include <vector>

namespace aqlgen::aql {

namespace {

constexpr char lower(char c) noexcept {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool isBlank(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view trimmed(std::string_view text) noexcept {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool equalAsideCase(std::string_view a, std::string_view b) noexcept {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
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
const Word* firstFolded(Field field, std::string_view text, Keep keep) noexcept {
    for (const Word& word : kVocabulary) {
        if (word.field == field && keep(word) && equalAsideCase(text, word.text)) {
            return &word;
        }
    }
    return nullptr;
}

// The row of field nearest to text by edits, within the bound: at most two,
// fewer than the row's text has bytes, and one for every three of them (at
// least one), so that short words draw in only their own slips (G for GT,
// not IN; txt for text, not set). Of equally near rows, the first. Other
// spellings are only taken whole: short ones (int, str, NE) would draw in
// every short word.
const Word* nearestByEdits(Field field, std::string_view text) {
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
        const std::size_t edits = editDistance(text, word.text);
        if (edits < best && edits < word.text.size() && edits <= std::max<std::size_t>(1, word.text.size() / 3)) {
            best = edits;
            nearest = &word;
        }
    }
    return nearest;
}

}  // namespace

Group dataTypeGroup(std::string_view dataType) noexcept {
    for (const Word& word : kVocabulary) {
        if (word.field == Field::DataType && word.role == Role::Listed && word.text == dataType) {
            return word.group;
        }
    }
    return Group::Other;
}

Reading readWord(Field field, std::string_view text) {
    if (const std::size_t row = vocabulary::find(field, text); row < kVocabularySize) {
        return {meaning(kVocabulary[row]),
                kVocabulary[row].role == Role::Spelling ? Closeness::OtherSpelling : Closeness::Exact};
    }
    const std::string_view bare = trimmed(text);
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

std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace aqlgen::aql
