// Converts the document given as the first argument and prints its query,
// or the error, as a service built on the library would.
#include <aqlgen/aql.hpp>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DOCUMENT\n", argv[0]);
        return 2;
    }
    const aqlgen::Result<std::string> query = aqlgen::aql::GenerateAQL(argv[1]);
    if (!query) {
        std::printf("error: %s\n", query.error().message.c_str());
        return 1;
    }
    std::printf("%s\n", query.value().c_str());
    return 0;
}
