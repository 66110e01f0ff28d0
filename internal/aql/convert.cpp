// SPDX-License-Identifier: Apache-2.0
// The text's calls: GenerateAQL and ConvertJSONToAQL.
#include <unistd.h>

#include "aql/query_driver.hpp"
#include "aql/read_document.hpp"
#include "aqlgen/aql.hpp"
#include "support/output.hpp"
#include "support/status.hpp"

namespace aqlgen::aql {

namespace {

// The converter writes a failure once, as one line on standard output. The
// run fails either way, so a refused write of that line changes nothing the
// caller could act on.
void writeErrorLine(const Error& error) {
    (void)writeAll(STDOUT_FILENO, {error.message, "\n"});
}

}  // namespace

Result<std::string> GenerateAQL(std::string_view jsonMsg) {
    return generateInto<TextSink>(jsonMsg);
}

Result<std::string> ConvertJSONToAQL(std::string_view jsonMsg) {
    Result<std::string> result = GenerateAQL(jsonMsg);
    if (!result) {
        writeErrorLine(result.error());
    }
    return result;
}

}  // namespace aqlgen::aql
