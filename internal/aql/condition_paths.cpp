// SPDX-License-Identifier: Apache-2.0
// A condition's attribute path: missing or with an empty part, blanks
// around a part, and a path that names another attribute than it seems to
// (look-alike letters of another script, the loop variable, brackets).
#include <algorithm>
#include <string>
#include <string_view>

#include "aql/cold.hpp"
#include "aql/condition_judges.hpp"
#include "aql/letters.hpp"
#include "aql/name_warnings.hpp"

namespace aqlgen::aql::judges {

namespace {

bool hasEmptyPart(std::string_view path) {
    return path.empty() || path.front() == '.' || path.back() == '.' || path.find("..") != std::string_view::npos;
}

// A blank (ASCII or another Unicode space) at the start or end of a part;
// only a character beyond ASCII is decoded.
bool isSpaceAt(std::string_view text, bool front) {
    if (text.empty()) {
        return false;
    }
    const char edge = front ? text.front() : text.back();
    if (static_cast<unsigned char>(edge) < 0x80) {
        return edge == ' ' || (edge >= '\t' && edge <= '\r');
    }
    const Letters letters = lettersOf(front ? text.substr(0, 4) : text.substr(text.size() < 4 ? 0 : text.size() - 4));
    const char32_t c = front ? letters.text.front() : letters.text.back();
    return c == ' ';
}

// The path with the blanks around each part taken away, or empty when none
// has any.
std::string withoutBlanks(std::string_view path) {
    bool any = false;
    for (std::size_t start = 0; start <= path.size() && !any;) {
        const std::size_t point = std::min(path.find('.', start), path.size());
        const std::string_view part = path.substr(start, point - start);
        any = isSpaceAt(part, true) || isSpaceAt(part, false);
        start = point + 1;
    }
    if (!any) {
        return {};
    }
    std::string trimmed;
    bool changed = false;
    for (;;) {
        const std::size_t point = path.find('.');
        std::string_view part = path.substr(0, point);
        while (!part.empty() && isSpaceAt(part, true)) {
            changed = true;
            part.remove_prefix(part.front() == ' ' || (part.front() >= '\t' && part.front() <= '\r') ? 1
                               : static_cast<unsigned char>(part.front()) >= 0xE0                    ? 3
                                                                                                     : 2);
        }
        while (!part.empty() && isSpaceAt(part, false)) {
            changed = true;
            std::size_t back = 1;
            while (back < part.size() && (static_cast<unsigned char>(part[part.size() - back]) & 0xC0) == 0x80) {
                ++back;
            }
            part.remove_suffix(back);
        }
        trimmed.append(part);
        if (point == std::string_view::npos) {
            break;
        }
        trimmed.push_back('.');
        path.remove_prefix(point + 1);
    }
    return changed ? trimmed : std::string();
}

// An attribute path that names another attribute than it seems to: a part
// that mixes Latin letters with Greek or Cyrillic look-alikes, a path that
// begins with the loop variable (x.age is written x.x.age), a part with an
// index in brackets (tags[0] is the name of one attribute).
AQLGEN_COLD void judgeNamesElsewhere(const DecodedCondition& decoded, std::vector<Warning>& found) {
    const std::string_view path = decoded.attribute.text;
    const auto quoted = [&] { return "Attribute " + shownQuoted(path); };
    std::string latin;
    MixedScripts first;
    // Only a path with a character beyond ASCII can mix scripts.
    const bool ascii = std::all_of(path.begin(), path.end(), [](char c) { return (c & 0x80) == 0; });
    for (std::size_t start = 0; !ascii && start <= path.size();) {
        const std::size_t point = std::min(path.find('.', start), path.size());
        const std::string_view part = path.substr(start, point - start);
        MixedScripts mixed = mixedScripts(part);
        if (mixed.letter != 0 && first.letter == 0) {
            first = mixed;
        }
        latin.append(mixed.letter != 0 ? std::string_view(mixed.latin) : part);
        if (point < path.size()) {
            latin.push_back('.');
        }
        start = point + 1;
    }
    if (first.letter != 0) {
        found.push_back({quoted() + " mixes Latin letters with " + unicodeName(first.letter) + ", drawn like \"" +
                             std::string(1, first.as) + "\", so that it names another attribute than " +
                             shownQuoted(latin) + writtenTail(decoded, ": "),
                         decoded.attribute.at, WarningCode::MixedScripts, didYouMean(latin)});
    }
    if (path.starts_with("x.") && !hasEmptyPart(path.substr(2))) {
        found.push_back({quoted() +
                             " begins with x., which a path does not take for the loop variable: it names an "
                             "attribute \"x\" of the document" +
                             writtenTail(decoded, ": "),
                         decoded.attribute.at, WarningCode::LoopVariableInAttribute, didYouMean(path.substr(2))});
    }
    if (const std::size_t open = path.find('['); open != std::string_view::npos) {
        const std::size_t close = path.find(']', open);
        if (close != std::string_view::npos && path.substr(open, close - open).find('.') == std::string_view::npos) {
            found.push_back({quoted() + " holds " + std::string(path.substr(open, close - open + 1)) +
                                 ", which a path does not read as an index: the brackets are part of an "
                                 "attribute's name" +
                                 writtenTail(decoded, ": "),
                             decoded.attribute.at, WarningCode::BracketsInAttribute});
        }
    }
}

// Whether judgeNamesElsewhere may find anything (most paths: plain ASCII).
bool mayNameElsewhere(std::string_view path) {
    return path.starts_with("x.") ||
           std::any_of(path.begin(), path.end(), [](char c) { return c == '[' || (c & 0x80) != 0; });
}

}  // namespace

void judgeAttribute(const DecodedCondition& decoded, std::vector<Warning>& found) {
    const DecodedText& attribute = decoded.attribute;
    // An Attribute of another kind than string or null is refused: the error tells.
    if (!attribute.present && (decoded.cutShort || attribute.otherKind)) {
        return;
    }
    if (attribute.present && !hasEmptyPart(attribute.text)) {
        if (const std::string trimmed = withoutBlanks(attribute.text); !trimmed.empty() && !hasEmptyPart(trimmed)) {
            found.push_back({"Attribute " + shownQuoted(attribute.text) +
                                 " has blanks around a part, which make it name another attribute than " +
                                 shownQuoted(trimmed) + writtenTail(decoded, ": "),
                             attribute.at, WarningCode::BlanksInAttribute, didYouMean(trimmed)});
        }
        if (mayNameElsewhere(attribute.text)) {
            judgeNamesElsewhere(decoded, found);
        }
        return;
    }
    const std::string tail = writtenTail(decoded, ": ");
    if (!attribute.present) {
        found.push_back({"the condition has no Attribute" + tail, attribute.null ? attribute.nullAt : decoded.brace,
                         WarningCode::EmptyAttributePath});
        return;
    }
    found.push_back(
        {"Attribute " + shownQuoted(attribute.text) +
             (attribute.text.empty() ? " is empty" : " has an empty part (a leading, trailing or doubled point)") +
             tail,
         attribute.at, WarningCode::EmptyAttributePath});
}

}  // namespace aqlgen::aql::judges
