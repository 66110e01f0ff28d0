// SPDX-License-Identifier: Apache-2.0
#include "convert_document.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "aql/query.hpp"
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

// Numbers that a JSON reader holding doubles would change matter only where
// they go out as bind values.
aql::WarningOptions warningOptions(const Options& options) {
    aql::WarningOptions warnings;
    warnings.boundValues = options.output == Output::Bind;
    warnings.relations = options.relations;
    return warnings;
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
Diagnostic warningDiagnostic(aql::Warning& warning, bool strict) {
    const bool note = warning.severity == aql::WarningSeverity::Note;
    return {note     ? Severity::Note
            : strict ? Severity::Error
                     : Severity::Warning,
            aql::Name(warning.code),
            std::move(warning.message),
            {},
            warning.offset,
            std::move(warning.hint)};
}

Diagnostic errorDiagnostic(const aql::Error& error) {
    return {Severity::Error, aql::Name(error.code), error.message, error.path, error.offset, error.hint};
}

// The warnings that go with the failure, as the library says which (those
// before the error's place, or all of them after the generation), then the
// error.
Outcome reportFailure(const Options& options, const Source& source, DiagnosticWriter& diagnostics,
                      const aql::Error& error, OutputBuffer& out) {
    std::vector<Diagnostic> list;
    for (aql::Warning& warning : aql::DocumentWarnings(source.document, warningOptions(options))) {
        list.push_back(warningDiagnostic(warning, options.strict));
    }
    list.push_back(errorDiagnostic(error));
    diagnostics.report(source.name, source.document, source.skipped, list);
    if (namesFiles(options)) {
        const Diagnostic& last = list.back();
        writeFailureLine(source.name, &last, error.message, source.skipped, source.document, out);
    }
    return Outcome::Failed;
}

// The warnings of a document that converted, before its output. True when
// there is any and --strict makes the document fail.
bool failsOnWarnings(const Options& options, const Source& source, DiagnosticWriter& diagnostics) {
    std::vector<Diagnostic> list;
    bool counted = false;
    for (aql::Warning& warning : aql::DocumentWarnings(source.document, warningOptions(options))) {
        list.push_back(warningDiagnostic(warning, options.strict));
        counted = counted || list.back().severity == Severity::Error;
    }
    diagnostics.report(source.name, source.document, source.skipped, list);
    return counted;
}

// A document's JSON object, its file named first when there are several.
void appendObject(const Options& options, DocumentName name, std::string_view object, OutputBuffer& out) {
    if (namesFiles(options)) {
        appendFileMember(out, name);
        object.remove_prefix(1);
    }
    out.append(object);
}

// With --relations: the queries of the entities and then of the relations,
// as the text (each led in by a blank and a line feed) or one JSON object.
template <class Emit>
Outcome convertWithRelations(const Options& options, const Source& source, OutputBuffer& out, Emit& emit) {
    const aql::QueryOptions relations{.relations = true};
    if (options.output == Output::Bind) {
        return emit(aql::GenerateBoundQueries(source.document, relations),
                    [&](const std::vector<aql::BoundQuery>& queries) { out.append(aql::BoundQueriesJSON(queries)); });
    }
    return emit(aql::GenerateQueries(source.document, relations), [&](const std::vector<std::string>& queries) {
        if (options.output == Output::Json) {
            out.append(aql::QueriesJSON(queries));
            return;
        }
        for (const std::string& query : queries) {
            out.append(" \n");
            out.append(query);
        }
    });
}

// The text, exactly as aqlgen writes it, or one JSON object, then a line
// feed; every failure is ruled out before the first byte goes to out.
Outcome convertSource(const Options& options, const Source& source, DiagnosticWriter& diagnostics, OutputBuffer& out) {
    const auto emit = [&](auto result, auto write) {
        if (!result) {
            return reportFailure(options, source, diagnostics, result.error(), out);
        }
        if (failsOnWarnings(options, source, diagnostics)) {
            if (namesFiles(options)) {
                writeFailureLine(source.name, nullptr, "a warning under --strict", 0, source.document, out);
            }
            return Outcome::Failed;
        }
        write(*result);
        out.push_back('\n');
        return Outcome::Converted;
    };
    if (options.relations) {
        return convertWithRelations(options, source, out, emit);
    }
    switch (options.output) {
        case Output::Text:
            return emit(aql::prepareQuery(source.document), [&](aql::Query& query) { query.write(out); });
        case Output::Json:
            return emit(aql::GenerateQueries(source.document), [&](const std::vector<std::string>& queries) {
                appendObject(options, source.name, aql::QueriesJSON(queries), out);
            });
        case Output::Bind:
            return emit(aql::GenerateBoundQueries(source.document), [&](const std::vector<aql::BoundQuery>& queries) {
                appendObject(options, source.name, aql::BoundQueriesJSON(queries), out);
            });
    }
    return Outcome::Failed;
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
