// aqlgen-convert: the converter for people and servers.
//   aqlgen-convert [--json | --bind] [FILE]     FILE absent or "-": standard input
// Default output: the bytes aqlgen writes on success. --json: one JSON object
// {"queries":[...]}, one complete query per returned entity. --bind: the same
// with bind parameters. Errors go to standard error as FILE:LINE:COLUMN: error:
// MESSAGE, with nothing on standard output.
//
// Exit status: 0 after the output was written in full; 1 after a failed
// conversion, a refused write or running out of memory; 2 for a usage error
// or a FILE that cannot be read.
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "aql/query.hpp"
#include "aqlgen/locate.hpp"
#include "aqlgen/queries.hpp"
#include "aqlgen/version.hpp"
#include "read_file.hpp"
#include "support/output.hpp"

namespace {

constexpr std::string_view kProgram = "aqlgen-convert";
constexpr std::string_view kUsageLine = "usage: aqlgen-convert [-h] [--version] [--json | --bind] [--strict] [FILE]";
constexpr std::string_view kHelp =
    "usage: aqlgen-convert [-h] [--version] [--json | --bind] [--strict] [FILE]\n"
    "\n"
    "Prints the AQL query of a query description document (FILE, or standard\n"
    "input when FILE is absent or -).\n"
    "\n"
    "  --json      one JSON object: {\"queries\":[...]}, one complete query per\n"
    "              entry of Return.Entities\n"
    "  --bind      as --json, each query with bind parameters:\n"
    "              {\"queries\":[{\"query\":...,\"bindVars\":{...}},...]}\n"
    "  --strict    every warning is an error\n"
    "  --version   the version\n"
    "  -h, --help  this text\n"
    "\n"
    "Errors: FILE:LINE:COLUMN: error: MESSAGE on standard error, status 1;\n"
    "warnings: FILE:LINE:COLUMN: warning: TEXT, status still 0.\n";

enum class Output { Text, Json, Bind };

struct Options {
    Output output = Output::Text;
    bool strict = false;  // every warning is an error
    std::string file;     // empty: standard input
    bool fileGiven = false;
};

void say(int fd, std::initializer_list<std::string_view> pieces) noexcept {
    (void)aqlgen::writeAll(fd, pieces);
}

int usageError(std::string_view why) {
    say(STDERR_FILENO, {kUsageLine, " (", why, ")\n"});
    return 2;
}

// The name errors are reported under.
std::string_view displayName(const Options& options) {
    return options.file.empty() ? std::string_view("<stdin>") : std::string_view(options.file);
}

// FILE:LINE:COLUMN: KIND: MESSAGE
void reportAt(const Options& options, std::string_view document, std::size_t offset, std::string_view kind,
              std::string_view message, std::string_view path = {}) {
    const aqlgen::aql::Position at = aqlgen::aql::Locate(document, offset);
    const std::string line = std::to_string(at.line);
    const std::string column = std::to_string(at.column);
    say(STDERR_FILENO, {displayName(options), ":", line, ":", column, ": ", kind, ": ", message,
                        path.empty() ? "" : " (at ", path, path.empty() ? "" : ")", "\n"});
}

// The warnings before offset (all of them for SIZE_MAX), in document order.
// With --strict each is an error; true when any was.
bool reportWarnings(const Options& options, std::string_view document,
                    const std::vector<aqlgen::aql::Warning>& warnings, std::size_t before) {
    bool any = false;
    for (const aqlgen::aql::Warning& warning : warnings) {
        if (warning.offset >= before) {
            break;
        }
        reportAt(options, document, warning.offset, options.strict ? "error" : "warning", warning.message);
        any = true;
    }
    return any && options.strict;
}

int reportError(const Options& options, std::string_view document, const aqlgen::aql::Error& error) {
    // Warnings met before the failure come first; after a failure of the
    // generation the whole document has been read.
    const auto warnings = aqlgen::aql::DocumentWarnings(document);
    const bool generation = aqlgen::aql::StageOf(error.code) == aqlgen::aql::ErrorStage::Generation;
    (void)reportWarnings(options, document, warnings, generation ? SIZE_MAX : error.offset);
    reportAt(options, document, error.offset, "error", error.message, error.path);
    return 1;
}

int reportWriteFailure(int error) {
    say(STDERR_FILENO, {kProgram, ": cannot write to standard output: ", std::strerror(error), "\n"});
    return 1;
}

int writeJson(const std::string& json) {
    if (!aqlgen::writeAll(STDOUT_FILENO, {json, "\n"})) {
        return reportWriteFailure(errno);
    }
    return 0;
}

// Warnings of a document that converted: written before the output; with
// --strict they are errors and nothing goes to standard output.
bool warnedStrictly(const Options& options, std::string_view document) {
    return reportWarnings(options, document, aqlgen::aql::DocumentWarnings(document), SIZE_MAX);
}

int convert(const Options& options, std::string_view document) {
    switch (options.output) {
        case Output::Text: {
            aqlgen::aql::Result<aqlgen::aql::Query> query = aqlgen::aql::prepareQuery(document);
            if (!query) {
                return reportError(options, document, query.error());
            }
            if (warnedStrictly(options, document)) {
                return 1;
            }
            static aqlgen::OutputBuffer out(STDOUT_FILENO);
            query->write(out);
            out.push_back('\n');
            return out.finish() ? 0 : reportWriteFailure(out.error());
        }
        case Output::Json: {
            const auto queries = aqlgen::aql::GenerateQueries(document);
            if (!queries) {
                return reportError(options, document, queries.error());
            }
            return warnedStrictly(options, document) ? 1 : writeJson(aqlgen::aql::QueriesJSON(*queries));
        }
        case Output::Bind: {
            const auto queries = aqlgen::aql::GenerateBoundQueries(document);
            if (!queries) {
                return reportError(options, document, queries.error());
            }
            return warnedStrictly(options, document) ? 1 : writeJson(aqlgen::aql::BoundQueriesJSON(*queries));
        }
    }
    return 1;
}

int run(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-h" || argument == "--help") {
            say(STDOUT_FILENO, {kHelp});
            return 0;
        }
        if (argument == "--version") {
            say(STDOUT_FILENO, {kProgram, " ", AQLGEN_VERSION_STRING, "\n"});
            return 0;
        }
        if (argument == "--strict") {
            options.strict = true;
        } else if (argument == "--json") {
            options.output = options.output == Output::Bind ? Output::Bind : Output::Json;
        } else if (argument == "--bind") {
            options.output = Output::Bind;  // implies --json
        } else if (argument.size() > 1 && argument[0] == '-') {
            return usageError("unknown option " + std::string(argument));
        } else if (options.fileGiven) {
            return usageError("one FILE at most");
        } else {
            options.fileGiven = true;
            options.file = argument == "-" ? "" : std::string(argument);
        }
    }
    const aqlgen::FileContents contents =
        options.file.empty() ? aqlgen::readWholeDescriptor(STDIN_FILENO) : aqlgen::readWholeFile(options.file.c_str());
    if (!contents.complete()) {
        say(STDERR_FILENO, {kProgram, ": ", displayName(options), ": ", std::strerror(contents.error()), "\n"});
        return 2;
    }
    return convert(options, contents.bytes());
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        say(STDERR_FILENO, {"aqlgen-convert: out of memory\n"});
    } catch (const std::length_error&) {
        say(STDERR_FILENO, {"aqlgen-convert: out of memory\n"});
    }
    return 1;
}
