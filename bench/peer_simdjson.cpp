// SPDX-License-Identifier: Apache-2.0
// A peer for whole-process timing: loads a file the way simdjson does
// (padded_string::load) and parses it into its DOM.
//   peer_simdjson FILE
#include <simdjson.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    simdjson::padded_string bytes;
    if (simdjson::padded_string::load(argv[1]).get(bytes) != simdjson::SUCCESS) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 2;
    }
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    const simdjson::error_code error = parser.parse(bytes).get(root);
    std::printf("%s\n", error ? "error" : "ok");
    return error ? 1 : 0;
}
