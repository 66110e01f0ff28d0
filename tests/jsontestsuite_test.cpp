// SPDX-License-Identifier: Apache-2.0
// Runs every input of the public JSON parser test suite, kept beside the
// repository, through the validity scan and the whole conversion.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "aqlgen/aql.hpp"
#include "json/reader.hpp"
#include "reference/decode.hpp"
#include "support/status.hpp"

namespace {

namespace fs = std::filesystem;

// Suite inputs that must be rejected, yet our grammar deliberately accepts.
// Its rules differ from the suite's only where the suite leaves the choice to
// the parser (i_ files: invalid UTF-8, lone surrogates, huge numbers, a
// byte-order mark), so no n_ file needs to be listed here.
const std::set<std::string> kAcceptedOnPurpose = {};

std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

TEST(JsonTestSuite, ScanAgreesWithTheSuite) {
    const fs::path dir = AQLGEN_JSONTESTSUITE_DIR;
    if (!fs::is_directory(dir)) {
        GTEST_SKIP() << "no test suite at " << dir;
    }
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".json") {
            continue;
        }
        ++files;
        const std::string text = contentOf(entry.path());
        const aqlgen::Status status = aqlgen::json::validate(text);
        if (name.starts_with("y_")) {
            EXPECT_TRUE(status.has_value()) << name << ": " << status.error().message;
        } else if (name.starts_with("n_")) {
            EXPECT_EQ(status.has_value(), kAcceptedOnPurpose.count(name) == 1) << name;
        }
        // Whatever the file holds, the conversion ends in text or one error line.
        const auto query = aqlgen::aql::GenerateAQL(text);
        if (!query.has_value()) {
            EXPECT_EQ(query.error().message.find('\n'), std::string::npos) << name;
            EXPECT_FALSE(query.error().message.empty()) << name;
        }
    }
    EXPECT_GT(files, 300);
}

}  // namespace
