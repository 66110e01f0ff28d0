// SPDX-License-Identifier: Apache-2.0
#include "convert_document.hpp"

#include <unistd.h>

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

Diagnostic warningDiagnostic(aql::Warning& warning, bool strict) {
    return {strict ? Severity::Error : Severity::Warning,
            aql::Name(warning.code),
            std::move(warning.message),
            {},
            warning.offset};
}

Diagnostic errorDiagnostic(const aql::Error& error) {
    std::string message = error.message;
    if (!error.hint.empty()) {
        message.append("; ").append(error.hint);
    }
    return {Severity::Error, aql::Name(error.code), std::move(message), error.path, error.offset};
}

// The warnings met before the failure, then the error. The generation fails
// only once the whole document has been read, so all its warnings hold; the
// other steps stop where the error stands.
Outcome reportFailure(const Options& options, const Source& source, DiagnosticWriter& diagnostics,
                      const aql::Error& error) {
    const bool wholeDocument = aql::StageOf(error.code) == aql::ErrorStage::Generation;
    std::vector<Diagnostic> list;
    for (aql::Warning& warning : aql::DocumentWarnings(source.document, warningOptions(options))) {
        if (!wholeDocument && warning.offset >= error.offset) {
            break;
        }
        list.push_back(warningDiagnostic(warning, options.strict));
    }
    list.push_back(errorDiagnostic(error));
    diagnostics.report(source.name, source.document, source.skipped, list);
    return Outcome::Failed;
}

// The warnings of a document that converted, before its output. True when
// there is any and --strict makes the document fail.
bool failsOnWarnings(const Options& options, const Source& source, DiagnosticWriter& diagnostics) {
    std::vector<Diagnostic> list;
    for (aql::Warning& warning : aql::DocumentWarnings(source.document, warningOptions(options))) {
        list.push_back(warningDiagnostic(warning, options.strict));
    }
    diagnostics.report(source.name, source.document, source.skipped, list);
    return options.strict && !list.empty();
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
            return reportFailure(options, source, diagnostics, result.error());
        }
        if (failsOnWarnings(options, source, diagnostics)) {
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
            return emit(aql::GenerateQueries(source.document),
                        [&](const std::vector<std::string>& queries) { out.append(aql::QueriesJSON(queries)); });
        case Output::Bind:
            return emit(aql::GenerateBoundQueries(source.document), [&](const std::vector<aql::BoundQuery>& queries) {
                out.append(aql::BoundQueriesJSON(queries));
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
        return Outcome::Unreadable;
    }
    Source source{name, contents.bytes()};
    if (source.document.starts_with(kByteOrderMark)) {
        source.document.remove_prefix(kByteOrderMark.size());
        source.skipped = kByteOrderMark.size();
    }
    const Outcome outcome = convertSource(options, source, diagnostics, out);
    if (outcome == Outcome::Converted && !out.finish()) {
        diagnostics.outputRefused(name, std::strerror(out.error()));
        return Outcome::OutputRefused;
    }
    return outcome;
}

}  // namespace aqlgen::convert
