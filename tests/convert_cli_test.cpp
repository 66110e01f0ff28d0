// SPDX-License-Identifier: Apache-2.0
// aqlgen-convert's command line as GNU tools have theirs, and several
// documents in one run, each as if alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "convert_run.hpp"

namespace {

using testing_support::convert;
using testing_support::linesOf;
using testing_support::ProgramRun;
using testing_support::RunLimits;
using testing_support::runProgram;
using testing_support::Stdout;
using testing_support::TempDir;

// These are references because binding one reads nothing from the string it names. They hold
// whichever static object is constructed first, where a copy could be taken from a string not yet
// built.
const std::string& kDocument = testing_support::kConvertDocument;
const std::string& kText = testing_support::kConvertText;
const std::string& kJson = testing_support::kConvertJson;
// Ends the message of the usage errors in the table. Errors about a FILE, such as a missing one,
// lack it although they exit with 2 as well, so the rows tell the two kinds apart by this line.
const std::string kTry = "Try 'aqlgen-convert --help' for more information.\n";

TEST(ConvertCommandLine, EveryRowAsGnuToolsHaveIt) {
    TempDir dir;
    dir.write("doc.json", kDocument);
    // A name with a leading dash is reachable only after "--". Without it the same word is read as
    // short options and fails on its first letter, 'd'.
    dir.write("-doc.json", kDocument);
    dir.write("empty.json", "{}");
    const std::string help = "Usage: aqlgen-convert [OPTION]... [FILE]...\n";
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string out;  // exact, or its start when it ends in "..."
        std::string err;  // exact
    };
    // The rows share one directory and write nothing to it, so their order is free. Several pair a
    // convertible doc.json with a bad option and expect empty output: {"doc.json", "--bogus=1"}
    // shows that the whole command line is checked before the first FILE is converted.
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
            // The brackets keep an empty argument visible in a failure message, as [], and show
            // where one that holds a blank or a newline ends.
            shown += " [" + argument + "]";
        }
        // doc.json is on standard input in each run, not just for "-" and the empty list. A row
        // that should not read it would then show kText in its output if it did.
        const ProgramRun run = convert(c.arguments, dir.path(), dir.path() + "/doc.json");
        EXPECT_EQ(run.status, c.status) << shown;
        // The last three characters are cut off and the rest is compared with an equally long
        // start of the output. Output that is shorter fails the comparison and does not throw,
        // since substr from 0 takes what there is.
        if (c.out.ends_with("...")) {
            const std::string start = c.out.substr(0, c.out.size() - 3);
            EXPECT_EQ(run.out.substr(0, start.size()), start) << shown;
        } else {
            EXPECT_EQ(run.out, c.out) << shown;
        }
        // Standard error is compared whole even where the output is matched by its start, so help
        // and version must leave it empty.
        EXPECT_EQ(run.err, c.err) << shown;
    }
}

TEST(ConvertCommandLine, HelpSaysWhatTheStatusesMean) {
    TempDir dir;
    const std::string help = convert({"--help"}, dir.path()).out;
    // The blanks around the digits tie the match to the entries of the status list, so that a
    // digit elsewhere in the help does not satisfy it. The parts may come in any order.
    for (const std::string_view part : {"--json", "--bind", "--strict", "--diagnostics=FORMAT", "--version",
                                        "Exit status:", " 0  ", " 1  ", " 2  ", "a usage error"}) {
        EXPECT_NE(help.find(part), std::string::npos) << part;
    }
    for (const std::string& line : linesOf(help)) {
        // A line of exactly 80 passes. The size counts bytes, which equals columns as long as the
        // help is ASCII.
        EXPECT_LE(line.size(), 80U) << line;
    }
}

// JSON Lines of several FILEs as each alone gives them: each line's file
// member taken out (each names the FILE of its place in the list), and the
// lines of the documents that failed left out.
std::string withoutFiles(const std::string& out, const std::vector<std::string>& files) {
    std::string alone;
    std::size_t i = 0;
    for (const std::string& line : linesOf(out)) {
        // The condition advances i before either branch is evaluated, so the second branch looks
        // back by one. More lines than files makes at() throw, which fails the test.
        const std::string name = files.at(i++) == "-" ? "<stdin>" : files.at(i - 1);
        const std::string member = std::string("{\"file\":\"").append(name).append("\",");
        EXPECT_TRUE(line.starts_with(member)) << line;
        // The line is dropped only when the error member follows the file member directly. The
        // same characters later in the line, inside a query say, do not count.
        if (line.find("\"error\":{", member.size()) != member.size()) {
            // Puts back the brace that went with the file member: {"file":"a.json","queries":[]}
            // becomes {"queries":[]}, the line a run on a.json alone prints.
            alone.append("{").append(line, member.size()).append("\n");
        }
    }
    // Documents that fail need a line too, the missing file included, so there must be as many
    // lines as files. This is an EXPECT because an ASSERT cannot be used in a function that
    // returns a value.
    EXPECT_EQ(i, files.size()) << out;
    return alone;
}

// A run over several FILEs gives what runs on each alone give, one after
// another: the outputs on standard output, the diagnostics on standard
// error, and the worst status (2 over 1 over 0). A failing document in the
// middle writes nothing on standard output and does not stop the others.
TEST(ConvertSeveralDocuments, EachAsIfAlone) {
    TempDir dir;
    dir.write("a.json", kDocument);
    // The outcome of this one depends on the options: the unmatched member is a warning with
    // status 0, but an error with status 1 under --strict.
    dir.write("warned.json", R"({"Typo":1,"Return":{"Entities":[0]},"Entities":[{"Type":"Person"}]})");
    dir.write("bad.json", "{\"Entities\":\n [{\"Type\": 5}]}");
    // Well formed and of the right types, unlike bad.json, but index 3 names nothing where the
    // only entity is 0.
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
        // These two options print one JSON line per document, with a file member added when there
        // are several FILEs. Only then does the joint output need withoutFiles; --diagnostics=json
        // alone changes just standard error.
        const bool json = std::find(options.begin(), options.end(), "--json") != options.end() ||
                          std::find(options.begin(), options.end(), "--bind") != options.end();
        for (const std::vector<std::string>& files : lists) {
            std::vector<std::string> arguments = options;
            arguments.insert(arguments.end(), files.begin(), files.end());
            // warned.json is on standard input here and in the single runs below, so "-" in a list
            // stands for the same document in both.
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
                // Keeps the worst status so far: 0, 2, 1 gives 2, whatever the order.
                status = std::max(status, one.status);
                // The single runs print nothing for a failed document, even with --json. That is
                // why withoutFiles may leave the error lines out and still compare equal.
                if (one.status != 0) {
                    EXPECT_EQ(one.out, "") << file;
                }
            }
            EXPECT_EQ(json ? withoutFiles(all.out, files) : all.out, out) << arguments.back();
            EXPECT_EQ(all.err, err) << arguments.back();
            EXPECT_EQ(all.status, status) << arguments.back();
        }
    }
    // The statuses themselves, and JSON Lines for --json.
    EXPECT_EQ(convert({"a.json", "bad.json", "b.json"}, dir.path()).status, 1);
    // The statuses are 0, 2 and 1 in turn; the later 1 must not replace the 2.
    EXPECT_EQ(convert({"a.json", "missing.json", "bad.json"}, dir.path()).status, 2);
    const ProgramRun lines = convert({"--json", "a.json", "bad.json", "a.json"}, dir.path());
    // Appends kJson from position 1, without its opening brace, so that the file member becomes
    // the first one of the object.
    const std::string named = std::string("{\"file\":\"a.json\",").append(kJson, 1);
    // The 5 is at byte 24 of bad.json. Its second line starts at byte 13, so the column is 24 - 13
    // + 1 = 12.
    EXPECT_EQ(lines.out,
              named +
                  "{\"file\":\"bad.json\",\"error\":{\"code\":\"TypeMismatch\",\"message\":\"type mismatch "
                  "at Entities.Type (entityStruct): expected text, found number 5\",\"offset\":24,\"line\":2,"
                  "\"column\":12,\"path\":\"Entities[0].Type\"}}\n" +
                  named);
    EXPECT_EQ(lines.err,
              "bad.json:2:12: error: type mismatch at Entities.Type (entityStruct): expected text, found number 5 (at "
              "Entities[0].Type)\n");
}

// Memory that runs out ends the run with one line in the form asked for.
TEST(ConvertSeveralDocuments, RunningOutOfMemoryEndsTheRun) {
#if defined(AQLGEN_UNDER_ASAN)
    GTEST_SKIP() << "sanitizers reserve terabytes of address space";
#endif
    TempDir dir;
    dir.write("a.json", kDocument);
    // 64 MiB of blanks cannot fit in the 32 MiB of address space set below, while the small
    // documents and the program itself still do.
    dir.write("big.json", std::string(std::size_t{64} << 20, ' '));
    RunLimits limits;
    limits.addressSpaceBytes = std::size_t{32} << 20;
    for (const std::string format : {"text", "json"}) {
        const ProgramRun run =
            runProgram(AQLGEN_CONVERT_BINARY, {"--diagnostics=" + format, "a.json", "big.json", "a.json"}, dir.path(),
                       Stdout::Captured, "", limits);
        // kText once, not twice: the document before the large one is already written, and the one
        // after it is never converted.
        EXPECT_EQ(run.out, kText) << format;
        EXPECT_EQ(run.err, format == "text"
                               ? "aqlgen-convert: big.json: out of memory\n"
                               : "{\"file\":\"big.json\",\"severity\":\"error\",\"message\":\"out of memory\"}\n");
        EXPECT_EQ(run.status, 1) << format;
    }
}

TEST(ConvertSeveralDocuments, ARefusedWriteEndsTheRun) {
    TempDir dir;
    dir.write("a.json", kDocument);
    // Writes to /dev/full fail with "No space left on device". The missing file comes last as a
    // probe: had the run gone on, there would be a second message and status 2.
    const ProgramRun full = convert({"a.json", "a.json", "missing.json"}, dir.path(), "", Stdout::DevFull);
    EXPECT_EQ(full.err, "aqlgen-convert: cannot write to standard output: No space left on device\n");
    EXPECT_EQ(full.status, 1);
}

}  // namespace
