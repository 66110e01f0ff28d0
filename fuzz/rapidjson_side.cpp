// SPDX-License-Identifier: Apache-2.0
#include "rapidjson_side.hpp"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace aqlgen::fuzz {

// Runs RapidJSON's event reader over the text with a handler that ignores every event, so no
// document is built, and turns the parse result into a verdict whose reasons are filled only on
// rejection.
RapidJsonVerdict parseWithRapidJson(std::string_view text) {
    rapidjson::MemoryStream stream(text.data(), text.size());
    rapidjson::Reader reader;
    rapidjson::BaseReaderHandler<> handler;
    // The iterative parser keeps its nesting state on the heap, so deeply nested input cannot
    // exhaust the call stack.
    constexpr unsigned kFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;
    const rapidjson::ParseResult result = reader.Parse<kFlags>(stream, handler);
    RapidJsonVerdict verdict;
    verdict.accepted = !result.IsError();
    if (result.IsError()) {
        verdict.loneSurrogate = result.Code() == rapidjson::kParseErrorStringUnicodeSurrogateInvalid;
        verdict.numberTooBig = result.Code() == rapidjson::kParseErrorNumberTooBig;
        verdict.error = rapidjson::GetParseError_En(result.Code());
    }
    return verdict;
}

}  // namespace aqlgen::fuzz
