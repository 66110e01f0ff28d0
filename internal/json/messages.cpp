// SPDX-License-Identifier: Apache-2.0
#include "json/messages.hpp"

#include <algorithm>
#include <vector>

#include "json/byte_classes.hpp"
#include "json/scan.hpp"

namespace aqlgen::json {

// The pointer at is read only when the verdict is not End, so at the end of input it may stand
// just past the text. For other verdicts it must point into text, because the offset is its
// distance from the first byte.
Error syntaxError(std::string_view text, Verdict verdict, const unsigned char* at) {
    if (verdict.kind == Verdict::End) {
        return Error{std::string(kUnexpectedEnd), ErrorCode::UnexpectedEnd, text.size(), {}, {}};
    }
    const auto offset = static_cast<std::size_t>(at - reinterpret_cast<const unsigned char*>(text.data()));
    const ErrorCode code = verdict.kind == Verdict::TooDeep ? ErrorCode::DepthExceeded : ErrorCode::InvalidCharacter;
    return Error{"invalid character '" + displayByte(*at) + "' " + verdict.place, code, offset, {}, {}};
}

std::string displayByte(unsigned char byte) {
    switch (byte) {
        case '\t':
            return "\\t";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\'':
            return "\\'";
        case '\\':
            return "\\\\";
        default:
            break;
    }
    if (byte >= 0x20 && byte <= 0x7E) {
        return {static_cast<char>(byte)};
    }
    // Control bytes and bytes from 0x7F up come here: 0xC3 is split into 12 and 3 and shown as
    // \xc3.
    return std::string{'\\', 'x', kLowerHexDigits[byte >> 4], kLowerHexDigits[byte & 0xF]};
}

namespace {

// The fields from the top of the document down to path's, joined by dots;
// with positions, a list element's position after the field that holds it.
std::string joinedFields(const FieldPath* path, bool withPositions) {
    // Steps link from the innermost field up to the top, so they are gathered in that order and
    // then reversed. A null path leaves the text empty.
    std::vector<const FieldPath*> chain;
    for (const FieldPath* at = path; at != nullptr; at = at->parent) {
        chain.push_back(at);
    }
    std::reverse(chain.begin(), chain.end());
    std::string text;
    for (const FieldPath* at : chain) {
        if (!text.empty()) {
            text.push_back('.');
        }
        text.append(at->field());
        // Position 0 is a real element and prints as [0]; only kNone means no list position.
        if (withPositions && at->position != kNone) {
            text.append("[").append(std::to_string(at->position)).append("]");
        }
    }
    return text;
}

}  // namespace

std::string describePath(const FieldPath* path) {
    std::string text = joinedFields(path, false);
    text.append(" (").append(path->record()).append(")");
    return text;
}

// MismatchPath in locate.cpp takes the field names back out of this message, between "type
// mismatch at " and the first " (", so the wording here and in describePath must change together
// with it. List positions stay out of the message and go into the error separately.
Error typeMismatch(const FieldPath* path, const std::string& expected, std::string_view found, std::size_t offset) {
    std::string message = "type mismatch at ";
    // Null is handled here because describePath reads the record of the last step.
    message.append(path == nullptr ? "the top level" : describePath(path));
    message.append(": expected ").append(expected).append(", found ").append(found);
    return Error{std::move(message), ErrorCode::TypeMismatch, offset, positionedPath(path), {}};
}

std::string positionedPath(const FieldPath* path) {
    return joinedFields(path, true);
}

}  // namespace aqlgen::json
