// SPDX-License-Identifier: Apache-2.0
// Writing to descriptors: every piece arrives, in order, whatever the count
// and sizes, and pieces that straddle the output buffer's edge arrive whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/output.hpp"

namespace {

// Runs write(fd) against a pipe and gives back what came out of it.
template <class Write>
std::string throughPipe(Write write) {
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    std::string received;
    std::thread reader([&] {
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(ends[0], buffer, sizeof buffer)) > 0) {
            received.append(buffer, static_cast<std::size_t>(got));
        }
    });
    write(ends[1]);
    ::close(ends[1]);
    reader.join();
    ::close(ends[0]);
    return received;
}

TEST(Output, WriteAllWritesEveryPiece) {
    for (const std::size_t count : {0U, 1U, 8U, 9U, 64U, 65U, 1000U}) {
        std::vector<std::string> texts;
        std::string expected;
        for (std::size_t i = 0; i < count; ++i) {
            texts.push_back(i % 7 == 3 ? "" : std::to_string(i) + ";");
            expected += texts.back();
        }
        const std::vector<std::string_view> pieces(texts.begin(), texts.end());
        bool ok = false;
        const std::string got = throughPipe([&](int fd) { ok = aqlgen::writeAll(fd, pieces); });
        EXPECT_TRUE(ok) << count;
        EXPECT_EQ(got, expected) << count;
    }
}

TEST(Output, BufferKeepsOrderAcrossItsEdge) {
    constexpr std::size_t kEdge = 64 * 1024;
    for (const std::size_t first : {std::size_t{0}, std::size_t{1}, kEdge - 1, kEdge, kEdge + 1}) {
        for (const std::size_t second : {std::size_t{1}, kEdge - 1, kEdge, kEdge + 1, 3 * kEdge}) {
            const std::string a(first, 'a');
            const std::string b(second, 'b');
            bool ok = false;
            const std::string got = throughPipe([&](int fd) {
                aqlgen::OutputBuffer out(fd);
                out.append(a);
                out.push_back('|');
                out.append(b);
                out.push_back('\n');
                ok = out.finish();
            });
            EXPECT_TRUE(ok);
            EXPECT_EQ(got, a + "|" + b + "\n") << first << " + " << second;
        }
    }
}

// Room made ahead: handed out whole (the buffer handed on first when it has
// less left), none for more than the buffer holds, and what is committed
// keeps its place between the appends around it.
TEST(Output, RoomMadeAheadKeepsOrderAcrossTheEdge) {
    constexpr std::size_t kEdge = 64 * 1024;
    for (const std::size_t first : {std::size_t{0}, std::size_t{1}, kEdge - 10, kEdge - 1, kEdge}) {
        for (const std::size_t asked : {std::size_t{1}, std::size_t{10}, kEdge, kEdge + 1}) {
            const std::string a(first, 'a');
            const std::size_t written = asked / 2;  // less than asked, as a writer may
            bool ok = false;
            bool given = false;
            const std::string got = throughPipe([&](int fd) {
                aqlgen::OutputBuffer out(fd);
                out.append(a);
                char* room = out.room(asked);
                given = room != nullptr;
                if (given) {
                    std::fill(room, room + written, 'r');
                    out.commit(room + written);
                }
                out.push_back('\n');
                ok = out.finish();
            });
            EXPECT_TRUE(ok);
            EXPECT_EQ(given, asked <= kEdge) << first << " + " << asked;
            EXPECT_EQ(got, a + std::string(given ? written : 0, 'r') + "\n") << first << " + " << asked;
        }
    }
}

TEST(Output, RefusedWriteIsReportedAndLaterOnesDropped) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    std::signal(SIGPIPE, SIG_IGN);
    auto out = std::make_unique<aqlgen::OutputBuffer>(ends[1]);
    // A size the compiler cannot fold, or g++ 12 warns of the buffer's
    // other branch as if the piece were copied into it.
    const std::size_t large = 200000 + static_cast<std::size_t>(ends[0] < 0);
    out->append(std::string(large, 'x'));
    out->push_back('y');
    EXPECT_FALSE(out->finish());
    EXPECT_EQ(out->error(), EPIPE);
    ::close(ends[1]);
    std::signal(SIGPIPE, SIG_DFL);
}

}  // namespace
