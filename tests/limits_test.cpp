// SPDX-License-Identifier: Apache-2.0
// Hard limits of the real program: very deep, very long and very large input,
// and query texts far larger than their documents.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "run_program.hpp"

namespace {

using testing_support::kDocumentPath;
using testing_support::ProgramRun;
using testing_support::runProgram;
using testing_support::Stdout;
using testing_support::TempDir;

constexpr long kMiB = 1024;  // in the kilobytes that rusage reports

// Sanitizers multiply memory use; the memory bounds hold for plain builds.
#if defined(AQLGEN_UNDER_ASAN)
constexpr bool kMeasuresMemory = false;
#else
constexpr bool kMeasuresMemory = true;
#endif

// Opening at the end makes tellg give the size, so the string is allocated once and filled by a
// single read. Binary mode keeps the bytes unchanged for the exact comparisons below.
std::string fileContent(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string content(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    return content;
}

TEST(Limits, MillionOpeningBracketsUnderASmallStack) {
    TempDir dir;
    dir.write(kDocumentPath, std::string(1000000, '['));
    // The binary's path is passed as $0 of the shell command. The limit of 256 kilobytes is set in
    // the shell and inherited through exec, which replaces the shell, so the status is the
    // program's own. One stack frame for each bracket could not fit in that space.
    const ProgramRun run = runProgram("/bin/sh", {"-c", "ulimit -s 256 && exec \"$0\"", AQLGEN_BINARY}, dir.path());
    EXPECT_EQ(run.out, "invalid character '[' exceeded max depth\n");
    EXPECT_EQ(run.status, 1);
}

TEST(Limits, DeepestAllowedNestingUnderASmallStack) {
    // 9999 arrays inside the top-level object: passed over without recursion.
    TempDir dir;
    // The top-level object and the 9999 arrays make exactly 10000 open containers, the most the
    // scan allows. One more would give the depth error instead of a query.
    dir.write(kDocumentPath, R"({"Return":{"Entities":[0]},"Entities":[{"Type":"A"}],"Skipped":)" +
                                 std::string(9999, '[') + std::string(9999, ']') + "}");
    const ProgramRun run = runProgram("/bin/sh", {"-c", "ulimit -s 256 && exec \"$0\"", AQLGEN_BINARY}, dir.path());
    EXPECT_EQ(run.out, " \nLET n0 = (\n\tFOR x IN A \n\tRETURN x\n)\nFOR n in n0\nRETURN n\n");
    EXPECT_EQ(run.status, 0);
}

TEST(Limits, QuarterGigabyteStringValue) {
    // 268435456 / 32 = 8388608 pieces, which together make 256 MiB.
    constexpr std::size_t kPieces = 256 * 1024 * 1024 / 32;
    // Each \" decodes from two bytes to one, which accounts for the 30. The two bytes of C3 A9 are
    // valid UTF-8 and come back unchanged.
    const std::string piece = "plain text, a \\\"quote\\\" and \xC3\xA9!!";  // 32 bytes, 30 decoded, 32 written
    ASSERT_EQ(piece.size(), 32U);
    std::string value;
    value.reserve(piece.size() * kPieces);
    for (std::size_t i = 0; i < kPieces; ++i) {
        value += piece;
    }
    const std::string head = R"({"Return":{"Entities":[0]},"Entities":[{"Type":"T","Constraints":[)"
                             R"({"Attribute":"a","DataType":"text","Value":")";
    TempDir dir;
    dir.write(kDocumentPath, head + value + "\"}]}]}");
    const std::string outFile = dir.path() + "/out.txt";
    const ProgramRun run = runProgram(AQLGEN_BINARY, {}, dir.path(), Stdout::File, outFile);
    ASSERT_EQ(run.status, 0);

    const std::string expectedHead = " \nLET n0 = (\n\tFOR x IN T \n\tFILTER \tx.a == \"";
    const std::string expectedTail = "\" \n\tRETURN x\n)\nFOR n in n0\nRETURN n\n";
    const std::string out = fileContent(outFile);
    // The positions used below rest on this size, so a mismatch ends the test here. Comparing
    // through compare() also means that a failure prints a number and not a string of 256 MiB.
    ASSERT_EQ(out.size(), expectedHead.size() + value.size() + expectedTail.size());
    EXPECT_EQ(out.compare(0, expectedHead.size(), expectedHead), 0);
    EXPECT_EQ(out.compare(expectedHead.size(), value.size(), value), 0);  // escapes are written back as they were
    EXPECT_EQ(out.compare(out.size() - expectedTail.size(), expectedTail.size(), expectedTail), 0);
    // The bound comes to 768 + 64 = 832 MiB, so a fourth full copy of the value would break it.
    if (kMeasuresMemory) {
        // The document, its decoded value and the query text, each once.
        EXPECT_LT(run.peakKilobytes, 3 * 256 * kMiB + 64 * kMiB);
    }
}

TEST(Limits, TenMillionIntegers) {
    std::string list;
    list.reserve(10000000 * 2);
    for (int i = 0; i < 10000000; ++i) {
        list += (i == 0) ? "7" : ",7";
    }
    TempDir dir;
    // Index 7 points at no relation, yet with no entities asked for this is no error, and the
    // output is a lone newline.
    dir.write(kDocumentPath, R"({"Return":{"Relations":[)" + list + R"(],"Entities":[]}})");
    const ProgramRun run = runProgram(AQLGEN_BINARY, {}, dir.path());
    EXPECT_EQ(run.out, "\n");
    EXPECT_EQ(run.status, 0);
    // Ten million integers of four bytes make the 80 MB. The doubled term leaves room for growth,
    // and the whole bound is 20 + 160 + 32 = 212 MiB.
    if (kMeasuresMemory) {
        // 20 MB of text become 80 MB of integers, grown by doubling.
        EXPECT_LT(run.peakKilobytes, 20 * kMiB + 2 * 80 * kMiB + 32 * kMiB);
    }

    // The same list under Entities is checked against the entity count, so here 7 is refused.
    dir.write(kDocumentPath, R"({"Return":{"Entities":[)" + list + "]}}");
    const ProgramRun outOfRange = runProgram(AQLGEN_BINARY, {}, dir.path());
    EXPECT_EQ(outOfRange.out, "entity index 7 in Return.Entities is out of range (entity count: 0)\n");
    EXPECT_EQ(outOfRange.status, 1);
}

TEST(Limits, QueryFarLargerThanItsDocument) {
    constexpr int kConstraints = 200;
    constexpr int kRepeats = 20000;
    std::string constraints;
    std::string filter = "\tFILTER \t";
    for (int i = 0; i < kConstraints; ++i) {
        const std::string n = std::to_string(i);
        // Appended piece by piece: g++ 12 misreads some chains of + on strings (-Wrestrict).
        constraints.append(i == 0 ? "" : ",").append(R"({"Attribute":"attr)").append(n);
        constraints.append(R"(","Value":")").append(n).append(R"(","DataType":"number","MatchType":"GET"})");
        // The first condition ends with a space of its own, added below, so the separator before
        // the second has none in front: "x.attr0 >= 0 AND", then "x.attr1 >= 1 AND". From the
        // third on, the separator brings the space itself.
        filter.append(i == 0 ? "" : i == 1 ? "AND\n\t\t" : " AND\n\t\t");
        filter.append("x.attr").append(n).append(" >= ").append(n);
        if (i == 0) {
            filter += " ";
        }
    }
    // The block is named n1 because the document asks for entity 1, Big; Small at index 0 is never
    // returned.
    const std::string block = "LET n1 = (\n\tFOR x IN Big \n" + filter + "\n\tRETURN x\n)\nFOR n in n1\nRETURN n";
    std::string indices;
    for (int i = 0; i < kRepeats; ++i) {
        indices += (i == 0) ? "1" : ",1";
    }
    TempDir dir;
    const std::string document = R"({"Return":{"Entities":[)" + indices + R"(]},"Entities":[{"Type":"Small"},)" +
                                 R"({"Type":"Big","Constraints":[)" + constraints + "]}]}";
    dir.write(kDocumentPath, document);
    const std::string outFile = dir.path() + "/out.txt";
    const ProgramRun run = runProgram(AQLGEN_BINARY, {}, dir.path(), Stdout::File, outFile);
    ASSERT_EQ(run.status, 0);
    const std::string out = fileContent(outFile);
    // Each repeat is a space and a newline followed by the block, hence the 2. The single byte
    // added below is the newline that ends the output.
    const std::size_t textSize = (2 + block.size()) * kRepeats;
    ASSERT_EQ(out.size(), textSize + 1);
    // The first, middle and last repeats are compared, which shows that blocks do not drift out of
    // place along the text.
    for (std::size_t at : {std::size_t{0}, (2 + block.size()) * (kRepeats / 2), (2 + block.size()) * (kRepeats - 1)}) {
        EXPECT_EQ(out.compare(at, 2 + block.size(), " \n" + block), 0) << at;
    }
    if (kMeasuresMemory) {
        // A block is about 4.4 KB, so 20000 of them make roughly 89 MB. The 32 MiB allowed on top
        // are too few for a second copy of the text.
        EXPECT_LT(run.peakKilobytes, static_cast<long>(textSize / 1024) + 32 * kMiB);
    }
}

}  // namespace
