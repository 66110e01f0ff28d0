// SPDX-License-Identifier: Apache-2.0
// One contender called on one server-shaped document, many times, for
// callgrind to count the instructions of the calls alone:
//
//   valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file=/tmp/cg.out
//            call_instructions CONTENDER ENTITIES CONDITIONS CALLS
//
// CONTENDER is convert (GenerateAQL), bound (GenerateBoundQueries), prepared
// (PrepareQuery and its text), conversion (Convert: the text and its warnings),
// warnings (DocumentWarnings),
// rapidjson (SAX into a handler that does nothing) or simdjson (DOM, one
// parser reused) or ondemand (simdjson's on-demand parse, every value read,
// one parser reused). The first call runs before the count starts, so a reused
// parser has grown; the total of the count divided by CALLS is one call.
#include <rapidjson/reader.h>
#include <simdjson.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "aqlgen/aql.hpp"
#include "aqlgen/convert.hpp"
#include "aqlgen/queries.hpp"
#include "document_generator.hpp"
#include "ondemand_walk.hpp"

namespace {

bool callOnce(const char* contender, const std::string& bytes, const simdjson::padded_string& padded,
              simdjson::dom::parser& parser) {
    if (std::strcmp(contender, "convert") == 0) {
        return aqlgen::aql::GenerateAQL(bytes).has_value();
    }
    if (std::strcmp(contender, "bound") == 0) {
        return aqlgen::aql::GenerateBoundQueries(bytes).has_value();
    }
    if (std::strcmp(contender, "prepared") == 0) {
        auto query = aqlgen::aql::PrepareQuery(bytes);
        return query && !query->text().empty();
    }
    if (std::strcmp(contender, "conversion") == 0) {
        aqlgen::aql::Conversion done = aqlgen::aql::Convert(bytes);
        return done.output && !done.output->query->text().empty();
    }
    if (std::strcmp(contender, "warnings") == 0) {
        // The document's relation draws the note that relations are not
        // written, and nothing else.
        const std::vector<aqlgen::aql::Warning> warnings = aqlgen::aql::DocumentWarnings(bytes);
        return std::all_of(warnings.begin(), warnings.end(), [](const aqlgen::aql::Warning& w) {
            return w.severity == aqlgen::aql::WarningSeverity::Note;
        });
    }
    if (std::strcmp(contender, "rapidjson") == 0) {
        rapidjson::Reader reader;
        rapidjson::BaseReaderHandler<> handler;
        rapidjson::StringStream stream(bytes.c_str());
        return !reader.Parse(stream, handler).IsError();
    }
    if (std::strcmp(contender, "simdjson") == 0) {
        return !parser.parse(padded).error();
    }
    if (std::strcmp(contender, "ondemand") == 0) {
        std::size_t seen = 0;
        return aqlgen::bench::onDemandRuns() && aqlgen::bench::parseOnDemand(padded, seen);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: %s convert|bound|prepared|conversion|warnings|rapidjson|simdjson|ondemand ENTITIES "
                     "CONDITIONS CALLS\n",
                     argv[0]);
        return 2;
    }
    const std::string bytes =
        aqlgen::bench::makeServerDocument(std::strtoul(argv[2], nullptr, 10), std::strtoul(argv[3], nullptr, 10));
    const simdjson::padded_string padded(bytes);
    simdjson::dom::parser parser;
    const unsigned long calls = std::strtoul(argv[4], nullptr, 10);
    if (!callOnce(argv[1], bytes, padded, parser)) {
        std::fprintf(stderr, "%s refused the document\n", argv[1]);
        return 1;
    }
    CALLGRIND_START_INSTRUMENTATION;
    for (unsigned long i = 0; i < calls; ++i) {
        (void)callOnce(argv[1], bytes, padded, parser);
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    std::printf("%zu bytes, %lu calls\n", bytes.size(), calls);
    return 0;
}
