// SPDX-License-Identifier: Apache-2.0
// Writes the benchmark documents to a folder, for whole-process measurements:
//   make_documents DIR [MEGABYTES...]   (default sizes: 1 16 128)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "document_generator.hpp"

// Generates each document shape at each requested size and writes it into the given folder,
// printing the path to standard output. File names join shape and size, as in
// many_entities_16mb.json. Sizes count binary megabytes, since the number is shifted left by 20.
// The folder must already exist, because opening an output stream does not create one.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIR [MEGABYTES...]\n", argv[0]);
        return 2;
    }
    std::vector<std::size_t> sizes;
    for (int i = 2; i < argc; ++i) {
        sizes.push_back(std::strtoul(argv[i], nullptr, 10));
    }
    if (sizes.empty()) {
        sizes = {1, 16, 128};
    }
    using aqlgen::bench::Shape;
    for (Shape shape : {Shape::ManyEntities, Shape::LongStrings, Shape::SkippedNoise}) {
        for (std::size_t megabytes : sizes) {
            const std::string path = std::string(argv[1]) + "/" + std::string(aqlgen::bench::shapeName(shape)) + "_" +
                                     std::to_string(megabytes) + "mb.json";
            std::ofstream(path, std::ios::binary) << aqlgen::bench::makeDocument(shape, megabytes << 20);
            std::printf("%s\n", path.c_str());
        }
    }
    return 0;
}
