// SPDX-License-Identifier: Apache-2.0
#include "aql/messages.hpp"

#include "aqlgen/queries.hpp"

#include "aql/vocabulary.hpp"
#include "json/byte_classes.hpp"

namespace aqlgen::aql {

std::string JSONString(std::string_view text) {
    constexpr const char* kHex = json::kLowerHexDigits;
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

std::string textDataTypeHint(std::string_view dataType) {
    const Reading reading = readWord(Field::DataType, dataType);
    if (reading.word == nullptr || reading.word->role != Role::Listed || reading.word->group != Group::Text ||
        reading.closeness == Closeness::Exact) {
        return {};
    }
    return "did you mean DataType " + JSONString(reading.word->text) + "?";
}

}  // namespace aqlgen::aql
