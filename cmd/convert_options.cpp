// SPDX-License-Identifier: Apache-2.0
#include "convert_options.hpp"

#include <getopt.h>
#include <unistd.h>

#include <array>
#include <string_view>
#include <utility>

#include "aqlgen/version.hpp"
#include "schema_text.hpp"
#include "support/output.hpp"

namespace aqlgen::convert {

namespace {

// Turns argv into a CommandLine: getopt_long hands over the options one at a time, each setting a
// field of an Options, and the arguments left after them become the FILEs. Where no run is wanted
// (help, version, schema or a usage error), the text is written at once and the result holds no
// Options, just the exit status. getopt_long keeps its place in the globals optind and optarg, so
// the FILEs can be taken only once its loop has ended, and optarg must be read before the next
// call.
constexpr std::string_view kHelp =
    "Usage: aqlgen-convert [OPTION]... [FILE]...\n"
    "Print the AQL query of each query description document FILE, one after\n"
    "another, each as if converted alone. With no FILE, or when FILE is -,\n"
    "read standard input.\n"
    "\n"
    "      --json                one JSON object per document and line:\n"
    "                              {\"queries\":[...]}, one complete query per\n"
    "                              entry of Return.Entities\n"
    "      --bind                as --json, each query with bind parameters:\n"
    "                              {\"queries\":[{\"query\":...,\"bindVars\":{...}},...]}\n"
    "                              (--bind with --json is --bind)\n"
    "      --relations           after the entities' queries, one graph traversal\n"
    "                              per entry of Return.Relations (with the text,\n"
    "                              --json or --bind); without it relations take\n"
    "                              no part in the output\n"
    "      --strict              every warning is an error\n"
    "      --diagnostics=FORMAT  warnings and errors on standard error as 'text'\n"
    "                              (FILE:LINE:COLUMN: error: MESSAGE, the default)\n"
    "                              or as 'json' (one JSON object per line)\n"
    "      --schema              print the document's JSON Schema and exit\n"
    "  -h, --help                display this help and exit\n"
    "      --version             output version information and exit\n"
    "\n"
    "Exit status:\n"
    " 0  every document converted and its output written in full; warnings,\n"
    "    if any, on standard error\n"
    " 1  a document failed to convert (or, with --strict, warned), standard\n"
    "    output refused the output, or memory ran out\n"
    " 2  a usage error, or a FILE that cannot be read (the other FILEs are\n"
    "    still converted)\n"
    "A failed document writes nothing on standard output; with several FILEs,\n"
    "--json and --bind lines begin with {\"file\":FILE, and a failed document\n"
    "writes {\"file\":FILE,\"error\":{...}}.\n";

constexpr std::string_view kTryHelp = "Try 'aqlgen-convert --help' for more information.\n";

// The values getopt_long returns for the options without a short form.
enum LongOnly : int { kJson = 256, kBind, kStrict, kDiagnostics, kVersion, kRelations, kSchema };

// A null third field makes getopt_long return the fourth, which the switch in parseCommandLine
// tells apart. Values from 256 up cannot collide with a short option's character; help gives 'h'
// so that it shares the case of -h. The all-zero entry ends the table and must stay last; the size
// of 9 counts it, so a new option raises it.
constexpr std::array<option, 9> kLongOptions = {{
    {"json", no_argument, nullptr, kJson},
    {"bind", no_argument, nullptr, kBind},
    {"strict", no_argument, nullptr, kStrict},
    {"diagnostics", required_argument, nullptr, kDiagnostics},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {"relations", no_argument, nullptr, kRelations},
    {"schema", no_argument, nullptr, kSchema},
    {nullptr, 0, nullptr, 0},
}};

// Writes the message and then the pointer to --help, and returns the status so that a caller can
// pass it on in one expression. An empty message leaves just the pointer.
int usageError(std::initializer_list<std::string_view> message) {
    (void)writeAll(STDERR_FILENO, message);
    (void)writeAll(STDERR_FILENO, {kTryHelp});
    return 2;
}

// --diagnostics=FORMAT: a format's name, or a prefix of only one, as GNU
// tools take an option's word. False after a usage error.
bool readDiagnosticsFormat(std::string_view argument, DiagnosticsFormat& format) {
    // The test is whether the name starts with the argument, not the reverse: "j" gives json and
    // "te" gives text, while "jsonl" matches neither.
    const bool text = std::string_view("text").starts_with(argument);
    const bool json = std::string_view("json").starts_with(argument);
    // Equal means both or neither. The two names differ in their first letter, so only an empty
    // argument ("--diagnostics=") matches both and is ambiguous; "xml" matches neither and is
    // invalid.
    if (text == json) {
        (void)usageError({kProgramName, ": ", text ? "ambiguous" : "invalid", " argument '", argument,
                          "' for '--diagnostics'\nValid arguments are:\n  - 'text'\n  - 'json'\n"});
        return false;
    }
    format = text ? DiagnosticsFormat::Text : DiagnosticsFormat::Json;
    return true;
}

}  // namespace

CommandLine parseCommandLine(int argc, char** argv) {
    // getopt_long names the program in its messages as argv[0] does, which
    // may be a path; they name it as users type it instead. It may reorder
    // the arguments (options before FILEs), so it works on a copy.
    static char name[] = "aqlgen-convert";
    std::vector<char*> arguments(argv, argv + argc);
    // A process can be started with argc 0; the element added here gives the assignment to
    // arguments[0] a place to write.
    if (arguments.empty()) {
        arguments.push_back(name);
    }
    arguments[0] = name;
    // An argv ends in a null pointer, so the copy gets one too; count leaves it out.
    arguments.push_back(nullptr);
    const int count = static_cast<int>(arguments.size()) - 1;

    Options options;
    for (;;) {
        // "h" has no leading '+', so options that come after a FILE are still found, as long as
        // POSIXLY_CORRECT is not set.
        const int option = ::getopt_long(count, arguments.data(), "h", kLongOptions.data(), nullptr);
        if (option == -1) {
            break;
        }
        switch (option) {
            case 'h':
                (void)writeAll(STDOUT_FILENO, {kHelp});
                // Returns at once, so later arguments are not looked at, while an error in an
                // earlier one has already ended the parse.
                return {std::nullopt, 0};
            case kVersion:
                (void)writeAll(STDOUT_FILENO, {kProgramName, " ", AQLGEN_VERSION_STRING, "\n"});
                return {std::nullopt, 0};
            case kSchema:
                (void)writeAll(STDOUT_FILENO, {kSchemaText});
                return {std::nullopt, 0};
            case kRelations:
                options.relations = true;
                break;
            case kJson:
                // Keeps Bind when --bind came first, so both orders of the two options end as
                // Bind.
                options.output = options.output == Output::Bind ? Output::Bind : Output::Json;
                break;
            case kBind:
                options.output = Output::Bind;  // implies --json
                break;
            case kStrict:
                options.strict = true;
                break;
            case kDiagnostics:
                // optarg is set here because the table says required_argument; without an argument
                // getopt_long returns '?', which goes to the default case. Given twice, the last
                // format wins.
                if (!readDiagnosticsFormat(optarg, options.diagnostics)) {
                    return {std::nullopt, 2};
                }
                break;
            default:  // getopt_long has written what is wrong
                return {std::nullopt, usageError({})};
        }
    }
    // By now the FILEs stand together at the end, in their given order, and optind is the first of
    // them. "a.json --json b.json" has become name, "--json", "a.json", "b.json": count is 4,
    // optind is 2, and the two FILEs are taken.
    for (int i = optind; i < count; ++i) {
        options.files.emplace_back(arguments[static_cast<std::size_t>(i)]);
    }
    // Keeps files from being empty; with an empty list the caller's loop would convert nothing and
    // end with status 0.
    if (options.files.empty()) {
        options.files.emplace_back("-");
    }
    return {std::move(options), 0};
}

}  // namespace aqlgen::convert
