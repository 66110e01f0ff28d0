// SPDX-License-Identifier: Apache-2.0
// The byte searches at every width: each class's bytes, and their
// neighbours, planted at every place of runs around the chunk sizes, then
// random bytes, each width stopping where one byte at a time does; and whole
// documents converted at each level give the same bytes.
#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "aqlgen/aql.hpp"
#include "json/byte_classes.hpp"

namespace {

namespace json = aqlgen::json;
namespace simd = aqlgen::json::simd;

using Search = const unsigned char* (*)(const unsigned char*, const unsigned char*);

template <class Class>
std::vector<Search> everyWidth() {
    std::vector<Search> searches = {
        &simd::findLong<Class>,
        [](const unsigned char* p, const unsigned char* end) { return json::findFirst<Class>(p, end); },
        [](const unsigned char* p, const unsigned char* end) { return json::findFirst<Class, true>(p, end); }};
#if defined(AQLGEN_SIMD_16)
    searches.push_back(
        [](const unsigned char* p, const unsigned char* end) { return simd::Bytes16::find(p, end, Class{}); });
#endif
#if defined(AQLGEN_SIMD_AVX2)
    if (simd::widestLevel() == simd::Level::Width32) {
        searches.push_back(
            [](const unsigned char* p, const unsigned char* end) { return simd::Bytes32::find(p, end, Class{}); });
    }
#endif
    return searches;
}

// Every search over bytes[from, to) stops where the bytewise one does, and
// findAmong16 either agrees or leaves it to a search.
template <class Class>
void expectSameStop(const std::string& bytes, std::size_t from, std::size_t to) {
    const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* expected = simd::Bytes1::find(begin + from, begin + to, Class{});
    for (const Search search : everyWidth<Class>()) {
        ASSERT_EQ(search(begin + from, begin + to) - begin, expected - begin) << "from " << from << " to " << to;
    }
    const unsigned char* near = json::findAmong16<Class>(begin + from, begin + to);
    if (near != nullptr) {
        ASSERT_EQ(near - begin, expected - begin) << "near, from " << from << " to " << to;
    } else {
        ASSERT_TRUE(expected - begin >= static_cast<std::ptrdiff_t>(from + 16) || to - from < 16 ||
                    simd::level() == simd::Level::Scalar)
            << "near gave up on a byte among its 16, from " << from;
    }
}

// A run of filler with one byte planted at each place in turn, over lengths
// around 16 and 32 and starts that are not aligned: found where it stands
// when it is of the class, passed over when not, at every width.
template <class Class>
void expectPlanted(char filler, const std::string& planted, bool ofClass) {
    for (const char byte : planted) {
        for (std::size_t length = 0; length <= 80; ++length) {
            for (std::size_t place = 0; place <= length; ++place) {
                std::string bytes(1 + length, filler);
                bytes[0] = 'x';
                if (place < length) {
                    bytes[1 + place] = byte;
                }
                const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
                const unsigned char* stop = simd::Bytes1::find(begin + 1, begin + bytes.size(), Class{});
                ASSERT_EQ(stop - begin, ofClass && place < length ? 1 + place : 1 + length)
                    << "byte " << static_cast<int>(static_cast<unsigned char>(byte));
                expectSameStop<Class>(bytes, 1, bytes.size());
            }
        }
    }
}
template <class Class>
void expectPlantedFound(char filler, const std::string& planted) {
    expectPlanted<Class>(filler, planted, true);
}
template <class Class>
void expectPlantedPassed(char filler, const std::string& planted) {
    expectPlanted<Class>(filler, planted, false);
}

TEST(ByteClasses, EachClassFoundWhereverItStands) {
    std::string controls;
    for (int c = 0; c < 0x20; ++c) {
        controls.push_back(static_cast<char>(c));
    }
    const std::string high = "\x80\xBF\xC3\xE2\xF0\xFF";
    expectPlantedFound<json::StringSpecial>('a', "\"\\" + controls);
    expectPlantedFound<json::StringSpecialOrHigh>('a', "\"\\" + controls + high);
    expectPlantedFound<json::QuoteBackslashOrHigh>('a', "\"\\" + high);
    expectPlantedFound<json::NotBlank>(' ', "a\"\x7F\x80\xFF\x0B\x0C" + std::string(1, '\0'));
    expectPlantedFound<json::NotBlank>('\n', "a\x1F\x21");
}

TEST(ByteClasses, BytesThatAreNoneOfTheClassPassed) {
    // The neighbours of each class's bytes, which a wrong comparison would catch.
    expectPlantedPassed<json::StringSpecial>('a', "\x20\x21\x23\x5B\x5D\x7F\x80\xFF");
    expectPlantedPassed<json::StringSpecialOrHigh>('a', "\x20\x21\x23\x5B\x5D\x7E\x7F");
    expectPlantedPassed<json::QuoteBackslashOrHigh>('a', std::string("\x01\x1F\x21\x5B\x7F", 5) + std::string(1, '\0'));
    expectPlantedPassed<json::NotBlank>(' ', " \t\n\r");
}

TEST(ByteClasses, RandomBytesStopWhereTheBytewiseSearchDoes) {
    std::mt19937 random(25);
    // Mostly bytes of no class, so that runs get long; a few of each kind.
    const std::string rare = std::string("\"\\\x01\x1F\x80\xC3\xFF \t\n\r", 11) + std::string(1, '\0');
    for (int round = 0; round < 3000; ++round) {
        const std::size_t size = random() % 200;
        std::string bytes(size, 'a');
        const unsigned odds = 1 + random() % 64;
        for (char& b : bytes) {
            if (random() % odds == 0) {
                b = rare[random() % rare.size()];
            } else if (random() % 4 == 0) {
                b = static_cast<char>(random() % 256);
            }
        }
        const std::size_t from = size == 0 ? 0 : random() % size;
        expectSameStop<json::StringSpecial>(bytes, from, size);
        expectSameStop<json::StringSpecialOrHigh>(bytes, from, size);
        expectSameStop<json::QuoteBackslashOrHigh>(bytes, from, size);
        expectSameStop<json::NotBlank>(bytes, from, size);
        // Two bytes given at the call, as the query writers escape them.
        for (const auto& [a, b] : {std::pair{'"', '\\'}, std::pair{'`', '\\'}, std::pair{'\xC3', '\0'}}) {
            const std::size_t found = std::string_view(bytes).find_first_of(std::string{a, b}, from);
            ASSERT_EQ(json::findEither(bytes, from, a, b), found == std::string_view::npos ? size : found);
        }
    }
}

TEST(ByteClasses, SetLevelNeverGoesPastTheWidest) {
    const simd::Level widest = simd::widestLevel();
    simd::setLevel(simd::Level::Width32);
    EXPECT_EQ(simd::level(), widest);
    simd::setLevel(simd::Level::Scalar);
    EXPECT_EQ(simd::level(), simd::Level::Scalar);
    simd::setLevel(widest);
}

// The reader at each level: strings long and short, with escapes and
// characters of two to four bytes, blanks of every length, and errors.
TEST(ByteClasses, ConversionTheSameAtEveryLevel) {
    const std::string longText(100, 'x');
    const std::vector<std::string> values = {
        "",
        "a",
        "value",
        longText,
        longText + "\\\"" + longText,
        "na\xC3\xAFve " + longText + " \xE2\x82\xAC",
        "\xF0\x9F\x98\x80" + longText + "\\n",
        longText + "\xFF" + longText,
        "tab\\tand\\u00e9",
        longText + "\x01",
    };
    std::vector<std::string> documents;
    for (const std::string& value : values) {
        for (const std::string& blanks : {std::string(), std::string(" "), std::string("\n") + std::string(40, ' ')}) {
            documents.push_back("{" + blanks + R"("Return":{"Entities":[0]},"Entities":[{"Type":"T",)" + blanks +
                                R"("Constraints":[{"Attribute":"a)" + value + R"(","DataType":"text","Value":")" +
                                value + R"(","Unused":[")" + value + R"(",{"k":")" + value + R"("}]}]}]})" + blanks);
        }
    }
    const simd::Level widest = simd::widestLevel();
    for (const std::string& document : documents) {
        std::vector<std::string> outcomes;
        for (const simd::Level level : {simd::Level::Scalar, simd::Level::Width16, simd::Level::Width32}) {
            simd::setLevel(level);
            const auto text = aqlgen::aql::GenerateAQL(document);
            outcomes.push_back(text.has_value()
                                   ? "text " + *text
                                   : "error " + text.error().message + " at " + std::to_string(text.error().offset));
        }
        simd::setLevel(widest);
        EXPECT_EQ(outcomes[0], outcomes[1]) << document;
        EXPECT_EQ(outcomes[0], outcomes[2]) << document;
    }
}

}  // namespace
