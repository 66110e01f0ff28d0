// SPDX-License-Identifier: Apache-2.0
// A peer for whole-process timing: reads a file whole and parses it with
// RapidJSON's SAX reader into a handler that does nothing.
//   peer_rapidjson FILE
#include <rapidjson/reader.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "rb");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 2;
    }
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    std::vector<char> bytes(static_cast<std::size_t>(size) + 1);
    const std::size_t got = std::fread(bytes.data(), 1, static_cast<std::size_t>(size), file);
    std::fclose(file);
    bytes[got] = '\0';
    rapidjson::Reader reader;
    rapidjson::BaseReaderHandler<> handler;
    rapidjson::StringStream stream(bytes.data());
    const rapidjson::ParseResult result = reader.Parse(stream, handler);
    std::printf("%s\n", result.IsError() ? "error" : "ok");
    return result.IsError() ? 1 : 0;
}
