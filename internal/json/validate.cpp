#include "json/validate.hpp"

#include "json/scan.hpp"
#include "support/status.hpp"

namespace aqlgen::json {

Error syntaxError(std::string_view text, Verdict verdict, const unsigned char* at) {
    if (verdict.kind == Verdict::End) {
        return Error{std::string(kUnexpectedEnd), ErrorCode::UnexpectedEnd, text.size()};
    }
    const auto offset = static_cast<std::size_t>(at - reinterpret_cast<const unsigned char*>(text.data()));
    // Compared as text: the same literal may stand at different addresses in different files.
    const ErrorCode code =
        std::string_view(verdict.place) == kDepthPlace ? ErrorCode::DepthExceeded : ErrorCode::InvalidCharacter;
    return Error{"invalid character '" + displayByte(*at) + "' " + verdict.place, code, offset};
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
    return std::string{'\\', 'x', kLowerHexDigits[byte >> 4], kLowerHexDigits[byte & 0xF]};
}

Status validate(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* const end = p + text.size();
    const unsigned char* at = nullptr;
    ContainerStack containers;
    const Verdict verdict = scanValue(p, end, containers, at);
    if (verdict.kind != Verdict::Ok) {
        return unexpected(syntaxError(text, verdict, at));
    }
    if (p != end) {
        return unexpected(syntaxError(text, bad("after top-level value"), p));
    }
    return {};
}

}  // namespace aqlgen::json
