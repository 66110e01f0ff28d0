// SPDX-License-Identifier: Apache-2.0
// aqlgen-convert's command line as GNU tools have theirs, several documents
// in one run, the byte-order mark, the diagnostics for machines read back by
// an independent JSON reader, and the cost of many diagnostics.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "run_program.hpp"

#ifdef AQLGEN_HAVE_NLOHMANN_JSON
#include <nlohmann/json.hpp>
#endif

namespace {

using testing_support::ProgramRun;
using testing_support::RunLimits;
using testing_support::runProgram;
using testing_support::Stdout;
using testing_support::TempDir;

const std::string kTry = "Try 'aqlgen-convert --help' for more information.\n";
const std::string kDocument = R"({"Return":{"Entities":[0]},"Entities":[{"Type":"City"}]})";
const std::string kText = " \nLET n0 = (\n\tFOR x IN City \n\tRETURN x\n)\nFOR n in n0\nRETURN n\n";
const std::string kJson =
    "{\"queries\":[\"LET n0 = (\\n\\tFOR x IN City \\n\\tRETURN x\\n)\\nFOR n in n0\\nRETURN n\"]}\n";

ProgramRun convert(const std::vector<std::string>& arguments, const std::string& directory,
                   const std::string& stdinFile = "", Stdout mode = Stdout::Captured,
                   const std::string& stdoutFile = "") {
    RunLimits limits;
    limits.stdinFile = stdinFile;
    return runProgram(AQLGEN_CONVERT_BINARY, arguments, directory, mode, stdoutFile, limits);
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(ConvertCommandLine, EveryRowAsGnuToolsHaveIt) {
    TempDir dir;
    dir.write("doc.json", kDocument);
    dir.write("-doc.json", kDocument);
    dir.write("empty.json", "{}");
    const std::string help = "Usage: aqlgen-convert [OPTION]... [FILE]...\n";
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string out;  // exact, or its start when it ends in "..."
        std::string err;  // exact
    };
    const Case cases[] = {
        {{"--help"}, 0, help + "...", ""},
        {{"-h", "doc.json"}, 0, help + "...", ""},
        {{"--he"}, 0, help + "...", ""},
        {{"--version"}, 0, "aqlgen-convert 0.1.0\n", ""},
        {{"--vers", "--bogus"}, 0, "aqlgen-convert 0.1.0\n", ""},  // in order, as getopt_long reads them
        {{"--bogus"}, 2, "", "aqlgen-convert: unrecognized option '--bogus'\n" + kTry},
        {{"--frobnicate", "doc.json"}, 2, "", "aqlgen-convert: unrecognized option '--frobnicate'\n" + kTry},
        {{"doc.json", "--bogus=1"}, 2, "", "aqlgen-convert: unrecognized option '--bogus=1'\n" + kTry},
        {{"-x"}, 2, "", "aqlgen-convert: invalid option -- 'x'\n" + kTry},
        {{"--json=yes", "doc.json"}, 2, "", "aqlgen-convert: option '--json' doesn't allow an argument\n" + kTry},
        {{"--jso=yes", "doc.json"}, 2, "", "aqlgen-convert: option '--json' doesn't allow an argument\n" + kTry},
        {{"doc.json", "--diagnostics"}, 2, "", "aqlgen-convert: option '--diagnostics' requires an argument\n" + kTry},
        {{"--diagnostics=xml", "doc.json"},
         2,
         "",
         "aqlgen-convert: invalid argument 'xml' for '--diagnostics'\nValid arguments are:\n  - 'text'\n  - "
         "'json'\n" +
             kTry},
        {{"--diagnostics=", "doc.json"},
         2,
         "",
         "aqlgen-convert: ambiguous argument '' for '--diagnostics'\nValid arguments are:\n  - 'text'\n  - "
         "'json'\n" +
             kTry},
        // Unambiguous prefixes, an option's argument in the next word, options after FILEs.
        {{"--jso", "doc.json"}, 0, kJson, ""},
        {{"doc.json", "--json"}, 0, kJson, ""},
        {{"--diag", "t", "--j", "doc.json"}, 0, kJson, ""},
        {{"--diagnostics", "json", "doc.json"}, 0, kText, ""},
        // -- ends the options: a FILE may begin with -.
        {{"--", "-doc.json"}, 0, kText, ""},
        {{"--", "--json"}, 2, "", "aqlgen-convert: --json: No such file or directory\n"},
        {{"-doc.json"}, 2, "", "aqlgen-convert: invalid option -- 'd'\n" + kTry},
        // "" is a FILE like any other (standard input holds a document, unread).
        {{""}, 2, "", "aqlgen-convert: '': No such file or directory\n"},
        {{"missing.json"}, 2, "", "aqlgen-convert: missing.json: No such file or directory\n"},
        {{"no such.json"}, 2, "", "aqlgen-convert: 'no such.json': No such file or directory\n"},
        {{"it's.json"}, 2, "", "aqlgen-convert: \"it's.json\": No such file or directory\n"},
        {{"a\nb"}, 2, "", "aqlgen-convert: 'a'$'\\n''b': No such file or directory\n"},
        {{"."}, 2, "", "aqlgen-convert: .: Is a directory\n"},
        {{"doc.json"}, 0, kText, ""},
        {{"empty.json"}, 0, "\n", "empty.json:1:1: warning: the document has no Return: the query text is empty\n"},
        {{"doc.json", "doc.json"}, 0, kText + kText, ""},
        {{"-"}, 0, kText, ""},
        {{"--", "-"}, 0, kText, ""},
        {{}, 0, kText, ""},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& argument : c.arguments) {
            shown += " [" + argument + "]";
        }
        const ProgramRun run = convert(c.arguments, dir.path(), dir.path() + "/doc.json");
        EXPECT_EQ(run.status, c.status) << shown;
        if (c.out.ends_with("...")) {
            const std::string start = c.out.substr(0, c.out.size() - 3);
            EXPECT_EQ(run.out.substr(0, start.size()), start) << shown;
        } else {
            EXPECT_EQ(run.out, c.out) << shown;
        }
        EXPECT_EQ(run.err, c.err) << shown;
    }
}

TEST(ConvertCommandLine, HelpSaysWhatTheStatusesMean) {
    TempDir dir;
    const std::string help = convert({"--help"}, dir.path()).out;
    for (const std::string_view part : {"--json", "--bind", "--strict", "--diagnostics=FORMAT", "--version",
                                        "Exit status:", " 0  ", " 1  ", " 2  ", "a usage error"}) {
        EXPECT_NE(help.find(part), std::string::npos) << part;
    }
    for (const std::string& line : linesOf(help)) {
        EXPECT_LE(line.size(), 80U) << line;
    }
}

// A run over several FILEs gives what runs on each alone give, one after
// another: the outputs on standard output, the diagnostics on standard
// error, and the worst status (2 over 1 over 0). A failing document in the
// middle writes nothing on standard output and does not stop the others.
TEST(ConvertSeveralDocuments, EachAsIfAlone) {
    TempDir dir;
    dir.write("a.json", kDocument);
    dir.write("warned.json", R"({"Typo":1,"Return":{"Entities":[0]},"Entities":[{"Type":"Person"}]})");
    dir.write("bad.json", "{\"Entities\":\n [{\"Type\": 5}]}");
    dir.write("unknown.json", R"({"Return":{"Entities":[3]},"Entities":[{"Type":"A"}]})");
    dir.write("b.json", R"({"Return":{"Entities":[0,0]},"Entities":[{"Type":"B"}]})");
    const std::vector<std::vector<std::string>> lists = {
        {"a.json", "bad.json", "b.json"},
        {"a.json", "warned.json", "bad.json", "unknown.json", "b.json"},
        {"a.json", "missing.json", "bad.json", "-", "b.json"},
        {"bad.json", "a.json", "bad.json"},
    };
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, {"--json"}, {"--bind"}, {"--strict"}, {"--diagnostics=json", "--bind"}}) {
        for (const std::vector<std::string>& files : lists) {
            std::vector<std::string> arguments = options;
            arguments.insert(arguments.end(), files.begin(), files.end());
            const ProgramRun all = convert(arguments, dir.path(), dir.path() + "/warned.json");
            std::string out;
            std::string err;
            int status = 0;
            for (const std::string& file : files) {
                std::vector<std::string> alone = options;
                alone.push_back(file);
                const ProgramRun one = convert(alone, dir.path(), dir.path() + "/warned.json");
                out += one.out;
                err += one.err;
                status = std::max(status, one.status);
                if (one.status != 0) {
                    EXPECT_EQ(one.out, "") << file;
                }
            }
            EXPECT_EQ(all.out, out) << arguments.back();
            EXPECT_EQ(all.err, err) << arguments.back();
            EXPECT_EQ(all.status, status) << arguments.back();
        }
    }
    // The statuses themselves, and JSON Lines for --json.
    EXPECT_EQ(convert({"a.json", "bad.json", "b.json"}, dir.path()).status, 1);
    EXPECT_EQ(convert({"a.json", "missing.json", "bad.json"}, dir.path()).status, 2);
    const ProgramRun lines = convert({"--json", "a.json", "bad.json", "a.json"}, dir.path());
    EXPECT_EQ(lines.out, kJson + kJson);
    EXPECT_EQ(lines.err,
              "bad.json:2:12: error: type mismatch at Entities.Type (entityStruct): expected text, found number 5 (at "
              "Entities[0].Type)\n");
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define AQLGEN_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define AQLGEN_UNDER_ASAN 1
#endif

// Memory that runs out ends the run with one line in the form asked for.
TEST(ConvertSeveralDocuments, RunningOutOfMemoryEndsTheRun) {
#if defined(AQLGEN_UNDER_ASAN)
    GTEST_SKIP() << "sanitizers reserve terabytes of address space";
#endif
    TempDir dir;
    dir.write("a.json", kDocument);
    dir.write("big.json", std::string(std::size_t{64} << 20, ' '));
    RunLimits limits;
    limits.addressSpaceBytes = std::size_t{32} << 20;
    for (const std::string format : {"text", "json"}) {
        const ProgramRun run =
            runProgram(AQLGEN_CONVERT_BINARY, {"--diagnostics=" + format, "a.json", "big.json", "a.json"}, dir.path(),
                       Stdout::Captured, "", limits);
        EXPECT_EQ(run.out, kText) << format;
        EXPECT_EQ(run.err, format == "text" ? "aqlgen-convert: out of memory\n"
                                            : "{\"severity\":\"error\",\"message\":\"out of memory\"}\n");
        EXPECT_EQ(run.status, 1) << format;
    }
}

TEST(ConvertSeveralDocuments, ARefusedWriteEndsTheRun) {
    TempDir dir;
    dir.write("a.json", kDocument);
    const ProgramRun full = convert({"a.json", "a.json", "missing.json"}, dir.path(), "", Stdout::DevFull);
    EXPECT_EQ(full.err, "aqlgen-convert: cannot write to standard output: No space left on device\n");
    EXPECT_EQ(full.status, 1);
}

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
    const std::set<std::string> members = {"file", "line", "column", "offset", "severity", "code", "message", "path"};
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
