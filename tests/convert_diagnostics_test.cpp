// SPDX-License-Identifier: Apache-2.0
// What aqlgen-convert says about a document: the byte-order mark, the
// diagnostics for machines read back by an independent JSON reader, and the
// cost of many diagnostics.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "convert_run.hpp"

#ifdef AQLGEN_HAVE_NLOHMANN_JSON
#include <nlohmann/json.hpp>
#endif

namespace {

using testing_support::convert;
using testing_support::linesOf;
using testing_support::ProgramRun;
using testing_support::Stdout;
using testing_support::TempDir;

const std::string& kDocument = testing_support::kConvertDocument;
const std::string& kText = testing_support::kConvertText;

// A byte-order mark at the very start is passed over: the output is that of
// the document without it, lines and columns count from the character after
// it (which is at 1:1), offsets stay offsets in the file. Anywhere else it is
// the invalid character it is to the library.
TEST(ConvertByteOrderMark, SkippedAtTheStartOnly) {
    const std::string bom = "\xEF\xBB\xBF";
    TempDir plain;
    TempDir marked;
    plain.write("in.json", kDocument);
    marked.write("in.json", bom + kDocument);
    for (const std::string option : {"--strict", "--json", "--bind"}) {
        const ProgramRun without = convert({option, "in.json"}, plain.path());
        const ProgramRun with = convert({option, "in.json"}, marked.path());
        EXPECT_EQ(with.out, without.out) << option;
        EXPECT_EQ(with.err, "") << option;
        EXPECT_EQ(with.status, 0) << option;
        EXPECT_EQ(convert({option, "-"}, marked.path(), marked.path() + "/in.json").out, without.out) << option;
    }

    // Failures on the first line, where the mark would shift each column, and
    // on later ones; the offsets of the JSON form are the file's.
    struct Failing {
        std::string document;
        std::vector<std::string> at;  // the text at each diagnostic's place, in order
    };
    const Failing failing[] = {
        {R"({"Typo": 1, "Entities": [{"Type": 5}], "Return": {"Entities": [0]}})", {"\"Typo\"", "5}"}},
        {"{\"Entities\": [{\"Type\": \"\xC3\xA9\"}],\n\n \"Return\": {\"Entities\": [0, 2]}}", {"2]"}},
        {"{\"Return\": {\"Entities\": [0]}, \"Entities\": [{\"Type\": \"A\"}],\n \"Typo\": 1,", {"\"Typo\"", ""}},
    };
    for (const Failing& f : failing) {
        plain.write("in.json", f.document);
        marked.write("in.json", bom + f.document);
        const ProgramRun without = convert({"in.json"}, plain.path());
        const ProgramRun with = convert({"in.json"}, marked.path());
        EXPECT_EQ(with.err, without.err) << f.document;
        EXPECT_EQ(with.status, 1) << f.document;
        const ProgramRun json = convert({"--diagnostics=json", "in.json"}, marked.path());
        const std::vector<std::string> lines = linesOf(json.err);
        ASSERT_EQ(lines.size(), f.at.size()) << json.err;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::size_t offset = f.at[i].empty() ? f.document.size() : f.document.find(f.at[i]);
            EXPECT_NE(lines[i].find(",\"offset\":" + std::to_string(bom.size() + offset) + ","), std::string::npos)
                << lines[i];
        }
    }

    struct Case {
        std::string document;
        std::string err;
    };
    const Case cases[] = {
        {bom + bom + "{}", "in.json:1:1: error: invalid character '\\xef' looking for beginning of value\n"},
        {" " + bom + "{}", "in.json:1:2: error: invalid character '\\xef' looking for beginning of value\n"},
        {"\xEF\xBB{}", "in.json:1:1: error: invalid character '\\xef' looking for beginning of value\n"},
        {bom, "in.json:1:1: error: unexpected end of JSON input\n"},
        {bom + "\n[", "in.json:2:2: error: unexpected end of JSON input\n"},
    };
    for (const Case& c : cases) {
        marked.write("in.json", c.document);
        const ProgramRun run = convert({"in.json"}, marked.path());
        EXPECT_EQ(run.err, c.err) << c.document;
        EXPECT_EQ(run.status, 1) << c.document;
    }
}

#ifdef AQLGEN_HAVE_NLOHMANN_JSON

// Each line of --diagnostics=json is one JSON object with the members of its
// text line: the same place, severity, message and path, the offset of the
// byte in the file, and the code's public name.
TEST(ConvertDiagnostics, JsonLinesSayWhatTheTextLinesSay) {
    const std::string document =
        "\xEF\xBB\xBF{\"Entitys\": [],\n"
        " \"Return\": {\"Entities\": [0]},\n"
        " \"Entities\": [{\"Type\": \"\xC3\xA9t\xC3\xA9\", \"Constraints\": [{\"MatchType\": \"gt\"}, {\"Value\": "
        "7}]}]}";
    struct Expected {
        std::string severity;
        std::string code;
        std::string at;  // the text at the offset
        bool path;
    };
    const std::vector<Expected> expected = {
        {"warning", "UnknownMember", "\"Entitys\"", false},
        {"warning", "NearMissMatchType", "\"gt\"", false},
        {"error", "TypeMismatch", "7}", true},
    };
    TempDir dir;
    dir.write("in.json", document);
    const ProgramRun text = convert({"in.json"}, dir.path());
    const ProgramRun json = convert({"--diagnostics=json", "in.json"}, dir.path());
    EXPECT_EQ(json.out, text.out);
    EXPECT_EQ(json.status, text.status);
    const std::vector<std::string> textLines = linesOf(text.err);
    const std::vector<std::string> jsonLines = linesOf(json.err);
    ASSERT_EQ(jsonLines.size(), textLines.size()) << json.err;
    const std::set<std::string> members = {"file", "line",    "column", "offset", "severity",
                                           "code", "message", "path",   "hint"};
    std::size_t matched = 0;
    for (std::size_t i = 0; i < jsonLines.size(); ++i) {
        const nlohmann::json object = nlohmann::json::parse(jsonLines[i]);
        ASSERT_TRUE(object.is_object()) << jsonLines[i];
        for (const auto& [key, value] : object.items()) {
            EXPECT_TRUE(members.contains(key)) << key;
        }
        std::string rebuilt = object["file"].get<std::string>() + ":" + std::to_string(object["line"].get<int>()) +
                              ":" + std::to_string(object["column"].get<int>()) + ": " +
                              object["severity"].get<std::string>() + ": " + object["message"].get<std::string>();
        // The hint stands apart (the message is the library's alone); the text
        // line shows it after the message.
        if (object.contains("hint")) {
            EXPECT_FALSE(object["message"].get<std::string>().ends_with(object["hint"].get<std::string>()))
                << jsonLines[i];
            rebuilt += "; " + object["hint"].get<std::string>();
        }
        if (object.contains("path")) {
            rebuilt += " (at " + object["path"].get<std::string>() + ")";
        }
        EXPECT_EQ(rebuilt, textLines[i]);
        // Of the lines the document is sure to give, each at its place.
        for (const Expected& e : expected) {
            if (object["code"] != e.code) {
                continue;
            }
            ++matched;
            EXPECT_EQ(object["severity"], e.severity);
            const auto offset = object["offset"].get<std::size_t>();
            EXPECT_EQ(document.substr(offset, e.at.size()), e.at) << jsonLines[i];
            EXPECT_EQ(object.contains("path"), e.path) << jsonLines[i];
        }
    }
    EXPECT_EQ(matched, expected.size()) << json.err;

    // With --strict a warning is an error under its own code.
    const ProgramRun strict = convert({"--strict", "--diagnostics=json", "in.json"}, dir.path());
    const nlohmann::json first = nlohmann::json::parse(linesOf(strict.err).at(0));
    EXPECT_EQ(first["severity"], "error");
    EXPECT_EQ(first["code"], "UnknownMember");
}

TEST(ConvertDiagnostics, ProgramErrorsAreJsonToo) {
    TempDir dir;
    dir.write("a.json", kDocument);
    const std::string odd = "odd \xFF\"name\n.json";
    const ProgramRun run = convert({"--diagnostics=json", "missing.json", odd, "a.json"}, dir.path());
    EXPECT_EQ(run.out, kText);
    EXPECT_EQ(run.status, 2);
    const std::vector<std::string> lines = linesOf(run.err);
    ASSERT_EQ(lines.size(), 2U) << run.err;
    EXPECT_EQ(
        nlohmann::json::parse(lines[0]),
        nlohmann::json::parse(R"({"file":"missing.json","severity":"error","message":"No such file or directory"})"));
    const nlohmann::json second = nlohmann::json::parse(lines[1]);  // valid UTF-8 whatever the name holds
    EXPECT_EQ(second["file"], "odd \xEF\xBF\xBD\"name\n.json");

    const ProgramRun full = convert({"--diagnostics=json", "a.json"}, dir.path(), "", Stdout::DevFull);
    EXPECT_EQ(nlohmann::json::parse(full.err)["message"], "cannot write to standard output: No space left on device");
    EXPECT_EQ(full.status, 1);
}

// A number that a reader of doubles would change is a warning only where it
// goes out as a bind value; in the text it stays as the document wrote it.
TEST(ConvertDiagnostics, InexactNumbersWarnOnlyUnderBind) {
    TempDir dir;
    const std::string document =
        R"({"Return":{"Entities":[0]},"Entities":[{"Type":"A","Constraints":[{"Attribute":"n",)"
        R"("Value":"9007199254740993","DataType":"number","MatchType":"GT"}]}]})";
    dir.write("in.json", document);
    for (const std::string output : {"--bind", "--json", "--strict"}) {
        const ProgramRun run = convert({"--diagnostics=json", output, "in.json"}, dir.path());
        std::vector<std::string> codes;
        for (const std::string& line : linesOf(run.err)) {
            const nlohmann::json object = nlohmann::json::parse(line);
            codes.push_back(object["code"].get<std::string>());
            EXPECT_EQ(object["offset"].get<std::size_t>(), document.find("\"9007199254740993\""));
        }
        EXPECT_EQ(codes, output == "--bind" ? std::vector<std::string>{"InexactNumber"} : std::vector<std::string>{})
            << output;
        EXPECT_EQ(run.status, 0);
    }
}

#else

TEST(ConvertDiagnostics, JsonLinesSayWhatTheTextLinesSay) {
    GTEST_SKIP() << "nlohmann/json.hpp not found (Debian: nlohmann-json3-dev)";
}

#endif

// Every place is found in one pass over the document: 64,000 members that
// match no field, on one line, took 90 s when each was located from the
// document's start; now well under a second. The last one's column shows
// that the pass counted right to the end.
TEST(ConvertDiagnostics, ManyWarningsCostLinearTime) {
    constexpr int kMembers = 64000;
    std::string document = R"({"Return":{"Entities":[0]},"Entities":[{"Type":"A"}])";
    std::size_t last = 0;
    for (int i = 0; i < kMembers; ++i) {
        document += ",";
        last = document.size();
        document += "\"x" + std::to_string(i) + "\":0";
    }
    document += "}";
    TempDir dir;
    dir.write("many.json", document);
    const auto start = std::chrono::steady_clock::now();
    const ProgramRun run = convert({"many.json"}, dir.path(), "", Stdout::File, dir.path() + "/out.txt");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> lines = linesOf(run.err);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kMembers));
    EXPECT_EQ(lines.back(), "many.json:1:" + std::to_string(last + 1) + ": warning: member \"x" +
                                std::to_string(kMembers - 1) + "\" matches no field of parsedJSON");
    EXPECT_LT(seconds, 10.0);
}

}  // namespace
