// SPDX-License-Identifier: Apache-2.0
// aqlgen-convert, the real program: its three outputs, errors with line and
// column, warnings and their places. The command line, several documents,
// the byte-order mark and the JSON diagnostics: convert_cli_test.cpp.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "run_program.hpp"

namespace {

using testing_support::ProgramRun;
using testing_support::RunLimits;
using testing_support::runProgram;
using testing_support::Stdout;
using testing_support::TempDir;

// Entity 0 exercises the parts that need care when written out: a dotted attribute, a value that
// decodes to B"o, a startswith match, and a number in exponent form. Entity 1 is called for, a
// reserved word in AQL. Return lists both, so two queries are expected, in this order.
const std::string kDocument =
    R"({"Return":{"Entities":[0,1]},"Entities":[{"Type":"Person","Constraints":[)"
    R"({"Attribute":"address.city","Value":"B\"o","DataType":"text","MatchType":"startswith"},)"
    R"({"Attribute":"age","Value":"-3e1","DataType":"number","MatchType":"GT"}]},)"
    R"({"Type":"for"}]})";
// Compared byte for byte, so the trailing spaces after Person and the tab after FILTER count. The
// startswith value B"o becomes the LIKE pattern "B\"o%", escaped again for AQL and with the %
// appended; -3e1 stays as the document spelled it and is not turned into -30.
const std::string kBlock0 =
    "LET n0 = (\n\tFOR x IN Person \n\tFILTER \tx.address.city LIKE \"B\\\"o%\" AND\n\t\tx.age > -3e1\n\tRETURN "
    "x\n)\nFOR n in n0\nRETURN n";
// The collection name is put in backticks because a bare for would be read as the keyword. Without
// constraints there is no FILTER line.
const std::string kBlock1 = "LET n1 = (\n\tFOR x IN `for` \n\tRETURN x\n)\nFOR n in n1\nRETURN n";

// Runs the program in the given directory, so a bare name such as in.json is found there and
// appears in diagnostics just as it was passed. stdinFile names the file fed to standard input,
// for the runs that read from there.
ProgramRun convert(const std::vector<std::string>& arguments, const std::string& directory,
                   const std::string& stdinFile = "") {
    RunLimits limits;
    limits.stdinFile = stdinFile;
    return runProgram(AQLGEN_CONVERT_BINARY, arguments, directory, Stdout::Captured, "", limits);
}

TEST(ConvertProgram, TextJsonAndBoundForms) {
    TempDir dir;
    dir.write("doc.json", kDocument);
    const std::string file = dir.path() + "/doc.json";

    const ProgramRun text = convert({file}, dir.path());
    // In the text form a line holding one space comes before each block, the first included, and a
    // single newline ends the output.
    EXPECT_EQ(text.out, " \n" + kBlock0 + " \n" + kBlock1 + "\n");
    EXPECT_EQ(text.err, "");
    EXPECT_EQ(text.status, 0);

    // Standard input is read both for the argument "-" and when there are no arguments; both must
    // give the same text as the named file.
    const ProgramRun fromStdin = convert({"-"}, dir.path(), file);
    EXPECT_EQ(fromStdin.out, text.out);
    EXPECT_EQ(convert({}, dir.path(), file).out, text.out);

    const ProgramRun json = convert({"--json", file}, dir.path());
    // The same two blocks as JSON strings, so the value is escaped twice: the AQL text "B\"o%"
    // appears here as \"B\\\"o%\". Newlines and tabs become \n and \t, and the whole object stands
    // on one line.
    EXPECT_EQ(json.out, R"({"queries":["LET n0 = (\n\tFOR x IN Person \n\tFILTER \tx.address.city LIKE \"B\\\"o%\" )"
                        R"(AND\n\t\tx.age > -3e1\n\tRETURN x\n)\nFOR n in n0\nRETURN n","LET n1 = (\n\tFOR x IN )"
                        R"(`for` \n\tRETURN x\n)\nFOR n in n1\nRETURN n"]})"
                        "\n");
    EXPECT_EQ(json.status, 0);

    const ProgramRun bound = convert({"--bind", file}, dir.path());
    // Names and values move out of the query. address.city is split at the dot into a0 and a1, age
    // continues as a2, and values count separately as v0 and v1. The % belongs to the bound value,
    // the number stays a bare -3e1, and for needs no backticks since it is data here. The key for
    // @@collection has one @ fewer, and each query has its own bindVars, which is why @collection
    // can occur in both.
    EXPECT_EQ(bound.out,
              R"({"queries":[{"query":"LET n0 = (\n\tFOR x IN @@collection \n\tFILTER \tx.@a0.@a1 LIKE @v0 AND\n\t\t)"
              R"(x.@a2 > @v1\n\tRETURN x\n)\nFOR n in n0\nRETURN n","bindVars":{"@collection":"Person",)"
              R"("a0":"address","a1":"city","v0":"B\"o%","a2":"age","v1":-3e1}},{"query":"LET n1 = (\n\tFOR x IN )"
              R"(@@collection \n\tRETURN x\n)\nFOR n in n1\nRETURN n","bindVars":{"@collection":"for"}}]})"
              "\n");
    EXPECT_EQ(bound.status, 0);

    // A document without entities still gives the complete envelope with an empty list, so a
    // reader of either JSON form need not handle empty output.
    TempDir empty;
    empty.write("empty.json", "{}");
    EXPECT_EQ(convert({"--json", empty.path() + "/empty.json"}, empty.path()).out, "{\"queries\":[]}\n");
    EXPECT_EQ(convert({"--bind", empty.path() + "/empty.json"}, empty.path()).out, "{\"queries\":[]}\n");
}

TEST(ConvertProgram, ErrorsCarryLineAndColumn) {
    struct Case {
        std::string document;
        std::string line;          // after "FILE:"
        std::string warning = {};  // the warning line before it, if any, after "FILE:"
    };
    // Places count from 1, and columns count characters, not bytes. In the row with two \xC3\xA9
    // letters, true is at column 71; counting their four bytes singly would give 73. A \r\n pair
    // ends one line, so the 7 in that row is at 2:24. A wrong value is reported where the value
    // starts, not at its member name.
    const Case cases[] = {
        {"", "1:1: error: unexpected end of JSON input"},
        {"{\n  \"Entities\": [\n    {\"Type\": \"A\"},\n  ]\n}",
         "4:3: error: invalid character ']' looking for beginning of value"},
        {"{\r\n \"Entities\": [{\"Type\": 7}]}",
         "2:24: error: type mismatch at Entities.Type (entityStruct): expected text, found number 7 (at "
         "Entities[0].Type)"},
        {"{\"Entities\": [{\"Type\": \"B\"}, {\"Type\": \"\xC3\xA9\xC3\xA9\", \"Constraints\": [{\"Value\": true}]}]}",
         "1:71: error: type mismatch at Entities.Constraints.Value (constraintStruct): expected text, found boolean "
         "(at Entities[1].Constraints[0].Value)",
         "1:61: warning: the condition has no Attribute"},
        {"[]", "1:1: error: type mismatch at the top level: expected parsedJSON, found array"},
        {"{\"Return\": {\"Entities\": [0,\n 3]}, \"Entities\": [{\"Type\": \"A\"}]}",
         "2:2: error: entity index 3 in Return.Entities is out of range (entity count: 1)"},
        {"{\"Return\": {\"Entities\": [0]}, \"Entities\": [{\"Type\": \"A\", \"Constraints\": [{\"Value\": \"x\"}]}]}",
         "1:84: error: invalid value \"x\" for attribute \"\" (data type \"\"): expected a JSON number, true, false or "
         "null",
         "1:74: warning: the condition has no Attribute"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("in.json", c.document);
        // Here "-" stands for the run over standard input; the other two options read the file by
        // name. The diagnostics must be the same for each, apart from the name in front.
        for (const std::string& option : {std::string("--json"), std::string("--bind"), std::string("-")}) {
            const bool fromStdin = option == "-";
            const ProgramRun run = fromStdin ? convert({"-"}, dir.path(), dir.path() + "/in.json")
                                             : convert({option, "in.json"}, dir.path());
            const std::string file = fromStdin ? "<stdin>:" : "in.json:";
            // The whole of standard error is compared, so an additional diagnostic fails the test
            // as well. Where a row has a warning, it comes before the error.
            EXPECT_EQ(run.err, (c.warning.empty() ? "" : file + c.warning + "\n") + file + c.line + "\n") << c.document;
            // A failed document leaves standard output empty, with no partial query or opened JSON
            // envelope for a consumer to pick up.
            EXPECT_EQ(run.out, "") << c.document;
            EXPECT_EQ(run.status, 1) << c.document;
        }
    }
}

}  // namespace

namespace {

TEST(ConvertProgram, WarningsAndTheirPlaces) {
    struct Case {
        std::string document;
        std::string at;       // the warning's place: where this text first occurs...
        std::size_t from;     // ...at or after this offset
        std::string warning;  // the start of the warning's text
    };
    // Members without the enclosing braces, so that a row can add one more after them. They raise
    // no warning themselves; the added member is what the row tests.
    const std::string ok = R"("Return":{"Entities":[0]},"Entities":[{"Type":"A"}])";
    // The text in "at" must occur first at the place meant, since the search takes the first hit:
    // "2}" finds the value of EntityTo, and "{" finds the document's own opening brace, giving 1:1
    // for a missing Return.
    const Case cases[] = {
        {"{" + ok + R"(,"Relation":[]})", "\"Relation\"", 0,
         "member \"Relation\" matches no field of parsedJSON; did you mean \"Relations\"?"},
        {"{" + ok + R"(,"Comment":"x"})", "\"Comment\"", 0, "member \"Comment\" matches no field of parsedJSON"},
        {R"({"Return":{"Entities":[0]},"Entities":[{"Type":"A","Constraints":[{"Attribute":"a","Value":"1",)"
         R"("DataType":"number","MatchType":"gt"}]}]})",
         "\"gt\"", 0,
         "MatchType \"gt\" is compared exactly and selects the default ==; it is written as x.a == 1; did you mean "
         "\"GT\"?"},
        {R"({"Return":{"Entities":[0]},"Entities":[{"Type":"A","Constraints":[{"Attribute":"a","Value":"1",)"
         R"("DataType":"Text"}]}]})",
         "\"Text\"", 0, "DataType \"Text\" is compared exactly"},
        {R"({"Return":{"Entities":[0]},"Entities":[{"Type":""}]})", "\"\"", 0, "entity 0 has an empty Type"},
        {R"({"Return":{"Entities":[0]},"Entities":[{}]})", "{}", 0, "entity 0 has an empty Type"},
        {R"({"Entities":[{"Type":"A"}]})", "{", 0, "the document has no Return"},
        {R"({"Return":{"Entities":[]},"Entities":[{"Type":"A"}]})", "[]", 0, "Return.Entities is empty"},
        {"{" + ok + R"(,"Relations":[{"Type":"e","EntityFrom":0,"EntityTo":2}]})", "2}", 0,
         "relation 0: EntityTo 2 names no entity (entity count: 1)"},
        {"{" + ok + R"(,"Relations":[{"Type":"e","Depth":{"Min":2,"Max":1}}]})", "{\"Min\"", 0,
         "relation 0: Depth.Min 2 exceeds Depth.Max 1"},
        // What the relations' queries would refuse.
        {"{" + ok + R"(,"Relations":[{"Type":"e","Depth":{"Min":-1}}]})", "-1", 0,
         "relation 0: Depth.Min -1 is negative"},
        {"{" + ok + R"(,"Relations":[{"EntityTo":0}]})", "{\"EntityTo\"", 0,
         "relation 0 has an empty Type: its traversal needs an edge collection"},
        {"{" + ok +
             R"(,"Relations":[{"Type":"e","Constraints":[{"Attribute":"a","Value":"1,5","DataType":"number"}]}]})",
         "\"1,5\"", 0,
         "invalid value \"1,5\" for attribute \"a\" (data type \"number\"): expected a JSON number, true, false or "
         "null; "
         "did you mean \"1.5\"?"},
        {R"({"Return":{"Entities":[0],"Relations":[1]},"Entities":[{"Type":"A"}],"Relations":[{}]})", "1]", 0,
         "relation index 1 in Return.Relations names no relation (relation count: 1)"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("in.json", c.document);
        const std::size_t offset = c.document.find(c.at, c.from);
        // Stops on a row whose text is not in its document; otherwise npos + 1 would wrap to
        // column 0 and the failure would mislead.
        ASSERT_NE(offset, std::string::npos) << c.document;
        // Offset + 1 is the column only because each document here is one line of ASCII. For the
        // Relation row the brace, the 51 characters of ok and a comma come first, so the offset is
        // 53 and the column 54. A row with a line break or a multibyte letter would need a real
        // count.
        const std::string place = "in.json:1:" + std::to_string(offset + 1) + ": ";

        // Of a document with relations, after the note at the first relation.
        const auto line = [](const std::string& err, const std::string& start) {
            // The newline put before both strings ties the match to the start of a line, the first
            // line included. It also makes the position found in the longer string equal to the
            // position of start in err. The result is start itself or an empty string, so only the
            // beginning of the line is checked.
            const std::size_t at = ("\n" + err).find("\n" + start);
            return at == std::string::npos ? std::string() : err.substr(at, start.size());
        };
        // By default a warning does not stop the conversion: the status is 0 and the queries are
        // written.
        const ProgramRun run = convert({"in.json"}, dir.path());
        EXPECT_EQ(line(run.err, place + "warning: " + c.warning), place + "warning: " + c.warning) << c.document << "\n"
                                                                                                   << run.err;
        EXPECT_EQ(run.status, 0) << c.document;
        EXPECT_FALSE(run.out.empty()) << c.document;

        // --strict keeps the place and the text, changes the severity to error, and holds back the
        // output.
        const ProgramRun strict = convert({"--strict", "in.json"}, dir.path());
        EXPECT_EQ(line(strict.err, place + "error: " + c.warning), place + "error: " + c.warning) << c.document << "\n"
                                                                                                  << strict.err;
        EXPECT_EQ(strict.status, 1) << c.document;
        EXPECT_EQ(strict.out, "") << c.document;
    }
}

// A note says how the document is read: --strict leaves it a note, and the
// document converts.
TEST(ConvertProgram, NotesAreNoWarnings) {
    TempDir dir;
    dir.write("in.json", R"({"Return":{"Entities":[0]},"Entities":[{"Type":"A"}],"Relations":[{"Type":"e",)"
                         R"("Constraints":[{"Attribute":"a","Value":"1","DataType":"number","MatchType":"gt"}]}]})");
    for (const std::string strict : {"", "--strict"}) {
        const ProgramRun run =
            convert(strict.empty() ? std::vector<std::string>{"in.json"} : std::vector<std::string>{strict, "in.json"},
                    dir.path());
        const std::string severity = strict.empty() ? "warning" : "error";
        // The note is the same in both runs; only the MatchType line changes severity, and that
        // line is what makes the strict run end with 1. The wording differs from that for an
        // entity's condition, which says how the condition is written, because a relation's
        // condition is not written.
        EXPECT_EQ(run.err,
                  "in.json:1:67: note: relations take no part in the query text: they are checked, never "
                  "written\nin.json:1:155: " +
                      severity +
                      ": MatchType \"gt\" is compared exactly and is no listed MatchType; did you mean \"GT\"?\n");
        EXPECT_EQ(run.status, strict.empty() ? 0 : 1);
    }
    // With the MatchType warning gone, the note is all that is left, which shows that a note alone
    // does not fail a strict run.
    dir.write("note.json", R"({"Return":{"Entities":[0]},"Entities":[{"Type":"A"}],"Relations":[{"Type":"e"}]})");
    const ProgramRun note = convert({"--strict", "--diagnostics=json", "note.json"}, dir.path());
    EXPECT_EQ(note.status, 0);
    // Searched as plain text, so this needs no JSON library, but it does depend on code following
    // severity directly and on there being no spaces.
    EXPECT_NE(note.err.find("\"severity\":\"note\",\"code\":\"RelationsNotWritten\""), std::string::npos) << note.err;
    EXPECT_FALSE(note.out.empty());
}

TEST(ConvertProgram, WarningsBeforeTheFailureComeFirst) {
    TempDir dir;
    dir.write("in.json", R"({"Typo":1,"Entities":[{"Type":5}],"Later":2})");
    const ProgramRun run = convert({"in.json"}, dir.path());
    // Later matches no field either, yet has no warning: it comes after the value that ended the
    // reading.
    EXPECT_EQ(run.err,
              "in.json:1:2: warning: member \"Typo\" matches no field of parsedJSON\n"
              "in.json:1:31: error: type mismatch at Entities.Type (entityStruct): expected text, found number 5 "
              "(at Entities[0].Type)\n");
    EXPECT_EQ(run.status, 1);

    // Before a syntax error too: what came before it, judged on what the
    // object the error cut short holds (both words that choose the operator
    // are there), and nothing of what it lacks; no Return was read, so no
    // entity is written, and only the words are judged.
    dir.write("cut.json", R"({"Typo":1,"Entities":[{"Type":"A","Constraints":[{"MatchType":"gt","DataType":"Text")");
    const ProgramRun cut = convert({"cut.json"}, dir.path());
    // The lines are in document order: "gt" starts at column 63, "Text" at 79 and ends at 84, so
    // the end of input is reported at 85, one past the last character. The condition also lacks an
    // Attribute, and no line says so, since the missing part might have held it.
    EXPECT_EQ(cut.err,
              "cut.json:1:2: warning: member \"Typo\" matches no field of parsedJSON\n"
              "cut.json:1:63: warning: MatchType \"gt\" is compared exactly and is no listed MatchType (GT gives > "
              "only with DataType \"number\"); did you mean \"GT\"?\n"
              "cut.json:1:79: warning: DataType \"Text\" is compared exactly and is neither \"text\" nor \"number\"; "
              "did you mean \"text\"?\n"
              "cut.json:1:85: error: unexpected end of JSON input\n");
    EXPECT_EQ(cut.status, 1);
}

}  // namespace
