// SPDX-License-Identifier: Apache-2.0
// The whole conversion, from document bytes to query text or error line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "aqlgen/aql.hpp"
#include "aqlgen/convert.hpp"
#include "aqlgen/queries.hpp"
#include "documents.hpp"
#include "printers.hpp"

namespace {

using aqlgen::aql::ConvertJSONToAQL;
using aqlgen::aql::ErrorCode;
using aqlgen::aql::GenerateAQL;
using testing_support::failureAt;

// The text, or the failure with its code and offset.
std::string outcome(const std::string& document) {
    return testing_support::outcome(GenerateAQL(document));
}

TEST(Convert, DocumentToQuery) {
    // Return lists entity 1 before entity 0, and the queries follow that order, while the names n1
    // and n0 keep the entities' own positions. Each query is preceded by a space and a line break.
    // The second entity spells its key "type", so this also covers keys in lower case.
    EXPECT_EQ(outcome(R"({
      "Return": {"Entities": [1, 0]},
      "Entities": [
        {"Type": "Person", "Constraints": [{"Attribute": "age", "Value": "30", "DataType": "number", "MatchType": "GT"}]},
        {"type": "City"}
      ]
    })"),
              " \nLET n1 = (\n\tFOR x IN City \n\tRETURN x\n)\nFOR n in n1\nRETURN n \n"
              "LET n0 = (\n\tFOR x IN Person \n\tFILTER \tx.age > 30 \n\tRETURN x\n)\nFOR n in n0\nRETURN n");
}

TEST(Convert, EmptyReturnListGivesEmptyText) {
    // Four ways to return nothing: no members, a null document, entities without a Return, and an
    // empty list in Return. Each must succeed with empty text and not fail.
    for (const char* document : {"{}", "null", R"({"Entities":[{"Type":"A"}]})", R"({"Return":{"Entities":[]}})"}) {
        EXPECT_EQ(outcome(document), "") << document;
    }
}

TEST(Convert, RelationsTakeNoPartInTheQuery) {
    // Left without its closing brace, so that each case can add further members before closing the
    // object.
    const std::string base = R"({"Return":{"Entities":[0]},"Entities":[{"Type":"A"}])";
    const std::string expected = outcome(base + "}");
    // The relation points at entities that do not exist, its depth has Min above Max, and its
    // constraint's value is no number. Equal text shows that none of this is checked or used in
    // generation.
    EXPECT_EQ(outcome(base + R"(,"Relations":[{"Type":"r","EntityFrom":9,"EntityTo":-4,"Depth":{"Min":5,"Max":1},)"
                             R"("Constraints":[{"Value":"not a number","DataType":"number"}]}]})"),
              expected);
    // Indices in Return.Relations are not checked against the relations either: this document has
    // none.
    EXPECT_EQ(outcome(R"({"Return":{"Entities":[0],"Relations":[3,4]},"Entities":[{"Type":"A"}]})"), expected);
    // ... but they are decoded under the same rules.
    const std::string mismatch = base + R"(,"Relations":[{"EntityFrom":"0"}]})";
    // The value is a string where an integer is expected, so decoding fails although no query
    // would use it. The path in the message names the members without list positions.
    EXPECT_EQ(outcome(mismatch),
              failureAt(mismatch, ErrorCode::TypeMismatch, R"("0")",
                        "type mismatch at Relations.EntityFrom (relationStruct): expected integer, found string"));
}

TEST(Convert, DecodingFailuresComeBeforeGeneration) {
    struct Case {
        std::string document;
        ErrorCode code;
        std::string at;
        std::string message;
    };
    // The second document has two faults, a return index out of range and a Value of the wrong
    // type; the type mismatch must win, as decoding ends before generation begins. The third and
    // fourth decode well and fail only when the query is made.
    const Case cases[] = {
        {"", ErrorCode::UnexpectedEnd, "", "unexpected end of JSON input"},
        {R"({"Return":{"Entities":[4]},"Entities":[{"Constraints":[{"Value":30}]}]})", ErrorCode::TypeMismatch, "30",
         "type mismatch at Entities.Constraints.Value (constraintStruct): expected text, found number 30"},
        {R"({"Return":{"Entities":[4]},"Entities":[{"Type":"A"}]})", ErrorCode::IndexOutOfRange, "4",
         "entity index 4 in Return.Entities is out of range (entity count: 1)"},
        {R"({"Return":{"Entities":[0]},"Entities":[{"Constraints":[)"
         R"({"Attribute":"age","Value":"thirty","DataType":"number"}]}]})",
         ErrorCode::InvalidValue, R"("thirty")",
         "invalid value \"thirty\" for attribute \"age\" (data type \"number\"): expected a JSON number, true, false "
         "or null"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outcome(c.document), failureAt(c.document, c.code, c.at, c.message)) << c.document;
    }
}

TEST(Convert, ConcurrentCallsShareNothing) {
    std::vector<std::string> documents;
    std::vector<std::string> expected;
    for (int i = 0; i < 8; ++i) {
        const std::string n = std::to_string(i);
        // Each document has its own digit in the type name and in the value, so text that leaked
        // from another thread's call would change the result. Returning entity 0 twice makes two
        // queries per call.
        documents.push_back(R"({"Return":{"Entities":[0,0]},"Entities":[{"Type":"T)" + n +
                            R"(","Constraints":[{"Attribute":"a","Value":")" + n + R"(","DataType":"number"}]}]})");
        expected.push_back(outcome(documents.back()));
    }
    // A failing document runs beside the good ones, so that the error path is covered as well.
    documents.emplace_back("[1,]");
    expected.push_back(outcome(documents.back()));
    // One counter per thread: each thread writes only its own element, so no lock is needed, and
    // the counts are read after all threads have joined.
    std::vector<int> mismatches(documents.size(), 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < documents.size(); ++t) {
        // t is captured by value because the loop changes it while the threads run. The vectors
        // are captured by reference and outlive the threads, which are joined below.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round) {
                if (outcome(documents[t]) != expected[t]) {
                    ++mismatches[t];
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches, std::vector<int>(documents.size(), 0));
}

// Runs ConvertJSONToAQL with standard output redirected into a pipe.
std::string capturedStdout(const std::string& document, bool& ok) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    // Text already buffered for standard output must leave before the descriptor is switched, or
    // it could end up in the pipe and be taken for the converter's.
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(fds[1], STDOUT_FILENO);
    ::close(fds[1]);
    // Nothing reads the pipe until this call returns, so what it writes must fit in the pipe, or
    // the call would block.
    ok = ConvertJSONToAQL(document).has_value();
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    std::string captured;
    char buffer[4096];
    ssize_t got = 0;
    // Ends when read returns 0, which needs every write end closed: fds[1] was closed above, and
    // restoring standard output closed its duplicate.
    while ((got = ::read(fds[0], buffer, sizeof buffer)) > 0) {
        captured.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fds[0]);
    return captured;
}

TEST(Convert, ConverterWritesTheErrorLineOnlyOnFailure) {
    bool ok = false;
    EXPECT_EQ(capturedStdout("[", ok), "unexpected end of JSON input\n");
    EXPECT_FALSE(ok);
    // On success the query text is not written to standard output; the caller gets it only in the
    // result.
    EXPECT_EQ(capturedStdout(R"({"Return":{"Entities":[0]},"Entities":[{"Type":"A"}]})", ok), "");
    EXPECT_TRUE(ok);
}

// What query.write(fd) hands to a descriptor, through a pipe (the text is
// far smaller than a pipe holds).
std::string written(aqlgen::aql::PreparedQuery& query) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    EXPECT_EQ(query.write(fds[1]), 0);
    ::close(fds[1]);
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    // The write end is already closed, so the loop stops after the last byte and does not wait for
    // more.
    while ((got = ::read(fds[0], buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fds[0]);
    return text;
}

// Calls reuse what the thread's calls before them used; a query that is
// held while others are made on the same thread keeps its own.
TEST(Convert, QueriesHeldAtOnceKeepTheirOwnDocuments) {
    const std::string a = testing_support::entityDocument("A", {{"x", "1", "number", "GT"}});
    const std::string b = testing_support::entityDocument("B", {{"y", "two", "text", "contains"}});
    // The type name of 100000 characters makes this document and its query far larger than the
    // others, so memory reused between calls has to serve very different sizes.
    const std::string large =
        R"({"Return":{"Entities":[0]},"Entities":[{"Type":")" + std::string(100000, 'L') + R"("}]})";
    // The expected texts are made before any query is held, so they cannot be affected by the
    // overlap under test.
    const std::string expectedA = GenerateAQL(a).value();
    const std::string expectedB = GenerateAQL(b).value();
    const std::string expectedLarge = GenerateAQL(large).value();
    auto heldA = aqlgen::aql::PrepareQuery(a);
    ASSERT_TRUE(heldA);
    EXPECT_EQ(GenerateAQL(b).value(), expectedB);
    // The first bind variable holds the type name as JSON text, hence the quotes within the
    // expected value. This call also runs while heldA is alive.
    EXPECT_EQ(aqlgen::aql::GenerateBoundQueries(b).value().front().bindVars.front().value, "\"B\"");
    auto heldB = aqlgen::aql::PrepareQuery(b);
    ASSERT_TRUE(heldB);
    EXPECT_EQ(GenerateAQL(large).value(), expectedLarge);
    // A failing call is placed among the held queries too. Offset 3 is the closing bracket, found
    // where a value should follow the comma.
    const std::string syntaxError = outcome("[1,]");
    EXPECT_EQ(syntaxError.rfind("error InvalidCharacter @3", 0), 0U) << syntaxError;
    // Written only now, after the other calls and the failure: had one of them reused memory that
    // heldA or heldB refers to, the text would differ.
    EXPECT_EQ(written(heldA.value()), expectedA);
    EXPECT_EQ(written(heldB.value()), expectedB);
    // Large and small documents take turns, so text left over from the longer one would show in
    // the shorter.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(GenerateAQL(large).value(), expectedLarge);
        EXPECT_EQ(GenerateAQL(a).value(), expectedA);
    }
}

// A prepared query holds memory of its own: written and ended on another
// thread, it leaves this thread's calls as they were.
TEST(Convert, APreparedQueryMayBeEndedOnAnotherThread) {
    const std::string a = testing_support::entityDocument("A", {{"x", "1", "number", "GT"}});
    const std::string expected = GenerateAQL(a).value();
    auto prepared = aqlgen::aql::PrepareQuery(a);
    ASSERT_TRUE(prepared);
    aqlgen::aql::Conversion done = aqlgen::aql::Convert(a);
    ASSERT_TRUE(done.output);
    std::thread other([&] {
        EXPECT_EQ(prepared->text(), expected);
        EXPECT_EQ(done.output->query->text(), expected);
        // Moving into locals of the lambda makes both end on this thread when it returns; without
        // the moves they would be destroyed on the test's own thread.
        auto ended = std::move(prepared);
        auto alsoEnded = std::move(done);
    });
    // Joined before this thread makes further calls, so those run after the memory was given back
    // elsewhere.
    other.join();
    // Several rounds, so that calls which reuse memory from the round before are checked as well
    // as the first one.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(GenerateAQL(a).value(), expected);
        EXPECT_EQ(aqlgen::aql::Convert(a).output->query->text(), expected);
    }
}

}  // namespace
