// SPDX-License-Identifier: Apache-2.0
// What makes a name point elsewhere than its author meant, for the warnings
// of a Type (a collection, an edge collection) and of each part of an
// attribute path: blanks at its ends, and Greek or Cyrillic letters drawn
// like Latin ones among Latin letters (a Cyrillic е in "Pеrson"). Pure
// functions of the name's UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace aqlgen::aql {

// The name without the blanks (ASCII or Unicode spaces) at its ends, or
// empty when it has none there (or holds nothing else).
std::string withoutEndBlanks(std::string_view name);

// Whether a name surely has neither (ASCII, no blank at either end), told
// without a look at its characters one by one beyond its bytes.
bool surelyPlainName(std::string_view name) noexcept;

// A name that mixes Latin letters with look-alikes of another script.
struct MixedScripts {
    char32_t letter = 0;  // the first look-alike, or 0 when the name mixes none
    char as = 0;          // ... and the Latin letter it is drawn like
    std::string latin;    // the name with each such look-alike read as its Latin letter
};

// Of one name; in an attribute path, each part is judged on its own (a
// Cyrillic part beside a Latin one mixes nothing).
MixedScripts mixedScripts(std::string_view name);

}  // namespace aqlgen::aql
