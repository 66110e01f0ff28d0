// SPDX-License-Identifier: Apache-2.0
#include "convert_document.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "aqlgen/convert.hpp"
#include "aqlgen/locate.hpp"
#include "aqlgen/queries.hpp"
#include "read_file.hpp"

namespace aqlgen::convert {

namespace {

// A UTF-8 file may begin with U+FEFF, which says nothing but that it is
// UTF-8; the library reads JSON text, which does not hold it, so it is
// passed over here.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A document as the library reads it: the file's bytes after any
// byte-order mark, skipped of them.
struct Source {
    DocumentName name;
    std::string_view document;
    std::size_t skipped = 0;
};

// The output form of the command line, and the relations' queries where
// asked for; numbers that a JSON reader holding doubles would change are
// warned of only where they go out as bind values.
aql::ConvertOptions convertOptions(const Options& options) {
    aql::ConvertOptions convert;
    convert.form = options.output == Output::Bind   ? aql::OutputForm::BoundQueries
                   : options.output == Output::Json ? aql::OutputForm::Queries
                                                    : aql::OutputForm::Text;
    convert.relations = options.relations;
    return convert;
}

// With several FILEs, each JSON line names its file, and a document that
// fails has its line too, with the error, so that a reader can match every
// line to its input.
bool namesFiles(const Options& options) {
    return options.output != Output::Text && options.files.size() > 1;
}

// {"file":NAME,  (the rest of the object follows)
void appendFileMember(OutputBuffer& out, DocumentName name) {
    out.append("{\"file\":");
    out.append(wellFormedJSONString(name.standardInput ? std::string_view("<stdin>") : name.text));
    out.push_back(',');
}

// {"file":NAME,"error":{"code":..,"message":..,"offset":..,"line":..,"column":..,"path":..,"hint":..}}
// (code and the place only where there is one)
void writeFailureLine(DocumentName name, const Diagnostic* error, std::string_view message, std::size_t skipped,
                      std::string_view document, OutputBuffer& out) {
    appendFileMember(out, name);
    out.append("\"error\":{");
    if (error != nullptr) {
        const aql::Position at = aql::Locate(document, error->offset);
        const std::size_t offset = std::min(error->offset, document.size()) + skipped;
        out.append("\"code\":");
        out.append(aql::JSONString(error->code));
        out.append(",\"message\":");
        out.append(wellFormedJSONString(message));
        for (const auto& [key, value] :
             {std::pair<std::string_view, std::size_t>{"offset", offset}, {"line", at.line}, {"column", at.column}}) {
            out.append(",\"");
            out.append(key);
            out.append("\":");
            out.append(std::to_string(value));
        }
        for (const auto& [key, value] :
             {std::pair<std::string_view, std::string_view>{"path", error->path}, {"hint", error->hint}}) {
            if (!value.empty()) {
                out.append(",\"");
                out.append(key);
                out.append("\":");
                out.append(wellFormedJSONString(value));
            }
        }
    } else {
        out.append("\"message\":");
        out.append(wellFormedJSONString(message));
    }
    out.append("}}\n");
}

// Under --strict a warning is an error; a note stays a note.
Diagnostic warningDiagnostic(const aql::Warning& warning, bool strict) {
    const bool note = warning.severity == aql::WarningSeverity::Note;
    return {note     ? Severity::Note
            : strict ? Severity::Error
                     : Severity::Warning,
            aql::Name(warning.code),
            warning.message,
            {},
            warning.offset,
            warning.hint};
}

Diagnostic errorDiagnostic(const aql::Error& error) {
    return {Severity::Error, aql::Name(error.code), error.message, error.path, error.offset, error.hint};
}

// Each warning written to standard error as the library hands it over, so
// that a document of millions of warnings holds one at a time; counted:
// whether any is an error (under --strict).
class WarningLines final : public aql::WarningSink {
public:
    WarningLines(DiagnosticWriter& diagnostics, bool strict) noexcept : diagnostics_(diagnostics), strict_(strict) {}

    void take(const aql::Warning& warning) override {
        diagnostic_ = warningDiagnostic(warning, strict_);
        counted_ = counted_ || diagnostic_.severity == Severity::Error;
        diagnostics_.add(diagnostic_);
    }
    [[nodiscard]] bool counted() const noexcept { return counted_; }

private:
    DiagnosticWriter& diagnostics_;
    bool strict_;
    bool counted_ = false;
    Diagnostic diagnostic_;  // its texts' memory kept from one warning to the next
};

// After the warnings that go with the failure (those before the error's
// place, or all of them after the generation, as the library says), the
// error.
Outcome reportFailure(const Options& options, const Source& source, DiagnosticWriter& diagnostics,
                      const aql::Error& error, OutputBuffer& out) {
    const Diagnostic diagnostic = errorDiagnostic(error);
    diagnostics.add(diagnostic);
    diagnostics.end();
    if (namesFiles(options)) {
        writeFailureLine(source.name, &diagnostic, error.message, source.skipped, source.document, out);
    }
    return Outcome::Failed;
}

// A document's JSON object, its file named first when there are several.
void appendObject(const Options& options, DocumentName name, std::string_view object, OutputBuffer& out) {
    if (namesFiles(options)) {
        appendFileMember(out, name);
        object.remove_prefix(1);
    }
    out.append(object);
}

// The text, exactly as aqlgen writes it (with --relations, the relations'
// queries after it, each led in as a block is), or one JSON object, then a
// line feed; every failure is ruled out before the first byte goes out.
Outcome convertSource(const Options& options, const Source& source, DiagnosticWriter& diagnostics, OutputBuffer& out) {
    diagnostics.begin(source.name, source.document, source.skipped);
    WarningLines warnings(diagnostics, options.strict);
    aql::Result<aql::ConvertedOutput> converted = aql::Convert(source.document, convertOptions(options), warnings);
    if (!converted) {
        return reportFailure(options, source, diagnostics, converted.error(), out);
    }
    diagnostics.end();
    if (warnings.counted()) {
        if (namesFiles(options)) {
            writeFailureLine(source.name, nullptr, "a warning under --strict", 0, source.document, out);
        }
        return Outcome::Failed;
    }
    aql::ConvertedOutput& output = *converted;
    switch (options.output) {
        case Output::Text:
            // The text goes straight to the descriptor, after what is buffered.
            if (out.finish()) {
                out.refused(output.query->write(out.descriptor(), "\n"));
            }
            return Outcome::Converted;
        case Output::Json:
            appendObject(options, source.name, aql::QueriesJSON(output.queries), out);
            break;
        case Output::Bind:
            appendObject(options, source.name, aql::BoundQueriesJSON(output.boundQueries), out);
            break;
    }
    out.push_back('\n');
    return Outcome::Converted;
}

}  // namespace

Outcome convertDocument(const Options& options, std::string_view file, DiagnosticWriter& diagnostics,
                        OutputBuffer& out) {
    const DocumentName name{file, file == "-"};
    const FileContents contents =
        name.standardInput ? readWholeDescriptor(STDIN_FILENO) : readWholeFile(std::string(file).c_str());
    if (!contents.complete()) {
        diagnostics.unreadable(name, std::strerror(contents.error()));
        if (namesFiles(options)) {
            writeFailureLine(name, nullptr, std::strerror(contents.error()), 0, {}, out);
            if (!out.finish()) {
                diagnostics.outputRefused(name, std::strerror(out.error()));
                return Outcome::OutputRefused;
            }
        }
        return Outcome::Unreadable;
    }
    Source source{name, contents.bytes()};
    if (source.document.starts_with(kByteOrderMark)) {
        source.document.remove_prefix(kByteOrderMark.size());
        source.skipped = kByteOrderMark.size();
    }
    const Outcome outcome = convertSource(options, source, diagnostics, out);
    if ((outcome == Outcome::Converted || namesFiles(options)) && !out.finish()) {
        diagnostics.outputRefused(name, std::strerror(out.error()));
        return Outcome::OutputRefused;
    }
    return outcome;
}

}  // namespace aqlgen::convert
