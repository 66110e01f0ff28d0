// SPDX-License-Identifier: Apache-2.0
// The real program, run in a scratch directory that holds its input file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "run_program.hpp"

namespace {

using testing_support::kDocumentPath;
using testing_support::ProgramRun;
using testing_support::runProgram;
using testing_support::Stdout;
using testing_support::TempDir;

// The one constraint has an empty MatchType and DataType "text", so the expected query compares
// with == and quotes the value.
const std::string kDocument = R"({"Return":{"Entities":[0]},"Entities":[{"Type":"City",
  "Constraints":[{"Attribute":"name","Value":"Oslo","DataType":"text","MatchType":""}]}]})";
// The whole of standard output, byte for byte. The generated text begins with a blank and a line
// feed and ends at "RETURN n"; the last line feed is the program's own.
const std::string kQuery =
    " \nLET n0 = (\n\tFOR x IN City \n\tFILTER \tx.name == \"Oslo\" \n\tRETURN x\n)\nFOR n in n0\nRETURN n\n";

ProgramRun runIn(const TempDir& dir, const std::vector<std::string>& arguments = {},
                 Stdout stdoutMode = Stdout::Captured) {
    return runProgram(AQLGEN_BINARY, arguments, dir.path(), stdoutMode);
}

// The scratch directory is local to this call, so a test that runs the program twice in one
// directory, or prepares the directory differently, makes its own TempDir and calls runIn.
ProgramRun runOn(const std::string& document) {
    TempDir dir;
    dir.write(kDocumentPath, document);
    return runIn(dir);
}

TEST(Program, PrintsTheQueryAndALineFeed) {
    const ProgramRun run = runOn(kDocument);
    EXPECT_EQ(run.out, kQuery);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

TEST(Program, EmptyReturnListPrintsALineFeedAlone) {
    const ProgramRun run = runOn("{}");
    // With no return entries the generated text is empty, which leaves just the program's closing
    // line feed.
    EXPECT_EQ(run.out, "\n");
    EXPECT_EQ(run.status, 0);
}

TEST(Program, ArgumentsAreIgnored) {
    TempDir dir;
    dir.write(kDocumentPath, kDocument);
    // The first list spells out its type because the range's element type is deduced from it; the
    // bare braces after it could not supply one.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, {"-v", "other.json"}, {"", "--", "internal/data/x.json"}}) {
        const ProgramRun run = runIn(dir, arguments);
        EXPECT_EQ(run.out, kQuery);
        EXPECT_EQ(run.status, 0);
    }
}

TEST(Program, FailuresPrintOneLineAndExitWithOne) {
    struct Case {
        std::string document;
        std::string line;
    };
    // The cases fail at successive stages: syntax, decoding, then generation. An unquoted 30 is
    // refused while decoding because Value must be text, whereas "thirty" decodes and fails only
    // when written as a number. Index 5 fails because two entities allow only 0 and 1.
    const Case cases[] = {
        {"", "unexpected end of JSON input"},
        {" \n\t ", "unexpected end of JSON input"},
        {"{\"Entities\":[{} {}]}", "invalid character '{' after array element"},
        {"\xEF\xBB\xBF{}", "invalid character '\\xef' looking for beginning of value"},
        {R"({"Return":{"Entities":[0]},"Entities":[{"Constraints":[{"Value":30}]}]})",
         "type mismatch at Entities.Constraints.Value (constraintStruct): expected text, found number 30"},
        {R"({"Return":{"Entities":[0]},"Entities":[{"Constraints":[{"Attribute":"age","Value":"thirty",)"
         R"("DataType":"number"}]}]})",
         "invalid value \"thirty\" for attribute \"age\" (data type \"number\"): expected a JSON number, true, "
         "false or null"},
        {R"({"Return":{"Entities":[5]},"Entities":[{},{}]})",
         "entity index 5 in Return.Entities is out of range (entity count: 2)"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = runOn(c.document);
        // The message goes to standard output, where the query would have been, so only the exit
        // status tells a failure from a result.
        EXPECT_EQ(run.out, c.line + "\n") << c.document;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 1) << c.document;
    }
}

TEST(Program, UnreadableInputShowsAsEndOfInput) {
    TempDir missing;
    TempDir directory;
    // Creates a directory at the document's own path, so the name exists but holds no text to
    // read.
    std::filesystem::create_directories(std::filesystem::path(directory.path()) / kDocumentPath);
    TempDir dangling;
    std::filesystem::create_directories(std::filesystem::path(dangling.path()) / "internal/data");
    // The parent directories must exist before the link can be made. Its target is resolved beside
    // the link, where no nowhere.json exists.
    std::filesystem::create_symlink("nowhere.json", std::filesystem::path(dangling.path()) / kDocumentPath);
    for (const TempDir* dir : {&missing, &directory, &dangling}) {
        const ProgramRun run = runIn(*dir);
        EXPECT_EQ(run.out, "unexpected end of JSON input\n");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 1);
    }
}

TEST(Program, ReadsThePathRelativeToTheWorkingDirectory) {
    TempDir dir;
    dir.write(kDocumentPath, kDocument);
    // The two documents give different outputs, so a bare line feed below proves that the one
    // under sub was read.
    dir.write("sub/" + kDocumentPath, "{}");
    EXPECT_EQ(runProgram(AQLGEN_BINARY, {}, dir.path() + "/sub").out, "\n");
    // The document lies below this directory, but not at the full relative path, so the program
    // finds nothing.
    EXPECT_EQ(runProgram(AQLGEN_BINARY, {}, dir.path() + "/internal").out, "unexpected end of JSON input\n");
}

TEST(Program, RefusedStandardOutputExitsWithOne) {
    TempDir dir;
    dir.write(kDocumentPath, kDocument);
    // Writes to /dev/full fail for lack of space. Standard output cannot carry the message then,
    // so one line is expected on standard error.
    const ProgramRun full = runIn(dir, {}, Stdout::DevFull);
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(std::count(full.err.begin(), full.err.end(), '\n'), 1) << full.err;
    const ProgramRun closed = runIn(dir, {}, Stdout::Closed);
    EXPECT_EQ(closed.status, 1);
}

TEST(Program, BundledSampleConverts) {
    std::ifstream sample(AQLGEN_SAMPLE_DOCUMENT, std::ios::binary);
    std::stringstream content;
    content << sample.rdbuf();
    const ProgramRun run = runOn(content.str());
    // If the sample could not be opened, content stays empty and the program exits with 1, so this
    // check also catches a missing sample.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.substr(0, 12), " \nLET n0 = (");
}

}  // namespace
