// SPDX-License-Identifier: Apache-2.0
#include "diagnostics.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

#include "aqlgen/locate.hpp"
#include "aqlgen/queries.hpp"
#include "json/string_decoder.hpp"

namespace aqlgen::convert {

namespace {

// A number's decimal digits, in a buffer of the caller's.
class Decimal {
public:
    explicit Decimal(std::size_t value) noexcept {
        end_ = std::to_chars(digits_.data(), digits_.data() + digits_.size(), value).ptr;
    }
    [[nodiscard]] std::string_view text() const noexcept {
        return {digits_.data(), static_cast<std::size_t>(end_ - digits_.data())};
    }

private:
    std::array<char, 24> digits_{};
    char* end_;
};

std::string_view severityName(Severity severity) {
    return severity == Severity::Warning ? "warning" : "error";
}

// text with every byte that begins no well-formed UTF-8 sequence replaced by
// U+FFFD, so that the JSON written is UTF-8 whatever a file name holds.
std::string wellFormed(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* const end = p + text.size();
    while (p != end) {
        const std::size_t length = json::wellFormedLength(p, end);
        if (length == 0) {
            result.append("\xEF\xBF\xBD");
            ++p;
        } else {
            result.append(reinterpret_cast<const char*>(p), length);
            p += length;
        }
    }
    return result;
}

// ,"key":"value" (the comma left out for the first member)
void appendMember(OutputBuffer& out, std::string_view key, std::string_view value, bool first = false) {
    out.append(first ? "{\"" : ",\"");
    out.append(key);
    out.append("\":");
    out.append(aql::JSONString(wellFormed(value)));
}

void appendNumber(OutputBuffer& out, std::string_view key, std::size_t value) {
    out.append(",\"");
    out.append(key);
    out.append("\":");
    out.append(Decimal(value).text());
}

bool isPlain(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("%+,-./_@").find(static_cast<char>(c)) != std::string_view::npos || c >= 0x80;
}

// A file name as GNU tools show it in their messages: as it is when the
// shell would take it so; between double quotes when it holds a single quote
// and nothing a shell reads inside double quotes; else between single quotes
// (a quote as '\'' and a control character as $'\n' or $'\ooo', so that the
// message stays on one line).
std::string shellQuoted(std::string_view name) {
    bool plain = !name.empty();
    for (const char c : name) {
        plain = plain && isPlain(static_cast<unsigned char>(c));
    }
    if (plain) {
        return std::string(name);
    }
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
            const std::array<char, 4> octal = {'\\', static_cast<char>('0' + (byte >> 6)),
                                               static_cast<char>('0' + ((byte >> 3) & 7)),
                                               static_cast<char>('0' + (byte & 7))};
            quoted.append("'$'").append(c == '\n' ? "\\n" : c == '\t' ? "\\t" : std::string_view(octal.data(), 4));
            quoted.append("''");
        } else {
            quoted.push_back(c);
        }
    }
    quoted.push_back('\'');
    return quoted;
}

std::string_view shown(DocumentName name) {
    return name.standardInput ? std::string_view("<stdin>") : name.text;
}

}  // namespace

DiagnosticWriter::DiagnosticWriter(DiagnosticsFormat format)
    : format_(format), out_(std::make_unique<OutputBuffer>(STDERR_FILENO)) {}

void DiagnosticWriter::report(DocumentName name, std::string_view document, std::size_t skipped,
                              std::span<const Diagnostic> diagnostics) {
    std::vector<std::size_t> offsets;
    offsets.reserve(diagnostics.size());
    for (const Diagnostic& diagnostic : diagnostics) {
        offsets.push_back(diagnostic.offset);
    }
    const std::vector<aql::Position> positions = aql::LocateAll(document, offsets);
    OutputBuffer& out = *out_;
    for (std::size_t i = 0; i < diagnostics.size(); ++i) {
        const Diagnostic& diagnostic = diagnostics[i];
        if (format_ == DiagnosticsFormat::Text) {
            const Decimal line(positions[i].line);
            const Decimal column(positions[i].column);
            for (const std::string_view piece :
                 {shown(name), std::string_view(":"), line.text(), std::string_view(":"), column.text(),
                  std::string_view(": "), severityName(diagnostic.severity), std::string_view(": "),
                  std::string_view(diagnostic.message)}) {
                out.append(piece);
            }
            if (!diagnostic.path.empty()) {
                out.append(" (at ");
                out.append(diagnostic.path);
                out.push_back(')');
            }
        } else {
            appendMember(out, "file", shown(name), true);
            appendNumber(out, "line", positions[i].line);
            appendNumber(out, "column", positions[i].column);
            appendNumber(out, "offset",
                         skipped + (diagnostic.offset < document.size() ? diagnostic.offset : document.size()));
            appendMember(out, "severity", severityName(diagnostic.severity));
            appendMember(out, "code", diagnostic.code);
            appendMember(out, "message", diagnostic.message);
            if (!diagnostic.path.empty()) {
                appendMember(out, "path", diagnostic.path);
            }
            out.push_back('}');
        }
        out.push_back('\n');
    }
    (void)out.finish();
}

void DiagnosticWriter::unreadable(DocumentName name, std::string_view reason) {
    const std::string quoted = name.standardInput ? std::string(shown(name)) : shellQuoted(name.text);
    programError(name, quoted + ": " + std::string(reason), reason);
}

void DiagnosticWriter::outputRefused(DocumentName name, std::string_view reason) {
    const std::string message = "cannot write to standard output: " + std::string(reason);
    programError(name, message, message);
}

// Text: "aqlgen-convert: " and text. JSON: the document's name, the
// severity and message, without a place or a code.
void DiagnosticWriter::programError(DocumentName name, std::string_view text, std::string_view message) {
    OutputBuffer& out = *out_;
    if (format_ == DiagnosticsFormat::Text) {
        out.append(kProgramName);
        out.append(": ");
        out.append(text);
    } else {
        appendMember(out, "file", shown(name), true);
        appendMember(out, "severity", "error");
        appendMember(out, "message", message);
        out.push_back('}');
    }
    out.push_back('\n');
    (void)out.finish();
}

void DiagnosticWriter::outOfMemory(DiagnosticsFormat format) noexcept {
    (void)writeAll(STDERR_FILENO, {format == DiagnosticsFormat::Text ? "aqlgen-convert: out of memory\n"
                                                                     : "{\"severity\":\"error\",\"message\":"
                                                                       "\"out of memory\"}\n"});
}

}  // namespace aqlgen::convert
