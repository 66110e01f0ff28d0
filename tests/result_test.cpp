// SPDX-License-Identifier: Apache-2.0
// Results are spelled as std::expected: the value or the error, and value()
// on an error throws rather than reading what is not there.
#include <gtest/gtest.h>

#include <string>

#include "aqlgen/aql.hpp"
#include "aqlgen/result.hpp"

namespace {

using aqlgen::aql::BadResultAccess;
using aqlgen::aql::ErrorCode;
using aqlgen::aql::Result;

// A tiny document goes through both outcomes; the final text check moves out of query, so nothing
// may read query after it.
TEST(Result, HoldsTheValueOrTheError) {
    Result<std::string> query = aqlgen::aql::GenerateAQL(R"({"Return":{"Entities":[0]},"Entities":[{"Type":"A"}]})");
    ASSERT_TRUE(query.has_value());
    ASSERT_TRUE(static_cast<bool>(query));
    EXPECT_EQ(*query, query.value());
    // The six characters are a space, a newline, L, E, T and a space.
    EXPECT_EQ(query->substr(0, 6), " \nLET ");
    EXPECT_EQ(std::move(query).value(), " \nLET n0 = (\n\tFOR x IN A \n\tRETURN x\n)\nFOR n in n0\nRETURN n");

    const Result<std::string> failed = aqlgen::aql::GenerateAQL("[");
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().message, "unexpected end of JSON input");
    EXPECT_EQ(failed.error().code, ErrorCode::UnexpectedEnd);
    // Both ways of failing are caught: a value() that returns reaches FAIL(), and one that throws
    // must carry the same error that error() gives.
    try {
        (void)failed.value();
        FAIL() << "value() of an error did not throw";
    } catch (const BadResultAccess& access) {
        EXPECT_EQ(access.error().message, "unexpected end of JSON input");
    }
}

TEST(Result, WithoutValue) {
    // With no value to hold, default construction already means success.
    const Result<void> ok;
    EXPECT_TRUE(ok.has_value());
    EXPECT_NO_THROW(ok.value());
    const Result<void> failed = aqlgen::aql::unexpected({"no", ErrorCode::InvalidValue, 3, {}, {}});
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.error().offset, 3U);
    // Though it has nothing to return, value() still throws on an error, so a caller cannot pass
    // over a failure by calling it.
    EXPECT_THROW(failed.value(), BadResultAccess);
}

}  // namespace

namespace {

// EXPECT_DEATH runs each statement in a child process and matches the pattern against its stderr,
// so the test itself survives. The doubled backslashes reach the regex as one, making the star and
// parentheses literal.
TEST(ResultDeathTest, ReadingTheWrongAlternativeStopsWithAMessage) {
    const Result<std::string> failed = aqlgen::aql::GenerateAQL("[");
    EXPECT_DEATH((void)*failed, "operator\\* or -> on an error");
    const Result<std::string> query = aqlgen::aql::GenerateAQL("{}");
    EXPECT_DEATH((void)query.error(), "error\\(\\) on a value");
    const Result<void> ok;
    EXPECT_DEATH((void)ok.error(), "error\\(\\) on a value");
}

}  // namespace
