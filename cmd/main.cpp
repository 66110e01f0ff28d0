// aqlgen: prints the AQL query described by ./internal/data/jsonQuery.json.
// Command-line arguments are ignored. Exit status 0 only after a complete
// read, a successful conversion and a complete write of the query.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "aqlgen/aql.hpp"
#include "support/output.hpp"
#include "support/read_file.hpp"

namespace {

constexpr const char* kDocumentPath = "./internal/data/jsonQuery.json";

void reportWriteFailure(int error) {
    (void)aqlgen::writeAll(STDERR_FILENO,
                           {"aqlgen: cannot write the query to standard output: ", std::strerror(error), "\n"});
}

}  // namespace

int main() {
    const aqlgen::FileContents file = aqlgen::readWholeFile(kDocumentPath);
    const aqlgen::Result<std::string> query = aqlgen::aql::ConvertJSONToAQL(file.bytes());
    if (!query) {
        return 1;  // the converter has written the error line
    }
    if (!aqlgen::writeAll(STDOUT_FILENO, {query.value(), "\n"})) {
        reportWriteFailure(errno);
        return 1;
    }
    return file.complete() ? 0 : 1;
}
