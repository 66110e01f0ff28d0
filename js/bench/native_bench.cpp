// SPDX-License-Identifier: Apache-2.0
// The C++ library in process, on the documents the package's benchmark
// measures: for each FILE, the median time of one GenerateAQL and of one
// GenerateBoundQueries call, as one JSON object per line:
//   {"file":"...","GenerateAQL":1.23,"GenerateBoundQueries":4.56}   (microseconds)
// Built and run by bench.mjs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "aqlgen/aql.hpp"
#include "aqlgen/queries.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// Median over rounds of the time per call, each round calling for at least
// 200 ms.
template <class Call>
double microsecondsPerCall(Call call) {
    for (int i = 0; i < 100; ++i) {
        call();
    }
    std::vector<double> rounds;
    for (int round = 0; round < 7; ++round) {
        std::size_t calls = 0;
        const Clock::time_point start = Clock::now();
        Clock::duration elapsed{};
        do {
            for (int i = 0; i < 64; ++i) {
                call();
            }
            calls += 64;
            elapsed = Clock::now() - start;
        } while (elapsed < std::chrono::milliseconds(200));
        rounds.push_back(std::chrono::duration<double, std::micro>(elapsed).count() / static_cast<double>(calls));
    }
    std::sort(rounds.begin(), rounds.end());
    return rounds[rounds.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const std::string document((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::size_t sink = 0;
        const double text = microsecondsPerCall([&] { sink += aqlgen::aql::GenerateAQL(document)->size(); });
        const double bound = microsecondsPerCall([&] { sink += aqlgen::aql::GenerateBoundQueries(document)->size(); });
        std::printf("{\"file\":\"%s\",\"GenerateAQL\":%.3f,\"GenerateBoundQueries\":%.3f,\"sink\":%zu}\n", argv[i],
                    text, bound, sink);
    }
    return 0;
}
