// SPDX-License-Identifier: Apache-2.0
// The library must agree byte for byte with the reference conversion (a scan,
// then records that own their texts, then the generation on them), and its
// own outcomes whatever a document's size and the width of its places.
// Compared on every document at
// hand and on thousands of damaged copies of them: each prefix, and each
// copy with one byte removed or replaced.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "aql/model_blocks.hpp"
#include "aql/workspace.hpp"
#include "aqlgen/aql.hpp"
#include "aqlgen/convert.hpp"
#include "aqlgen/queries.hpp"
#include "json/reader.hpp"
#include "printers.hpp"
#include "reference/decode.hpp"
#include "reference/generate.hpp"

namespace {

namespace fs = std::filesystem;

// The text, or the error with its code, its offset where both sides know
// it (the decoding knows every place, the generation from owned records
// none) and a type mismatch's path with its list positions.
std::string describe(const aqlgen::aql::Error& error, bool generationPlaced = false) {
    const bool placed = generationPlaced || aqlgen::aql::StageOf(error.code) != aqlgen::aql::ErrorStage::Generation;
    return std::string("error ") + std::string(aqlgen::aql::Name(error.code)) +
           (placed ? " @" + std::to_string(error.offset) : "") + ": " + error.message +
           (error.path.empty() ? "" : " at " + error.path);
}

std::string outcome(const aqlgen::aql::Result<std::string>& result, bool generationPlaced = false) {
    return result ? "text:" + result.value() : describe(result.error(), generationPlaced);
}

std::string throughRecords(std::string_view document) {
    auto records = aqlgen::reference::convertJSONToStruct(document);
    if (!records) {
        return describe(records.error());
    }
    return outcome(aqlgen::reference::createAllNodesQuery(records.value().Return.Entities, records.value().Entities));
}

std::string throughIndex(std::string_view document) {
    return outcome(aqlgen::aql::GenerateAQL(document));
}

// The same with the generation's errors placed, on both sides: the library,
// and the reference conversion on records that know where their values came from.
std::string throughIndexPlaced(std::string_view document) {
    return outcome(aqlgen::aql::GenerateAQL(document), true);
}
// The library's model of the entities read with places of 64 bits, as
// documents past 2 GiB are, and written from it.
std::string throughWideModel(std::string_view document) {
    aqlgen::aql::WorkspaceLease workspace(document);
    workspace->model.bind(document, true);
    aqlgen::Status status =
        aqlgen::json::Reader<aqlgen::aql::EntityModel>(document, workspace->model).read<aqlgen::aql::parsedJSON>();
    if (!status) {
        return describe(status.error(), true);
    }
    aqlgen::aql::ModelBlocks blocks = workspace->blocks();
    const aqlgen::aql::IndexedReturnList entries(document, workspace->model);
    return outcome(aqlgen::aql::generate<aqlgen::aql::TextSink>(entries, blocks), true);
}

std::string throughLocated(std::string_view document) {
    return outcome(aqlgen::reference::locatedQuery(document), true);
}

std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// Documents that exercise what the single pass keeps: repeated lists and
// records at every level, nulls in lists, indices read back from the text.
const std::vector<std::string> kDocuments = {
    R"({"Return":{"Entities":[1,0,1]},"Entities":[{"Type":"A","Constraints":[{"Attribute":"a","Value":"1",)"
    R"("DataType":"number","MatchType":"GT"}]},{"Type":"B"}],"Relations":[{"Type":"r","EntityFrom":0,)"
    R"("EntityTo":1,"Depth":{"Min":1,"Max":2}}]})",
    R"({"Entities":[{"Type":"A","Constraints":[{"Attribute":"x","Value":"v","DataType":"text"}]},{"Type":"B"}],)"
    R"("entities":[{"Type":"C"},null,{"constraints":[{},{"Value":"w"}]}],"Return":{"Entities":[0,1,2]}})",
    R"({"Entities":[{"Type":"A"}],"Entities":null,"Entities":[{"Type":"B"}],"Return":{"Entities":[0]}})",
    R"({"Return":{"Entities":[5,6]},"Return":{"Entities":[0,null]},"Entities":[{"Type":"T"}]})",
    R"({"Return":{"Entities":[null,0]},"Return":null,"Entities":[{"Type":"T\u0041","Constraints":)"
    R"([{"Attribute":"a\"b.c","Value":"\ud83d\ude00\ud800x","DataType":"text","MatchType":"contains"}]}]})",
    R"({"Return":{"Entities":[0]},"Entities":[{"Type":"A","Constraints":[{"Value":"1"},{"Value":"2"}],)"
    R"("Constraints":[{"Attribute":"b"}],"Type":null}]})",
    R"({"Return":{"Entities":[0],"Relations":[0,-1]},"Entities":[{"Type":"\xC3\xA9\xFF\xE2\x82",)"
    R"("Unknown":[[{"deep":[1,2,{"x":null}]}]],"ConstraintS":[{"AttributE":"a","VALUE":"true"}]}]})",
    R"({"Return":{"Entities":[0,-1]},"Entities":[{"Constraints":[{"Value":"thirty"}]}]})",
    R"({"Return":{"Entities":[0]},"Entities":[{"Constraints":[{"Value":30}]}],"Relations":[{"EntityFrom":"x"}]})",
    R"({"Return":{"Entities":[2.0]},"Entities":[],"Relations":[{"Depth":[]}]})",
    R"({"Return":{"Entities":[9223372036854775807,-9223372036854775808]},"Entities":{}})",
    R"({"Return":{"Entities":[0]},"Entities":[{"Type":"A"}],"Relations":[{"Constraints":[{"Value":1}]}]} )",
    R"([{"Return":{}}])",
    "null",
    "{}",
    R"({"Entitie\u017f":[{"\u212aind":1,"Type":"K"}],"Return":{"Entities":[0]}})",
    // What the walk may mark as written: a null condition is an empty one, and has
    // no written form; texts with escapes are known only once decoded; a
    // field named twice holds what the filler says; a null changes nothing;
    // conditions of relations are never written.
    R"({"Return":{"Entities":[0]},"Entities":[{"Constraints":[{"Value":"1","DataType":"number"},null]}]})",
    R"({"Return":{"Entities":[0]},"Entities":[{"Constraints":[{"Value":"x","DataType":"\u0074ext"}]}]})",
    R"({"Return":{"Entities":[0]},"Entities":[{"Constraints":[{"Value":"\u0031","DataType":"number"}]}]})",
    R"({"Return":{"Entities":[0]},"Entities":[{"Constraints":[{"Value":"x","DataType":"text","DataType":"x"}]}]})",
    R"({"Return":{"Entities":[0]},"Entities":[{"Constraints":[{"Value":"x","MatchType":"GT","DataType":"text"}]}]})",
    R"({"Return":{"Entities":[0]},"Entities":[{"Constraints":[{"Value":"1","Value":null,"DataType":null}]}]})",
    R"({"Return":{"Entities":[0]},"Entities":[{"Constraints":[{"Value":"true"},{"Value":""}]}]})",
    R"({"Return":{"Entities":[0]},"Entities":[{"Type":"A"}],"Relations":[{"Constraints":[{"Value":"x"}]}]})",
    // The entity list given again: an earlier entity's conditions filled
    // over and grown past what followed them, emptied by a null, or left
    // as they were by a null element.
    R"({"Return":{"Entities":[0,1,0]},"Entities":[{"Type":"A","Constraints":[{"Value":"1"}]},{"Type":"B",)"
    R"("Constraints":[{"Value":"2"}]}],"Entities":[{"Constraints":[{"Attribute":"x"},{"Value":"3"},)"
    R"({"Value":"4","DataType":"number"}]},{"Type":"C"}]})",
    R"({"Return":{"Entities":[1,0]},"Entities":[{"Type":"A","Constraints":[{"Value":"1"},{"Value":"5"}]},)"
    R"({"Type":"B","Constraints":[{"Value":"2"}]}],"Entities":[null,{"Constraints":null}],)"
    R"("Entities":[{"Constraints":[{"DataType":"number"}]}]})",
    R"({"Return":{"Entities":[0]},"Entities":[{"Constraints":[{"Value":"1"}]},{}],)"
    R"("Entities":[{"Constraints":[null,null,{"Value":"v"}]}]})",
    // Strings that stand far from their condition's brace, or are long.
    R"({"Return":{"Entities":[0]},"Entities":[{"Constraints":[{"Attribute":"a",)" + std::string(300, ' ') +
        R"("Value":"x"},{"Value":")" + std::string(256, 'v') + R"(","Attribute":"b"},{"Value":")" +
        std::string(255, 'w') + R"("}]}]})",
    // Where refused values and indices stand: the string that last set the
    // Value, else the brace that last filled the condition, else the null
    // that made it; the number, else the null that made the position.
    R"({"Return":{"Entities":[0]},"Entities":[{"Constraints":[{"Value":"a"},{}],"Constraints":[{"Type":1},null]}]})",
    R"({"Return":{"Entities":[3,0]},"Return":{"Entities":[null,null]},"Entities":[{"Constraints":[null,{ }]}]})",
};

std::vector<std::string> allDocuments() {
    std::vector<std::string> documents = kDocuments;
    for (const fs::path& dir :
         {fs::path(AQLGEN_SOURCE_DIR) / "fuzz/corpus/convert", fs::path(AQLGEN_JSONTESTSUITE_DIR)}) {
        if (!fs::is_directory(dir)) {
            continue;
        }
        for (const auto& entry : fs::directory_iterator(dir)) {
            documents.push_back(contentOf(entry.path()));
        }
    }
    return documents;
}

TEST(Conversions, AgreeOnEveryDocument) {
    const std::vector<std::string> documents = allDocuments();
    EXPECT_GT(documents.size(), kDocuments.size());
    for (const std::string& document : documents) {
        EXPECT_EQ(throughIndex(document), throughRecords(document)) << document;
        EXPECT_EQ(throughIndexPlaced(document), throughLocated(document)) << document;
    }
}

// The same documents with blanks after them, past the size a workspace
// keeps between calls.
TEST(Conversions, AgreeOnEveryDocumentPastTheSizeAWorkspaceKeeps) {
    const std::string blanks(std::size_t{65} * 1024, ' ');
    for (std::string document : allDocuments()) {
        document.append(blanks);
        EXPECT_EQ(throughIndex(document), throughRecords(document)) << document.substr(0, 400);
        EXPECT_EQ(throughIndexPlaced(document), throughLocated(document)) << document.substr(0, 400);
    }
}

// Places of 64 bits hold what places of 32 do.
TEST(Conversions, AgreeWithPlacesOfEitherWidth) {
    for (const std::string& document : allDocuments()) {
        EXPECT_EQ(throughWideModel(document), throughLocated(document)) << document;
    }
}

// The per-entry and bound forms of a small document are those of the same
// document past the size a workspace keeps.
std::string perEntryForms(std::string_view document) {
    const auto queries = aqlgen::aql::GenerateQueries(document);
    const auto bound = aqlgen::aql::GenerateBoundQueries(document);
    return (queries ? aqlgen::aql::QueriesJSON(*queries) : describe(queries.error(), true)) + "\n" +
           (bound ? aqlgen::aql::BoundQueriesJSON(*bound) : describe(bound.error(), true));
}

TEST(Conversions, PerEntryFormsAgreeWhateverTheSize) {
    const std::string blanks(std::size_t{65} * 1024, ' ');
    for (const std::string& document : allDocuments()) {
        const auto small = aqlgen::aql::GenerateAQL(document);
        if (!small && aqlgen::aql::StageOf(small.error().code) != aqlgen::aql::ErrorStage::Generation) {
            continue;  // a syntax error's place moves with the blanks
        }
        EXPECT_EQ(perEntryForms(document), perEntryForms(document + blanks)) << document;
    }
}

// The reference's places are its own: worked out by its filler, not taken
// from the library.
TEST(Conversions, TheReferenceKnowsWhereRefusedValuesAndIndicesStand) {
    const std::string refused = kDocuments[kDocuments.size() - 2];
    const auto value = aqlgen::reference::locatedQuery(refused);
    ASSERT_FALSE(value);
    EXPECT_EQ(value.error().code, aqlgen::aql::ErrorCode::InvalidValue);
    EXPECT_EQ(value.error().offset, refused.find("\"a\""));
    const std::string index = kDocuments.back();
    const auto out = aqlgen::reference::locatedQuery(index);
    ASSERT_FALSE(out);
    EXPECT_EQ(out.error().code, aqlgen::aql::ErrorCode::IndexOutOfRange);
    EXPECT_EQ(out.error().offset, index.find('3'));
}

TEST(Conversions, AgreeOnDamagedCopies) {
    const std::string replacements = "{}[],:\"\\0n -x";
    for (const std::string& document : kDocuments) {
        for (std::size_t i = 0; i <= document.size(); ++i) {
            const std::string prefix = document.substr(0, i);
            ASSERT_EQ(throughIndex(prefix), throughRecords(prefix)) << prefix;
            ASSERT_EQ(throughIndexPlaced(prefix), throughLocated(prefix)) << prefix;
            if (i == document.size()) {
                break;
            }
            const std::string removed = document.substr(0, i) + document.substr(i + 1);
            ASSERT_EQ(throughIndex(removed), throughRecords(removed)) << removed;
            ASSERT_EQ(throughIndexPlaced(removed), throughLocated(removed)) << removed;
            for (const char c : replacements) {
                std::string replaced = document;
                replaced[i] = c;
                ASSERT_EQ(throughIndex(replaced), throughRecords(replaced)) << replaced;
                ASSERT_EQ(throughIndexPlaced(replaced), throughLocated(replaced)) << replaced;
            }
        }
    }
}

// A document of entities whose conditions' values are valueBytes long, and
// after them, with badLast, one whose value has no written form; the return
// list comes first or last.
std::string sizedDocument(std::size_t entities, std::size_t valueBytes, bool badLast, const std::string& returned,
                          bool listFirst) {
    std::string list = R"("Return":{"Entities":[)";
    list.append(returned).append("]}");
    std::string document = "{";
    if (listFirst) {
        document.append(list).append(",");
    }
    document.append(R"("Entities":[)");
    for (std::size_t i = 0; i < entities; ++i) {
        document.append(i == 0 ? "" : ",").append(R"({"Type":"T)").append(std::to_string(i));
        document.append(R"(","Constraints":[{"Attribute":"a.b","Value":")").append(std::string(valueBytes, 'v'));
        document.append(R"(","DataType":"text","MatchType":"contains"},{"Attribute":"n","Value":"1e3",)");
        document.append(R"("DataType":"number","MatchType":"GT"}]})");
    }
    if (badLast) {
        document.append(R"(,{"Type":"Bad","Constraints":[{"Attribute":"n","Value":"x","DataType":"number"}]})");
    }
    document.append("]");
    if (!listFirst) {
        document.append(",").append(list);
    }
    return document.append("}");
}

// count indices, each below modulo, then tail.
std::string indices(std::size_t count, std::size_t modulo, const std::string& tail) {
    std::string list;
    for (std::size_t i = 0; i < count; ++i) {
        list.append(i == 0 ? "" : ",").append(std::to_string(i % modulo));
    }
    return list.append(tail);
}

// The per-entry forms as one outcome: the blocks joined as GenerateAQL
// joins them, or the error.
std::string throughQueries(std::string_view document) {
    const auto queries = aqlgen::aql::GenerateQueries(document);
    if (!queries) {
        return describe(queries.error());
    }
    std::string text;
    for (const std::string& block : *queries) {
        text.append(" \n").append(block);
    }
    return text.insert(0, "text:");
}

// Small documents have their text written as the walk reads them, each
// condition checked as it is written, large ones are checked first and then
// written, and a small text may be put together from blocks many times its
// size; every way must give the same text and the same first failure,
// wherever in the return list it stands.
TEST(Conversions, AgreeWhicheverWayTheTextIsWritten) {
    struct Case {
        const char* name;
        std::size_t entities;
        std::size_t valueBytes;
        std::size_t entries;
    };
    const Case cases[] = {
        {"small document, small text", 3, 10, 5},
        {"small document, text past what is written at once", 2, 4000, 200},
        {"large document", 300, 400, 300},
        // Past the text a writer holds before it writes into the result:
        // some first blocks are written before, some after, and later
        // entries copy both.
        {"large document, large text", 600, 400, 1300},
    };
    for (const Case& c : cases) {
        for (const bool listFirst : {true, false}) {
            std::vector<std::string> tails = {"", ",999999", ",-1", ",0", ","};
            tails.back().append(std::to_string(c.entities));  // the entity that fails
            for (const std::string& tail : tails) {
                const std::string document =
                    sizedDocument(c.entities, c.valueBytes, true, indices(c.entries, c.entities, tail), listFirst);
                const std::string outcome = throughIndex(document);
                EXPECT_EQ(outcome, throughRecords(document)) << c.name << " " << tail;
                EXPECT_EQ(throughQueries(document), outcome) << c.name << " " << tail;
                const auto bound = aqlgen::aql::GenerateBoundQueries(document);
                const std::string boundOutcome = bound ? "text" : describe(bound.error());
                EXPECT_EQ(boundOutcome, outcome.rfind("text:", 0) == 0 ? "text" : outcome) << c.name << " " << tail;
            }
        }
    }
}

// The warnings as a line each: code, place, message and hint.
std::string shown(const std::vector<aqlgen::aql::Warning>& warnings) {
    std::string text;
    for (const aqlgen::aql::Warning& warning : warnings) {
        text += std::string(Name(warning.code)) + " @" + std::to_string(warning.offset) + ": " + warning.message +
                "; " + warning.hint + "\n";
    }
    return text;
}

// What a prepared query writes to a descriptor (through a pipe, read by a
// thread of its own so that a text of any size fits).
std::string writtenThroughPipe(aqlgen::aql::PreparedQuery& query) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    std::string text;
    std::thread reader([&] {
        char buffer[65536];
        ssize_t got = 0;
        while ((got = ::read(fds[0], buffer, sizeof buffer)) > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
        }
    });
    EXPECT_EQ(query.write(fds[1], "\n"), 0);
    ::close(fds[1]);
    reader.join();
    ::close(fds[0]);
    return text;
}

// One call, one read: Convert gives what the separate calls give, in every
// form and with the relations or without, and the warnings DocumentWarnings
// gives for the same options; the program's prepared query writes GenerateAQL's
// text.
TEST(Conversions, ConvertGivesWhatTheSeparateCallsGive) {
    using aqlgen::aql::OutputForm;
    for (const std::string& document : allDocuments()) {
        const auto text = aqlgen::aql::GenerateAQL(document);
        auto prepared = aqlgen::aql::PrepareQuery(document);
        ASSERT_EQ(prepared.has_value(), text.has_value()) << document;
        if (prepared) {
            EXPECT_EQ(prepared->text(), *text) << document;
            EXPECT_EQ(writtenThroughPipe(*prepared), *text + "\n") << document;
        } else {
            EXPECT_EQ(describe(prepared.error(), true), describe(text.error(), true)) << document;
        }
        for (const bool relations : {false, true}) {
            const aqlgen::aql::QueryOptions query{.relations = relations};
            for (const OutputForm form : {OutputForm::Text, OutputForm::Queries, OutputForm::BoundQueries}) {
                aqlgen::aql::Conversion done = aqlgen::aql::Convert(document, {.form = form, .relations = relations});
                const aqlgen::aql::WarningOptions judged{.boundValues = form == OutputForm::BoundQueries,
                                                         .relations = relations};
                EXPECT_EQ(shown(done.warnings), shown(aqlgen::aql::DocumentWarnings(document, judged))) << document;
                const auto queries = aqlgen::aql::GenerateQueries(document, query);
                std::string expected = queries ? "" : describe(queries.error(), true);
                std::string got = done.output ? "" : describe(done.output.error(), true);
                if (queries && done.output) {
                    if (form == OutputForm::Text) {
                        for (const std::string& block : *queries) {
                            expected += " \n" + block;
                        }
                        got = done.output->query->text();
                    } else if (form == OutputForm::Queries) {
                        expected = aqlgen::aql::QueriesJSON(*queries);
                        got = aqlgen::aql::QueriesJSON(done.output->queries);
                    } else {
                        expected = aqlgen::aql::BoundQueriesJSON(*aqlgen::aql::GenerateBoundQueries(document, query));
                        got = aqlgen::aql::BoundQueriesJSON(done.output->boundQueries);
                    }
                }
                EXPECT_EQ(got, expected) << document;
                // The warnings handed over one at a time, with the same output.
                struct Kept final : aqlgen::aql::WarningSink {
                    std::vector<aqlgen::aql::Warning> warnings;
                    void take(const aqlgen::aql::Warning& warning) override { warnings.push_back(warning); }
                } kept;
                auto handed = aqlgen::aql::Convert(document, {.form = form, .relations = relations}, kept);
                EXPECT_EQ(shown(kept.warnings), shown(done.warnings)) << document;
                ASSERT_EQ(handed.has_value(), done.output.has_value()) << document;
                if (!handed) {
                    EXPECT_EQ(describe(handed.error(), true), describe(done.output.error(), true)) << document;
                } else if (form == OutputForm::Text) {
                    EXPECT_EQ(handed->query->text(), got) << document;
                } else if (form == OutputForm::Queries) {
                    EXPECT_EQ(aqlgen::aql::QueriesJSON(handed->queries), got) << document;
                } else {
                    EXPECT_EQ(aqlgen::aql::BoundQueriesJSON(handed->boundQueries), got) << document;
                }
            }
        }
    }
}

}  // namespace
