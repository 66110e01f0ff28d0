// SPDX-License-Identifier: Apache-2.0
// aqlgen-convert: the converter for people and servers.
//   aqlgen-convert [OPTION]... [FILE]...     no FILE, or "-": standard input
// Each FILE is converted as if alone, in order. Default output: the bytes
// aqlgen writes on success. --json: one JSON object {"queries":[...]} per
// document and line, one complete query per returned entity. --bind: the
// same with bind parameters. Warnings and errors go to standard error as
// FILE:LINE:COLUMN: error: MESSAGE (or one JSON object each, with
// --diagnostics=json); a failed document writes nothing on standard output.
//
// Exit status: 0 after every output was written in full; 1 after a failed
// conversion, a refused write or running out of memory; 2 for a usage error
// or a FILE that cannot be read (after the other FILEs).
#include <unistd.h>

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>

#include "convert_document.hpp"
#include "convert_options.hpp"
#include "diagnostics.hpp"
#include "support/output.hpp"

namespace {

using aqlgen::convert::Outcome;

int statusOf(Outcome outcome) {
    switch (outcome) {
        case Outcome::Converted:
            return 0;
        case Outcome::Failed:
        case Outcome::OutputRefused:
            return 1;
        case Outcome::Unreadable:
            return 2;
    }
    return 1;
}

// format and names: set as soon as they are known, for the out-of-memory
// line (which names the FILE being converted).
int run(int argc, char** argv, aqlgen::convert::DiagnosticsFormat& format, aqlgen::convert::ReadyNames& names,
        bool& named) {
    const aqlgen::convert::CommandLine commandLine = aqlgen::convert::parseCommandLine(argc, argv);
    if (!commandLine.options) {
        return commandLine.status;
    }
    const aqlgen::convert::Options& options = *commandLine.options;
    format = options.diagnostics;
    aqlgen::convert::DiagnosticWriter diagnostics(options.diagnostics);
    static aqlgen::OutputBuffer out(STDOUT_FILENO);
    int status = 0;
    for (const std::string& file : options.files) {
        named = false;
        names = aqlgen::convert::readyNames({file, file == "-"});
        named = true;
        const Outcome outcome = aqlgen::convert::convertDocument(options, file, diagnostics, out);
        status = std::max(status, statusOf(outcome));
        if (outcome == Outcome::OutputRefused) {
            break;  // what follows would meet the same refusal
        }
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    auto format = aqlgen::convert::DiagnosticsFormat::Text;
    static aqlgen::convert::ReadyNames names;
    bool named = false;
    try {
        return run(argc, argv, format, names, named);
    } catch (const std::bad_alloc&) {
        aqlgen::convert::DiagnosticWriter::outOfMemory(format, named ? &names : nullptr);
    } catch (const std::length_error&) {  // a size beyond what can be allocated at all
        aqlgen::convert::DiagnosticWriter::outOfMemory(format, named ? &names : nullptr);
    }
    return 1;
}
