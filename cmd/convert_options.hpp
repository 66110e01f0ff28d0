// SPDX-License-Identifier: Apache-2.0
// aqlgen-convert's command line, read as GNU tools read theirs (getopt_long):
// options and FILEs in any order, "--" ends the options, a long option may
// be shortened to any prefix that names it alone, an option's argument
// follows "=" or comes as the next argument.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace aqlgen::convert {

// The program's name as its messages give it, whatever path started it.
inline constexpr std::string_view kProgramName = "aqlgen-convert";

enum class Output { Text, Json, Bind };

// How warnings and errors are written on standard error: as lines for
// people (FILE:LINE:COLUMN: error: MESSAGE) or as one JSON object per line.
enum class DiagnosticsFormat { Text, Json };

struct Options {
    Output output = Output::Text;
    bool strict = false;  // every warning is an error
    // After the entities' queries, one traversal per Return.Relations entry.
    bool relations = false;
    DiagnosticsFormat diagnostics = DiagnosticsFormat::Text;
    // The FILE arguments as given, in order; "-" is standard input. Never
    // empty: without a FILE it holds "-".
    std::vector<std::string> files;
};

// What the command line asks for: a run with these options, or no run at
// all and the status to end with (after --help or --version, 0, their text
// written on standard output; after a usage error, 2, the message and a
// pointer to --help written on standard error).
struct CommandLine {
    std::optional<Options> options;
    int status = 0;
};

CommandLine parseCommandLine(int argc, char** argv);

}  // namespace aqlgen::convert
