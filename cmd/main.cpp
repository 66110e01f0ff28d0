// SPDX-License-Identifier: Apache-2.0
// aqlgen: prints the AQL query described by ./internal/data/jsonQuery.json.
// Command-line arguments are ignored. Exit status 0 only after a complete
// read, a successful conversion and a complete write of the query.
//
// Every failure the program detects is found before the first byte of the
// query is written, so standard output then holds the error line alone.
// Running out of memory anywhere ends the run with status 1 and the line
// "aqlgen: out of memory" on standard error, and nothing on standard output.
#include <unistd.h>

#include <cstring>
#include <new>
#include <stdexcept>
#include <string_view>

#include "aqlgen/convert.hpp"
#include "read_file.hpp"
#include "support/output.hpp"

namespace {

constexpr const char* kDocumentPath = "./internal/data/jsonQuery.json";

void reportWriteFailure(int error) noexcept {
    (void)aqlgen::writeAll(STDERR_FILENO,
                           {"aqlgen: cannot write the query to standard output: ", std::strerror(error), "\n"});
}

// Allocates nothing, so it works when nothing more can be allocated.
void reportOutOfMemory() noexcept {
    (void)aqlgen::writeAll(STDERR_FILENO, {"aqlgen: out of memory\n"});
}

int run() {
    const aqlgen::FileContents file = aqlgen::readWholeFile(kDocumentPath);
    aqlgen::aql::Result<aqlgen::aql::PreparedQuery> query = aqlgen::aql::PrepareQuery(file.bytes());
    if (!query) {
        // The converter's one error line; the run fails either way, so a
        // refused write of it changes nothing.
        (void)aqlgen::writeAll(STDOUT_FILENO, {query.error().message, "\n"});
        return 1;
    }
    if (const int error = query.value().write(STDOUT_FILENO, "\n"); error != 0) {
        reportWriteFailure(error);
        return 1;
    }
    return file.complete() ? 0 : 1;
}

}  // namespace

int main() {
    try {
        return run();
    } catch (const std::bad_alloc&) {
        reportOutOfMemory();
    } catch (const std::length_error&) {  // a size beyond what can be allocated at all
        reportOutOfMemory();
    }
    return 1;
}
