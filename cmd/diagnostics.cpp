// SPDX-License-Identifier: Apache-2.0
#include "diagnostics.hpp"

#include <unistd.h>

#include <array>
#include <charconv>

#include "aqlgen/locate.hpp"
#include "aqlgen/queries.hpp"
#include "shell_quoted.hpp"

namespace aqlgen::convert {

namespace {

// A number's decimal digits, in a buffer of the caller's.
class Decimal {
public:
    // The result of to_chars is not checked because the buffer holds the digits of the largest
    // 64-bit value. No terminating zero is written, so end_ alone marks where the number stops.
    explicit Decimal(std::size_t value) noexcept {
        end_ = std::to_chars(digits_.data(), digits_.data() + digits_.size(), value).ptr;
    }
    // The view points into this object, so the Decimal must outlive each use of it.
    [[nodiscard]] std::string_view text() const noexcept {
        return {digits_.data(), static_cast<std::size_t>(end_ - digits_.data())};
    }

private:
    // The largest 64-bit value, 18446744073709551615, takes 20 digits.
    std::array<char, 24> digits_{};
    // Points into this object's own digits_, so a Decimal is used where it was made, not copied.
    char* end_;
};

// The words serve both the text line and the JSON member. A value outside the enumeration also
// falls through to "error".
std::string_view severityName(Severity severity) {
    switch (severity) {
        case Severity::Note:
            return "note";
        case Severity::Warning:
            return "warning";
        case Severity::Error:
            break;
    }
    return "error";
}

// text with every byte that begins no well-formed UTF-8 sequence replaced by
// U+FFFD, so that the JSON written is UTF-8 whatever a file name holds.
std::string wellFormed(std::string_view text) {
    std::string result;
    // Enough for well-formed text; each replaced byte takes three bytes instead of one, so the
    // string may still grow.
    result.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* const end = p + text.size();
    while (p != end) {
        const std::size_t length = aql::WellFormedLength(p, end);
        if (length == 0) {
            // Only one byte is skipped, so the next one gets its own chance to begin a sequence:
            // the bytes C3 28 become U+FFFD followed by "(".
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
    // The first member also opens the object; closing it is left to the caller. The key is written
    // unescaped, so it must need no escaping, while the value may hold any bytes.
    out.append(first ? "{\"" : ",\"");
    out.append(key);
    out.append("\":");
    out.append(wellFormedJSONString(value));
}

// Always writes a leading comma, so a member must already stand before it in the object.
void appendNumber(OutputBuffer& out, std::string_view key, std::size_t value) {
    out.append(",\"");
    out.append(key);
    out.append("\":");
    out.append(Decimal(value).text());
}

// The view borrows from name.text, which must stay alive while it is used.
std::string_view shown(DocumentName name) {
    return name.standardInput ? std::string_view("<stdin>") : name.text;
}

// FILE:LINE:COLUMN: SEVERITY: MESSAGE; HINT (at PATH)
void appendTextLine(OutputBuffer& out, std::string_view name, aql::Position at, const Diagnostic& diagnostic) {
    // Named variables, because the list below holds views into their digits for the whole loop.
    const Decimal line(at.line);
    const Decimal column(at.column);
    for (const std::string_view piece :
         {name, std::string_view(":"), line.text(), std::string_view(":"), column.text(), std::string_view(": "),
          severityName(diagnostic.severity), std::string_view(": "), std::string_view(diagnostic.message)}) {
        out.append(piece);
    }
    if (!diagnostic.hint.empty()) {
        out.append("; ");
        out.append(diagnostic.hint);
    }
    if (!diagnostic.path.empty()) {
        out.append(" (at ");
        out.append(diagnostic.path);
        out.push_back(')');
    }
    out.push_back('\n');
}

// {"file":..,"line":..,"column":..,"offset":..,"severity":..,"code":..,"message":..,"path":..,"hint":..}
// (the message alone, as the library, the package and the module give it;
// the text line shows the hint after it)
void appendJsonLine(OutputBuffer& out, std::string_view name, aql::Position at, std::size_t fileOffset,
                    const Diagnostic& diagnostic) {
    // Must come first, since this call opens the object.
    appendMember(out, "file", name, true);
    appendNumber(out, "line", at.line);
    appendNumber(out, "column", at.column);
    appendNumber(out, "offset", fileOffset);
    appendMember(out, "severity", severityName(diagnostic.severity));
    appendMember(out, "code", diagnostic.code);
    appendMember(out, "message", diagnostic.message);
    // An empty path or hint leaves its key out altogether, so readers of the JSON cannot count on
    // either.
    if (!diagnostic.path.empty()) {
        appendMember(out, "path", diagnostic.path);
    }
    if (!diagnostic.hint.empty()) {
        appendMember(out, "hint", diagnostic.hint);
    }
    out.append("}\n");
}

}  // namespace

std::string wellFormedJSONString(std::string_view text) {
    // The bytes are repaired before the escaping, so JSONString receives only well-formed UTF-8.
    return aql::JSONString(wellFormed(text));
}

ReadyNames readyNames(DocumentName name) {
    // Only a real file name is shell-quoted; <stdin> stays bare. The JSON form carries its own
    // double quotes.
    return {name.standardInput ? std::string(shown(name)) : shellQuoted(name.text), wellFormedJSONString(shown(name))};
}

DiagnosticWriter::DiagnosticWriter(DiagnosticsFormat format)
    : format_(format), out_(std::make_unique<OutputBuffer>(STDERR_FILENO)) {}

// Keeps views of the name and the document, not copies, so both must stay alive until end().
void DiagnosticWriter::begin(DocumentName name, std::string_view document, std::size_t skipped) {
    name_ = name;
    document_ = document;
    skipped_ = skipped;
    locator_.emplace(document);
}

// Valid only between begin() and end(), because the locator is used without a check.
void DiagnosticWriter::add(const Diagnostic& diagnostic) {
    const aql::Position at = locator_->at(diagnostic.offset);
    if (format_ == DiagnosticsFormat::Text) {
        appendTextLine(*out_, shown(name_), at, diagnostic);
    } else {
        // Held to the document's end, then moved by the skipped bytes: with 3 skipped, offset 10
        // is reported as 13, and in a 100-byte document offset 250 as 103.
        const std::size_t offset = diagnostic.offset < document_.size() ? diagnostic.offset : document_.size();
        appendJsonLine(*out_, shown(name_), at, skipped_ + offset, diagnostic);
    }
}

void DiagnosticWriter::end() {
    // After this, add() needs a new begin(); the buffer stays for the next document.
    locator_.reset();
    (void)out_->finish();
}

void DiagnosticWriter::unreadable(DocumentName name, std::string_view reason) {
    // Only the text line uses the quoted name; the JSON object gives the name and the reason as
    // separate members.
    const std::string quoted = name.standardInput ? std::string(shown(name)) : shellQuoted(name.text);
    programError(name, quoted + ": " + std::string(reason), reason);
}

void DiagnosticWriter::outputRefused(DocumentName name, std::string_view reason) {
    // The text line does not name the document, so both formats share this message; only the JSON
    // object adds the file.
    const std::string message = "cannot write to standard output: " + std::string(reason);
    programError(name, message, message);
}

// Text: "aqlgen-convert: " and text. JSON: the document's name, the
// severity and message, without a place or a code.
void DiagnosticWriter::programError(DocumentName name, std::string_view text, std::string_view message) {
    // Needs no begin(), as it uses neither the locator nor the stored document, and the line is
    // finished at once.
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

// Passes its pieces straight to writeAll, without a writer or its buffer. With null names the
// pieces around the name become empty too, so the JSON remains a valid object that starts with
// "severity".
void DiagnosticWriter::outOfMemory(DiagnosticsFormat format, const ReadyNames* names) noexcept {
    if (format == DiagnosticsFormat::Text) {
        (void)writeAll(STDERR_FILENO, {"aqlgen-convert: ", names != nullptr ? std::string_view(names->quoted) : "",
                                       names != nullptr ? ": " : "", "out of memory\n"});
    } else {
        (void)writeAll(STDERR_FILENO,
                       {names != nullptr ? "{\"file\":" : "{", names != nullptr ? std::string_view(names->json) : "",
                        names != nullptr ? "," : "", "\"severity\":\"error\",\"message\":\"out of memory\"}\n"});
    }
}

}  // namespace aqlgen::convert
