// SPDX-License-Identifier: Apache-2.0
// One document through aqlgen-convert: read, converted in the form the
// options ask for, its warnings and error reported, its output written.
#pragma once

#include <string_view>

#include "convert_options.hpp"
#include "diagnostics.hpp"
#include "support/output.hpp"

namespace aqlgen::convert {

enum class Outcome {
    Converted,      // the output written in full (warnings, if any, reported)
    Failed,         // the conversion failed, or warned under --strict: nothing written
    Unreadable,     // the FILE could not be read
    OutputRefused,  // standard output refused the output
};

// file: the FILE argument ("-" for standard input). out: standard output,
// finished (flushed) after the document.
Outcome convertDocument(const Options& options, std::string_view file, DiagnosticWriter& diagnostics,
                        OutputBuffer& out);

}  // namespace aqlgen::convert
