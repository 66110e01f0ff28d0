// SPDX-License-Identifier: Apache-2.0
// The real program where a careless one would abort: documents whose answer
// is one error line although their text would be huge, memory that runs
// out, and a standard output that is not ready when the text is.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "run_program.hpp"

namespace {

using testing_support::kDocumentPath;
using testing_support::ProgramRun;
using testing_support::RunLimits;
using testing_support::runProgram;
using testing_support::Stdout;
using testing_support::TempDir;

constexpr long kMiB = 1024;  // in the kilobytes that rusage reports
constexpr unsigned long kGiB = 1024UL * 1024 * 1024;

#if defined(AQLGEN_UNDER_ASAN)
constexpr bool kPlainBuild = false;  // sanitizers reserve terabytes of address space and multiply memory
#else
constexpr bool kPlainBuild = true;
#endif

RunLimits limitedTo(unsigned long addressSpaceBytes) {
    RunLimits limits;
    limits.addressSpaceBytes = addressSpaceBytes;
    return limits;
}

std::string repeated(const std::string& element, std::size_t count) {
    std::string list;
    list.reserve((element.size() + 1) * count);
    for (std::size_t i = 0; i < count; ++i) {
        list += (i == 0 ? "" : ",") + element;
    }
    return list;
}

// One entity whose single condition has a long attribute name: every block
// of it is over 120 KB, while the document names it by a two-byte index.
std::string bigEntityDocument(const std::string& returnList, const std::string& value = "1",
                              const std::string& dataType = "number") {
    return R"({"Return":{"Entities":[)" + returnList + R"(]},"Entities":[{"Type":"T","Constraints":[)" +
           R"({"Attribute":")" + std::string(120000, 'a') + R"(","Value":")" + value + R"(","DataType":")" + dataType +
           R"(","MatchType":"GT"}]}]})";
}

TEST(Faults, FailuresAreFoundBeforeAnyTextIsMade) {
    struct Case {
        const char* what;
        std::string document;
        std::string line;
    };
    const std::string invalidValue = "invalid value \"thirty\" for attribute \"" + std::string(120000, 'a') +
                                     "\" (data type \"number\"): expected a JSON number, true, false or null";
    const Case cases[] = {
        {"missing entity first", bigEntityDocument("1," + repeated("0", 60000)),
         "entity index 1 in Return.Entities is out of range (entity count: 1)"},
        {"negative index first", bigEntityDocument("-1," + repeated("0", 60000)),
         "entity index -1 in Return.Entities is out of range (entity count: 1)"},
        {"largest index first", bigEntityDocument("9223372036854775807," + repeated("0", 60000)),
         "entity index 9223372036854775807 in Return.Entities is out of range (entity count: 1)"},
        {"missing entity last", bigEntityDocument(repeated("0", 50000) + ",3"),
         "entity index 3 in Return.Entities is out of range (entity count: 1)"},
        {"refused bare value", bigEntityDocument(repeated("0", 60000), "thirty"), invalidValue},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write(kDocumentPath, c.document);
        const ProgramRun run = runProgram(AQLGEN_BINARY, {}, dir.path());
        EXPECT_EQ(run.out, c.line + "\n") << c.what;
        EXPECT_EQ(run.err, "") << c.what;
        EXPECT_EQ(run.status, 1) << c.what;
        if (kPlainBuild) {
            EXPECT_LT(run.peakKilobytes, 32 * kMiB) << c.what;  // the document is 0.2 MB; the text would be 7 GB
        }
    }
}

TEST(Faults, RunningOutOfMemoryIsReportedNotAborted) {
    if (!kPlainBuild) {
        GTEST_SKIP() << "an address-space limit cannot be combined with a sanitizer's shadow memory";
    }
    TempDir dir;
    std::filesystem::create_directories(std::filesystem::path(dir.path()) / "internal/data");
    std::filesystem::create_symlink("/dev/zero", std::filesystem::path(dir.path()) / kDocumentPath);
    const ProgramRun run = runProgram(AQLGEN_BINARY, {}, dir.path(), Stdout::Captured, "", limitedTo(kGiB));
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "aqlgen: out of memory\n");
    EXPECT_EQ(run.status, 1);
}

TEST(Faults, TextLargerThanTheMemoryLimitIsWrittenInPieces) {
    if (!kPlainBuild) {
        GTEST_SKIP() << "an address-space limit cannot be combined with a sanitizer's shadow memory";
    }
    // 12,000 blocks of 120 KB: 1.4 GB of text from a 0.2 MB document, under
    // a 1 GiB address-space limit. The text is never held whole.
    TempDir dir;
    dir.write(kDocumentPath, bigEntityDocument(repeated("0", 12000)));
    const ProgramRun run = runProgram(AQLGEN_BINARY, {}, dir.path(), Stdout::File, "/dev/null", limitedTo(kGiB));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_LT(run.peakKilobytes, 32 * kMiB);
}

TEST(Faults, NonBlockingStandardOutputIsWaitedOn) {
    // About 1.2 MB of text into a non-blocking pipe that nobody reads for a
    // second: the program waits until the reader drains it.
    const std::string value(1000, 'v');
    std::string constraints;
    std::string filter;
    for (int i = 0; i < 1200; ++i) {
        constraints +=
            (i == 0 ? "" : ",") + std::string(R"({"Attribute":"a","DataType":"text","Value":")") + value + "\"}";
        filter += (i == 0 ? "\t" : i == 1 ? "AND\n\t\t" : " AND\n\t\t") + std::string("x.a == \"") + value + "\"";
        if (i == 0) {
            filter += " ";
        }
    }
    TempDir dir;
    dir.write(kDocumentPath,
              R"({"Return":{"Entities":[0]},"Entities":[{"Type":"T","Constraints":[)" + constraints + "]}]}");
    const ProgramRun run = runProgram(AQLGEN_BINARY, {}, dir.path(), Stdout::LateNonBlocking);
    EXPECT_EQ(run.out, " \nLET n0 = (\n\tFOR x IN T \n\tFILTER " + filter + "\n\tRETURN x\n)\nFOR n in n0\nRETURN n\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

}  // namespace
