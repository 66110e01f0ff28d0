// SPDX-License-Identifier: Apache-2.0
// Running aqlgen-convert in the tests of its command line and diagnostics:
// a small document and its outputs, a run, its standard error in lines.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "run_program.hpp"

namespace testing_support {

inline const std::string kConvertDocument = R"({"Return":{"Entities":[0]},"Entities":[{"Type":"City"}]})";
inline const std::string kConvertText = " \nLET n0 = (\n\tFOR x IN City \n\tRETURN x\n)\nFOR n in n0\nRETURN n\n";
inline const std::string kConvertJson =
    "{\"queries\":[\"LET n0 = (\\n\\tFOR x IN City \\n\\tRETURN x\\n)\\nFOR n in n0\\nRETURN n\"]}\n";

inline ProgramRun convert(const std::vector<std::string>& arguments, const std::string& directory,
                          const std::string& stdinFile = "", Stdout mode = Stdout::Captured,
                          const std::string& stdoutFile = "") {
    RunLimits limits;
    limits.stdinFile = stdinFile;
    return runProgram(AQLGEN_CONVERT_BINARY, arguments, directory, mode, stdoutFile, limits);
}

inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace testing_support
