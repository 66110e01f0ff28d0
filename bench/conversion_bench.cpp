// SPDX-License-Identifier: Apache-2.0
// aqlgen's conversion and validity scan next to the JSON parsers a C++
// developer would otherwise reach for, on the same bytes in one run.
//
//   conversion_bench [--aqlgen_sizes=1,16,128] [Google Benchmark flags]
//
// After the usual table it prints bytes per second and the ratios that the
// performance targets are stated in.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <rapidjson/reader.h>
#include <simdjson.h>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "aqlgen/aql.hpp"
#include "aqlgen/queries.hpp"
#include "document_generator.hpp"
#include "json/reader.hpp"
#include "ondemand_walk.hpp"
#include "support/status.hpp"

// Every heap allocation of the process is counted here: the C library's own
// functions, which operator new calls too, wrapped in this binary only.
extern "C" {
// The C library's own entry points, declared by hand so that the wrappers below can reach the real
// allocator. Calling malloc from inside the malloc defined here would recurse without end.
void* __libc_malloc(std::size_t size);                     // NOLINT(bugprone-reserved-identifier)
void* __libc_calloc(std::size_t count, std::size_t size);  // NOLINT(bugprone-reserved-identifier)
void* __libc_realloc(void* pointer, std::size_t size);     // NOLINT(bugprone-reserved-identifier)
void __libc_free(void* pointer);                           // NOLINT(bugprone-reserved-identifier)
}

namespace {

// Raised by the wrappers below from whichever thread allocates, hence atomic. Its initial value is
// a constant, so it is ready even for allocations made before main and before other globals are
// constructed.
std::atomic<std::uint64_t> gAllocations{0};

// Only the difference between two readings means anything, since the total also holds start-up,
// library and reporting allocations. Relaxed order is enough because the counter guards no other
// data.
std::uint64_t allocationCount() noexcept {
    return gAllocations.load(std::memory_order_relaxed);
}

}  // namespace

extern "C" {
// Defined in the executable, so it takes the place of the C library's malloc for the whole
// process. The request is counted before it is forwarded, so one that fails or asks for zero bytes
// counts too.
void* malloc(std::size_t size) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
// One call counts as one allocation, whether the block grows in place, moves, or is new because
// pointer is null.
void* realloc(void* pointer, std::size_t size) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}
// Forwards without counting, so the counter measures requests for memory and not what is still
// held.
void free(void* pointer) noexcept {
    __libc_free(pointer);
}
}

namespace {

using aqlgen::bench::Shape;

// One input for the contenders. The name is the part of a benchmark's name after the first slash,
// and the summaries find results by it, so it must be unique.
struct Document {
    std::string name;
    std::string bytes;
    simdjson::padded_string padded;  // simdjson wants padding; made outside the timing
    bool small = false;              // a server-shaped document: timed per call
};

// The one list shared by registration, the running benchmarks and the summaries. Registered
// benchmarks keep pointers to its elements, so nothing may be added once registration has begun.
std::vector<Document>& documents() {
    static std::vector<Document> all;
    return all;
}

// The padded copy has to be made first, because bytes is moved from in the line after it.
void addDocument(std::string name, std::string bytes, bool small = false) {
    simdjson::padded_string padded(bytes);
    documents().push_back({std::move(name), std::move(bytes), std::move(padded), small});
}

// Runs call once to warm up (a reused parser has grown to the document),
// once more counting the heap allocations it makes, then times it.
template <class Call>
void measure(benchmark::State& state, const Document& doc, Call call) {
    // Filled in by a call that returns false, and passed on as the benchmark's error text.
    std::string why;
    if (!call(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    // Read after the warm-up, so growth that happens once in a reused parser is left out and the
    // difference is what a repeated call costs.
    const std::uint64_t before = allocationCount();
    (void)call(why);
    const auto allocations = static_cast<double>(allocationCount() - before);
    // SkipWithError does not leave the loop by itself, so the break is needed when a timed call
    // fails.
    for (auto _ : state) {
        if (!call(why)) {
            state.SkipWithError(why.c_str());
            break;
        }
    }
    // A plain counter, without a rate or average flag, so the library reports the figure of the
    // single counted call and does not divide it by time or iterations.
    state.counters["allocs"] = allocations;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.bytes.size()));
}

// The result is created and destroyed inside the lambda, so freeing the text is timed as well.
// DoNotOptimize keeps the compiler from dropping work whose result nobody reads.
void aqlgenConvert(benchmark::State& state, const Document* doc) {
    measure(state, *doc, [doc](std::string& why) {
        auto result = aqlgen::aql::GenerateAQL(doc->bytes);
        if (!result.has_value()) {
            why = result.error().message;
            return false;
        }
        benchmark::DoNotOptimize(result.value().data());
        return true;
    });
}

void aqlgenBound(benchmark::State& state, const Document* doc) {
    measure(state, *doc, [doc](std::string& why) {
        auto result = aqlgen::aql::GenerateBoundQueries(doc->bytes);
        if (!result.has_value()) {
            why = result.error().message;
            return false;
        }
        benchmark::DoNotOptimize(result.value().begin());
        return true;
    });
}

// Checks the bytes and yields only a status, so it shows the cost of validation without any query
// being written.
void aqlgenScan(benchmark::State& state, const Document* doc) {
    measure(state, *doc, [doc](std::string& why) {
        const aqlgen::Status status = aqlgen::json::validate(doc->bytes);
        if (!status.has_value()) {
            why = status.error().message;
            return false;
        }
        return true;
    });
}

// The parser lives outside the lambda, so its buffers carry over from call to call, and the
// warm-up call in measure is what grows them to the document.
void simdjsonDom(benchmark::State& state, const Document* doc) {
    simdjson::dom::parser parser;
    measure(state, *doc, [doc, &parser](std::string& why) {
        auto element = parser.parse(doc->padded);
        if (element.error()) {
            why = simdjson::error_message(element.error());
            return false;
        }
        benchmark::DoNotOptimize(element.value_unsafe());
        return true;
    });
}

// The processor is tested before measure makes its first call, since the walk is compiled with
// AVX2 instructions and would fault on a processor without them.
void simdjsonOnDemand(benchmark::State& state, const Document* doc) {
    if (!aqlgen::bench::onDemandRuns()) {
        state.SkipWithError("the on-demand peer is built for AVX2");
        return;
    }
    measure(state, *doc, [doc](std::string& why) {
        std::size_t seen = 0;
        if (!aqlgen::bench::parseOnDemand(doc->padded, seen)) {
            why = "simdjson's on-demand parse rejected the document";
            return false;
        }
        benchmark::DoNotOptimize(seen);
        return true;
    });
}

// Reader, handler and stream are new in each call, so whatever the reader allocates is part of its
// time and count. StringStream reads up to a terminating zero, which c_str() supplies.
void rapidjsonSax(benchmark::State& state, const Document* doc) {
    measure(state, *doc, [doc](std::string& why) {
        rapidjson::Reader reader;
        rapidjson::BaseReaderHandler<> handler;
        rapidjson::StringStream stream(doc->bytes.c_str());
        const rapidjson::ParseResult result = reader.Parse(stream, handler);
        if (result.IsError()) {
            why = "RapidJSON rejected the document";
            return false;
        }
        return true;
    });
}

// Builds and destroys a whole DOM value per call. This parse reports malformed input by throwing,
// so the lambda has no false return and leaves the reason unused.
void nlohmannParse(benchmark::State& state, const Document* doc) {
    measure(state, *doc, [doc](std::string& /*why*/) {
        auto value = nlohmann::json::parse(doc->bytes.begin(), doc->bytes.end());
        benchmark::DoNotOptimize(value.size());
        return true;
    });
}

// A row of the table that main registers from. The name is the part before the slash in
// "aqlgen_convert/sample", and the summaries spell these names out as strings, so a renamed
// contender must be renamed there too.
struct Contender {
    const char* name;
    void (*run)(benchmark::State&, const Document*);
    bool large;  // also on the large documents
    bool small;  // also on the server-shaped ones
};

// The order matters: printLargeSummary prints a column for each entry marked large, in this order,
// under a header written by hand. A new large contender needs a new heading at the same position.
constexpr Contender kContenders[] = {
    {"aqlgen_convert", aqlgenConvert, true, true},
    {"aqlgen_bound", aqlgenBound, false, true},
    {"aqlgen_scan", aqlgenScan, true, false},
    {"simdjson_dom", simdjsonDom, true, true},
    {"rapidjson_sax", rapidjsonSax, true, true},
    {"nlohmann_parse", nlohmannParse, true, true},
    {"simdjson_ondemand", simdjsonOnDemand, true, true},
};

// Seconds per iteration of every finished benchmark, by name.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so logs stay plain.
    CollectingReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) != 0 ? OO_Defaults : OO_Tabular) {}

    // With --benchmark_repetitions the median of the repetitions stands for
    // the benchmark; a single run stands for itself.
    void ReportRuns(const std::vector<Run>& runs) override {
        // The key is the registered name alone, without the suffix the library appends for real
        // time, so it equals contender, slash, document.
        for (const Run& run : runs) {
            const std::string& name = run.run_name.function_name;
            // An aggregate's time comes in the benchmark's display unit and is brought back to
            // seconds: 250 microseconds divided by 1e6 gives 0.00025.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                seconds[name] = run.GetAdjustedRealTime() / unitsPerSecond(run.time_unit);
                medians.insert(name);
                noteAllocations(name, run);
            } else if (run.run_type == Run::RT_Iteration && run.iterations > 0 && medians.count(name) == 0) {
                seconds[name] = run.real_accumulated_time / static_cast<double>(run.iterations);
                noteAllocations(name, run);
            }
        }
        // The base class still prints the usual table; this override only collects on the way.
        ConsoleReporter::ReportRuns(runs);
    }
    // A benchmark that was filtered out has no entry, and the summaries must allow for that.
    std::map<std::string, double> seconds;
    std::map<std::string, double> allocations;  // heap allocations of one call
    std::set<std::string> medians;

private:
    // A run skipped before measure set the counter has none, and its name then stays out of the
    // map, which the small summary shows as -1.
    void noteAllocations(const std::string& name, const Run& run) {
        if (const auto it = run.counters.find("allocs"); it != run.counters.end()) {
            allocations[name] = it->second.value;
        }
    }
    // How many of the unit make one second; seconds themselves fall to the default.
    static double unitsPerSecond(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kNanosecond:
                return 1e9;
            case benchmark::kMicrosecond:
                return 1e6;
            case benchmark::kMillisecond:
                return 1e3;
            default:
                return 1;
        }
    }
};

// The path is a macro that the build must define. Binary mode keeps the bytes as they are on disk,
// and a file that cannot be opened gives an empty string.
std::string readSample() {
    std::ifstream in(AQLGEN_SAMPLE_DOCUMENT, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// Takes this program's own flag out of argv and lowers the caller's argc, so that Google Benchmark
// does not meet a flag it does not know. Sizes are in units of 2^20 bytes.
std::vector<std::size_t> parseSizes(int& argc, char** argv) {
    std::vector<std::size_t> sizes = {1, 16, 128};
    constexpr const char* kFlag = "--aqlgen_sizes=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kFlag, std::strlen(kFlag)) != 0) {
            continue;
        }
        // The flag replaces the defaults, and a later one replaces an earlier one:
        // "--aqlgen_sizes=2,8" gives {2, 8}. An empty list leaves only the server-shaped documents
        // and the sample.
        sizes.clear();
        std::stringstream list(argv[i] + std::strlen(kFlag));
        std::string item;
        while (std::getline(list, item, ',')) {
            // An item that does not begin with a number makes stoul throw, which nothing here
            // catches.
            sizes.push_back(std::stoul(item));
        }
        // Closes the gap by moving later arguments down one place. Stepping i back then makes the
        // loop look at the argument that has just moved into this slot, which would otherwise be
        // passed over.
        for (int j = i; j + 1 < argc; ++j) {
            argv[j] = argv[j + 1];
        }
        --argc;
        --i;
    }
    return sizes;
}

// Time of a over time of b, so 2.0 means a took twice as long. It returns 0 when either was not
// measured, so a 0.00 in the tables means no data.
double ratio(const std::map<std::string, double>& seconds, const std::string& a, const std::string& b) {
    const auto ia = seconds.find(a);
    const auto ib = seconds.find(b);
    if (ia == seconds.end() || ib == seconds.end() || ib->second == 0) {
        return 0;
    }
    return ia->second / ib->second;
}

void printLargeSummary(const std::map<std::string, double>& seconds) {
    std::printf("\n%-24s %9s %9s %9s %9s %9s %9s | %9s %9s %9s %9s\n", "document (MB/s)", "convert", "scan", "simdjson",
                "rapidjson", "nlohmann", "ondemand", "conv/rj", "nl/conv", "conv/simd", "conv/od");
    for (const Document& doc : documents()) {
        // A document is left out when neither the conversion nor RapidJSON has a result for it,
        // even if another contender ran.
        if (doc.small ||
            seconds.count("aqlgen_convert/" + doc.name) + seconds.count("rapidjson_sax/" + doc.name) == 0) {
            continue;  // a server-shaped document, or one the filter left out
        }
        std::printf("%-24s", doc.name.c_str());
        for (const Contender& contender : kContenders) {
            if (!contender.large) {
                continue;
            }
            // Megabytes here are 1e6 bytes, while the document sizes count 2^20: 1,048,576 bytes
            // in 0.002 s print as 524.3.
            const auto it = seconds.find(std::string(contender.name) + "/" + doc.name);
            const double mbps =
                (it == seconds.end() || it->second == 0) ? 0 : static_cast<double>(doc.bytes.size()) / it->second / 1e6;
            std::printf(" %9.1f", mbps);
        }
        const std::string suffix = "/" + doc.name;
        // The second ratio is turned round, with the conversion as divisor, so there a larger
        // figure favours the conversion; in the others a smaller one does.
        std::printf(" | %9.2f %9.2f %9.2f %9.2f\n", ratio(seconds, "aqlgen_convert" + suffix, "rapidjson_sax" + suffix),
                    ratio(seconds, "nlohmann_parse" + suffix, "aqlgen_convert" + suffix),
                    ratio(seconds, "aqlgen_convert" + suffix, "simdjson_dom" + suffix),
                    ratio(seconds, "aqlgen_convert" + suffix, "simdjson_ondemand" + suffix));
    }
    std::printf(
        "\nconv/rj: conversion time over RapidJSON's (target <= 1.0); nl/conv: nlohmann over conversion"
        " (target >= 5); conv/simd: conversion over simdjson's DOM parse (target <= 2.5); conv/od: over its"
        " on-demand parse with every value read\n");
}

// The server-shaped documents: thousands of calls per second and heap
// allocations per call of each contender, and the ratios of the targets.
void printSmallSummary(const CollectingReporter& reporter) {
    // The column order for both the speeds and the allocation counts, matching the header below.
    // It is kept apart from kContenders, so a change there does not reach this table.
    const char* const names[] = {"aqlgen_convert", "aqlgen_bound",   "simdjson_dom",
                                 "rapidjson_sax",  "nlohmann_parse", "simdjson_ondemand"};
    std::printf("\n%-12s %6s | %8s %8s %8s %8s %8s %8s | %6s %6s %6s %6s %6s %6s | %6s %6s %6s %6s %6s\n", "document",
                "bytes", "convert", "bound", "simdjson", "rapidjs", "nlohmann", "ondemand", "convA", "boundA", "simdA",
                "rjA", "nlA", "odA", "conv/rj", "bnd/rj", "conv/sj", "bnd/sj", "conv/od");
    for (const Document& doc : documents()) {
        if (!doc.small) {
            continue;
        }
        std::printf("%-12s %6zu |", doc.name.c_str(), doc.bytes.size());
        for (const char* name : names) {
            const auto it = reporter.seconds.find(std::string(name) + "/" + doc.name);
            // Thousands of calls per second from seconds per call: 5 microseconds give 1e-3 / 5e-6
            // = 200.
            std::printf(" %8.1f", (it == reporter.seconds.end() || it->second == 0) ? 0 : 1e-3 / it->second);
        }
        std::printf(" |");
        for (const char* name : names) {
            const auto it = reporter.allocations.find(std::string(name) + "/" + doc.name);
            // A missing count prints as -1, because 0 is a real result for a call that allocates
            // nothing.
            std::printf(" %6.0f", it == reporter.allocations.end() ? -1 : it->second);
        }
        const std::string suffix = "/" + doc.name;
        std::printf(" | %6.2f %6.2f %6.2f %6.2f %6.2f\n",
                    ratio(reporter.seconds, "aqlgen_convert" + suffix, "rapidjson_sax" + suffix),
                    ratio(reporter.seconds, "aqlgen_bound" + suffix, "rapidjson_sax" + suffix),
                    ratio(reporter.seconds, "aqlgen_convert" + suffix, "simdjson_dom" + suffix),
                    ratio(reporter.seconds, "aqlgen_bound" + suffix, "simdjson_dom" + suffix),
                    ratio(reporter.seconds, "aqlgen_convert" + suffix, "simdjson_ondemand" + suffix));
    }
    std::printf(
        "\nthousands of calls per second; ...A: heap allocations of one call (malloc, calloc, realloc, operator new)"
        "; conv/rj: GenerateAQL's time over RapidJSON's (target <= 1.0), bnd/rj: GenerateBoundQueries' (target <= "
        "1.3)\n");
}

}  // namespace

// The order of steps matters: own flag removed, documents built, benchmarks registered with
// pointers to them, then the run, and the summaries last from what the reporter gathered.
int main(int argc, char** argv) {
    const std::vector<std::size_t> sizes = parseSizes(argc, argv);
    constexpr std::pair<std::size_t, std::size_t> kServerShapes[] = {{1, 3}, {3, 4}, {10, 5}, {40, 6}};
    // Room for the sample, the server shapes and three shapes per size, 1 + 4 + 9 = 14 with the
    // default sizes, so the list does not regrow and move its elements while it is filled.
    documents().reserve(1 + std::size(kServerShapes) + 3 * sizes.size());
    for (const auto& [entities, conditions] : kServerShapes) {
        addDocument("server_" + std::to_string(entities) + "x" + std::to_string(conditions),
                    aqlgen::bench::makeServerDocument(entities, conditions), true);
    }
    addDocument("sample", readSample());
    // Each shape is built at each size, the shift turning the number into bytes: 16 << 20 is
    // 16,777,216.
    for (Shape shape : {Shape::ManyEntities, Shape::LongStrings, Shape::SkippedNoise}) {
        for (std::size_t megabytes : sizes) {
            addDocument(std::string(aqlgen::bench::shapeName(shape)) + "_" + std::to_string(megabytes) + "mb",
                        aqlgen::bench::makeDocument(shape, megabytes << 20));
        }
    }
    // Pairs each contender with the documents its flags admit. This comes after the last
    // addDocument, so the addresses taken here stay valid for the run.
    for (const Contender& contender : kContenders) {
        for (const Document& doc : documents()) {
            if (!(doc.small ? contender.small : contender.large)) {
                continue;
            }
            // Wall-clock time is chosen to match the reporter, which reads real time and not
            // processor time. The unit affects only the display, since the reporter converts to
            // seconds.
            benchmark::RegisterBenchmark((std::string(contender.name) + "/" + doc.name).c_str(), contender.run, &doc)
                ->Unit(doc.small ? benchmark::kMicrosecond : benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSmallSummary(reporter);
    printLargeSummary(reporter.seconds);
    benchmark::Shutdown();
    return 0;
}
