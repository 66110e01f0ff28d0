// SPDX-License-Identifier: Apache-2.0
// aqlgen-convert --relations: the relations' queries after the entities' in
// the text, --json and --bind; their errors at line and column; without it,
// today's bytes whatever the relations hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert_run.hpp"

namespace {

using testing_support::convert;
using testing_support::ProgramRun;
using testing_support::TempDir;

// The line feed only separates tokens. Relation 0 runs from entity 0 (Person) to entity 1 (City),
// but only Person is in Return.Entities, so City has no query of its own.
const std::string kDocument =
    R"({"Return":{"Entities":[0],"Relations":[0]},"Entities":[{"Type":"Person"},{"Type":"City"}],)"
    "\n"
    R"("Relations":[{"Type":"livesIn","EntityFrom":0,"EntityTo":1,"Depth":{"Min":1,"Max":2}}]})";
// Shared by both expected queries, so it must be defined before them: strings in one source file
// are initialized in order. The blank after Person is part of the expected bytes.
const std::string kPerson = "LET n0 = (\n\tFOR x IN Person \n\tRETURN x\n)\n";
// EntityFrom gives the start list n0, Depth the range 1..2, and EntityTo the collection filter on
// v.
const std::string kTraversal = "WITH Person, City\n" + kPerson +
                               "LET r0 = (\n\tFOR s IN n0\n\t\tFOR v, e, p IN 1..2 OUTBOUND s livesIn\n"
                               "\t\tFILTER IS_SAME_COLLECTION(\"City\", v)\n\t\tRETURN p\n)\nFOR r in r0\nRETURN r";
const std::string kEntityBlock = kPerson + "FOR n in n0\nRETURN n";

// One document goes through the three output forms with relations on, then through the same forms
// with them off.
TEST(ConvertRelations, TextJsonAndBind) {
    TempDir dir;
    dir.write("doc.json", kDocument);
    const ProgramRun text = convert({"--relations", "doc.json"}, dir.path());
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.err, "");
    // Each query is led in by a blank and a line feed, the traversal as well, and one line feed
    // ends the whole output.
    EXPECT_EQ(text.out, " \n" + kEntityBlock + " \n" + kTraversal + "\n");

    const ProgramRun json = convert({"--relations", "--json", "doc.json"}, dir.path());
    EXPECT_EQ(json.status, 0);
    // In these raw strings \n and \t are JSON escapes of two characters each; only the last
    // literal adds a real line feed.
    EXPECT_EQ(json.out, R"({"queries":["LET n0 = (\n\tFOR x IN Person \n\tRETURN x\n)\nFOR n in n0\nRETURN n",)"
                        R"("WITH Person, City\nLET n0 = (\n\tFOR x IN Person \n\tRETURN x\n)\n)"
                        R"(LET r0 = (\n\tFOR s IN n0\n\t\tFOR v, e, p IN 1..2 OUTBOUND s livesIn\n)"
                        R"(\t\tFILTER IS_SAME_COLLECTION(\"City\", v)\n\t\tRETURN p\n)\nFOR r in r0\nRETURN r"]})"
                        "\n");

    // The shortened --rel must act as --relations, or the relation's bind variables would not turn
    // up below.
    const ProgramRun bind = convert({"--bind", "--rel", "doc.json"}, dir.path());
    EXPECT_EQ(bind.status, 0);
    // The match reaches the closing brackets, so the relation's query must come last. City is
    // bound twice: as the collection @collection1 and as v0, the plain value the filter compares
    // with.
    EXPECT_NE(bind.out.find(
                  R"("bindVars":{"@collection0":"Person","@collection1":"City","@edges":"livesIn","v0":"City"}}]})"),
              std::string::npos)
        << bind.out;

    // Without --relations: the bytes of the same document without its relations.
    dir.write("plain.json", R"({"Return":{"Entities":[0]},"Entities":[{"Type":"Person"},{"Type":"City"}]})");
    for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"--json"}, {"--bind"}}) {
        std::vector<std::string> with = options;
        with.push_back("doc.json");
        std::vector<std::string> without = options;
        without.push_back("plain.json");
        // Only standard output is compared, since relations left out can still earn a note on
        // standard error.
        EXPECT_EQ(convert(with, dir.path()).out, convert(without, dir.path()).out);
    }
}

TEST(ConvertRelations, ErrorsAtTheirPlaces) {
    TempDir dir;
    dir.write("depth.json",
              "{\"Return\":{\"Entities\":[0],\"Relations\":[0]},\"Entities\":[{\"Type\":\"A\"}],\n"
              " \"Relations\":[{\"Type\":\"e\",\"Depth\":{\"Min\":2,\"Max\":1}}]}");
    const ProgramRun run = convert({"--relations", "depth.json"}, dir.path());
    EXPECT_EQ(run.status, 1);
    // Entity 0 is valid, yet its query must not be written when a relation of the same document
    // fails.
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("depth.json:2:35: error: relation 0: Depth.Min 2 exceeds Depth.Max 1\n"), std::string::npos)
        << run.err;
    const ProgramRun json = convert({"--relations", "--diagnostics=json", "depth.json"}, dir.path());
    EXPECT_NE(json.err.find(R"("severity":"error","code":"DepthMinAboveMax")"), std::string::npos) << json.err;
    // The default forms convert it.
    EXPECT_EQ(convert({"depth.json"}, dir.path()).status, 0);
}

// Several FILEs: with --json and --bind every line names its file, those
// that convert as those that fail; a Direction error fails only its file.
TEST(ConvertRelations, SeveralFiles) {
    TempDir dir;
    dir.write("a.json", kDocument);
    // The opening quote of "UP" is byte 91 counted from 0, hence column 92 counted from 1.
    dir.write("up.json",
              R"({"Return":{"Relations":[0]},"Entities":[{"Type":"A"}],"Relations":[{"Type":"e","Direction":"UP"}]})");
    // The lower-case direction is accepted and must come out as INBOUND in the query.
    dir.write("in.json", R"({"Return":{"Relations":[0]},"Entities":[{"Type":"A"}],)"
                         R"("Relations":[{"Type":"e","Direction":"inbound"}]})");
    for (const std::string form : {"--json", "--bind"}) {
        // The failing file stands in the middle, so the third line proves that conversion goes on
        // after it, while the exit status is still 1.
        const ProgramRun run = convert({"--relations", form, "a.json", "up.json", "in.json"}, dir.path());
        EXPECT_EQ(run.status, 1);
        std::vector<std::string> lines;
        // Splits at line feeds: "a\nb\n" gives pieces starting at 0 and 2 and stops at 4, with no
        // empty last piece.
        for (std::size_t at = 0, end = 0; at < run.out.size(); at = end + 1) {
            end = run.out.find('\n', at);
            lines.push_back(run.out.substr(at, end - at));
        }
        // ASSERT leaves the test here on a wrong count, before lines[0] to lines[2] are read.
        ASSERT_EQ(lines.size(), 3U) << run.out;
        // rfind from position 0 can match only at the start, so this tests a prefix.
        EXPECT_EQ(lines[0].rfind(R"({"file":"a.json","queries":[)", 0), 0U) << lines[0];
        EXPECT_EQ(lines[1], R"({"file":"up.json","error":{"code":"InvalidDirection","message":"relation 0: )"
                            R"(Direction \"UP\" is not OUTBOUND, INBOUND or ANY","offset":91,"line":1,"column":92}})");
        EXPECT_EQ(lines[2].rfind(R"({"file":"in.json","queries":[)", 0), 0U) << lines[2];
        EXPECT_NE(lines[2].find(" INBOUND s "), std::string::npos) << lines[2];
    }
    // Without --relations every file converts, the Direction passed over.
    EXPECT_EQ(convert({"--json", "a.json", "up.json", "in.json"}, dir.path()).status, 0);
}

// An empty return list says the text is empty, which it is not when the
// relations' queries follow.
TEST(ConvertRelations, NoWarningOfAnEmptyTextThatIsNot) {
    TempDir dir;
    dir.write("doc.json",
              R"({"Return":{"Entities":[],"Relations":[0]},"Entities":[{"Type":"A"}],"Relations":[{"Type":"e"}]})");
    const ProgramRun with = convert({"--relations", "doc.json"}, dir.path());
    EXPECT_EQ(with.status, 0);
    EXPECT_EQ(with.err, "");
    EXPECT_NE(with.out.find("LET r0 = ("), std::string::npos);
    // Column 23 is the bracket of the empty Entities list and column 82 the opening brace of the
    // relation. The whole of standard error is compared, so the order counts too.
    EXPECT_EQ(convert({"doc.json"}, dir.path()).err,
              "doc.json:1:23: warning: Return.Entities is empty: the query text is empty\n"
              "doc.json:1:82: note: relations take no part in the query text: they are checked, never written\n");
}

TEST(ConvertRelations, HelpNamesTheOptions) {
    TempDir dir;
    const std::string help = convert({"--help"}, dir.path()).out;
    EXPECT_NE(help.find("--relations"), std::string::npos);
    EXPECT_NE(help.find("--schema"), std::string::npos);
}

}  // namespace
