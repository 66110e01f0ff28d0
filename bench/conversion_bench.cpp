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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "aqlgen/aql.hpp"
#include "document_generator.hpp"
#include "json/validate.hpp"
#include "support/status.hpp"

namespace {

using aqlgen::bench::Shape;

struct Document {
    std::string name;
    std::string bytes;
    simdjson::padded_string padded;  // simdjson wants padding; made outside the timing
};

std::vector<Document>& documents() {
    static std::vector<Document> all;
    return all;
}

void addDocument(std::string name, std::string bytes) {
    simdjson::padded_string padded(bytes);
    documents().push_back({std::move(name), std::move(bytes), std::move(padded)});
}

void aqlgenConvert(benchmark::State& state, const Document* doc) {
    for (auto _ : state) {
        auto result = aqlgen::aql::GenerateAQL(doc->bytes);
        if (!result.has_value()) {
            state.SkipWithError(result.error().message.c_str());
            break;
        }
        benchmark::DoNotOptimize(result.value().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc->bytes.size()));
}

void aqlgenScan(benchmark::State& state, const Document* doc) {
    for (auto _ : state) {
        const aqlgen::Status status = aqlgen::json::validate(doc->bytes);
        if (!status.has_value()) {
            state.SkipWithError(status.error().message.c_str());
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc->bytes.size()));
}

void simdjsonDom(benchmark::State& state, const Document* doc) {
    simdjson::dom::parser parser;
    for (auto _ : state) {
        auto element = parser.parse(doc->padded);
        if (element.error()) {
            state.SkipWithError(simdjson::error_message(element.error()));
            break;
        }
        benchmark::DoNotOptimize(element.value_unsafe());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc->bytes.size()));
}

void rapidjsonSax(benchmark::State& state, const Document* doc) {
    for (auto _ : state) {
        rapidjson::Reader reader;
        rapidjson::BaseReaderHandler<> handler;
        rapidjson::StringStream stream(doc->bytes.c_str());
        const rapidjson::ParseResult result = reader.Parse(stream, handler);
        if (result.IsError()) {
            state.SkipWithError("RapidJSON rejected the document");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc->bytes.size()));
}

void nlohmannParse(benchmark::State& state, const Document* doc) {
    for (auto _ : state) {
        auto value = nlohmann::json::parse(doc->bytes.begin(), doc->bytes.end());
        benchmark::DoNotOptimize(value.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc->bytes.size()));
}

struct Contender {
    const char* name;
    void (*run)(benchmark::State&, const Document*);
};

constexpr Contender kContenders[] = {
    {"aqlgen_convert", aqlgenConvert}, {"aqlgen_scan", aqlgenScan},       {"simdjson_dom", simdjsonDom},
    {"rapidjson_sax", rapidjsonSax},   {"nlohmann_parse", nlohmannParse},
};

// Seconds per iteration of every finished benchmark, by name.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so logs stay plain.
    CollectingReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) != 0 ? OO_Defaults : OO_Tabular) {}

    // With --benchmark_repetitions the median of the repetitions stands for
    // the benchmark; a single run stands for itself.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                seconds[name] = run.GetAdjustedRealTime() / unitsPerSecond(run.time_unit);
                medians.insert(name);
            } else if (run.run_type == Run::RT_Iteration && run.iterations > 0 && medians.count(name) == 0) {
                seconds[name] = run.real_accumulated_time / static_cast<double>(run.iterations);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
    std::set<std::string> medians;

private:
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

std::string readSample() {
    std::ifstream in(AQLGEN_SAMPLE_DOCUMENT, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

std::vector<std::size_t> parseSizes(int& argc, char** argv) {
    std::vector<std::size_t> sizes = {1, 16, 128};
    constexpr const char* kFlag = "--aqlgen_sizes=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kFlag, std::strlen(kFlag)) != 0) {
            continue;
        }
        sizes.clear();
        std::stringstream list(argv[i] + std::strlen(kFlag));
        std::string item;
        while (std::getline(list, item, ',')) {
            sizes.push_back(std::stoul(item));
        }
        for (int j = i; j + 1 < argc; ++j) {
            argv[j] = argv[j + 1];
        }
        --argc;
        --i;
    }
    return sizes;
}

double ratio(const std::map<std::string, double>& seconds, const std::string& a, const std::string& b) {
    const auto ia = seconds.find(a);
    const auto ib = seconds.find(b);
    if (ia == seconds.end() || ib == seconds.end() || ib->second == 0) {
        return 0;
    }
    return ia->second / ib->second;
}

void printSummary(const std::map<std::string, double>& seconds) {
    std::printf("\n%-24s %9s %9s %9s %9s %9s | %9s %9s %9s\n", "document (MB/s)", "convert", "scan", "simdjson",
                "rapidjson", "nlohmann", "conv/rj", "nl/conv", "conv/simd");
    for (const Document& doc : documents()) {
        std::printf("%-24s", doc.name.c_str());
        for (const Contender& contender : kContenders) {
            const auto it = seconds.find(std::string(contender.name) + "/" + doc.name);
            const double mbps =
                (it == seconds.end() || it->second == 0) ? 0 : static_cast<double>(doc.bytes.size()) / it->second / 1e6;
            std::printf(" %9.1f", mbps);
        }
        const std::string suffix = "/" + doc.name;
        std::printf(" | %9.2f %9.2f %9.2f\n", ratio(seconds, "aqlgen_convert" + suffix, "rapidjson_sax" + suffix),
                    ratio(seconds, "nlohmann_parse" + suffix, "aqlgen_convert" + suffix),
                    ratio(seconds, "aqlgen_convert" + suffix, "simdjson_dom" + suffix));
    }
    std::printf(
        "\nconv/rj: conversion time over RapidJSON's (target <= 1.0); nl/conv: nlohmann over conversion"
        " (target >= 5); conv/simd: conversion over simdjson (target <= 2.5)\n");
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::size_t> sizes = parseSizes(argc, argv);
    documents().reserve(1 + 3 * sizes.size());
    addDocument("sample", readSample());
    for (Shape shape : {Shape::ManyEntities, Shape::LongStrings, Shape::SkippedNoise}) {
        for (std::size_t megabytes : sizes) {
            addDocument(std::string(aqlgen::bench::shapeName(shape)) + "_" + std::to_string(megabytes) + "mb",
                        aqlgen::bench::makeDocument(shape, megabytes << 20));
        }
    }
    for (const Contender& contender : kContenders) {
        for (const Document& doc : documents()) {
            benchmark::RegisterBenchmark((std::string(contender.name) + "/" + doc.name).c_str(), contender.run, &doc)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter.seconds);
    benchmark::Shutdown();
    return 0;
}
