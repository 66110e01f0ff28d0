// The one-pass reader and the tape, on records of the test's own: what a
// keeper keeps, how a tape replays onto located records, and the reader's
// verdicts against the scan and the filler, with no query in sight.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "json/consumer.hpp"
#include "json/describe.hpp"
#include "json/located_text.hpp"
#include "json/reader.hpp"
#include "json/tape_filler.hpp"
#include "json/text_pool.hpp"
#include "printers.hpp"
#include "reference/fill.hpp"

namespace {

// A shelf of books, each with a title and its notes; the shelf's Ranks is a
// list of integers the keeper keeps, its Books a list of records.
template <class Text>
struct bookRecord {
    Text Title;
    std::vector<Text> Notes;
    std::int64_t Year = 0;
};
template <class Text>
struct shelfRecord {
    std::vector<bookRecord<Text>> Books;
    std::vector<std::int64_t> Ranks;
};

using book = bookRecord<std::string>;
using shelf = shelfRecord<std::string>;
using located = bookRecord<aqlgen::json::LocatedText>;

}  // namespace

template <class Text>
struct aqlgen::json::Describe<bookRecord<Text>> {
    using R = bookRecord<Text>;
    static constexpr std::string_view name = "bookRecord";
    static constexpr auto fields =
        std::tuple{field("Title", &R::Title), field("Notes", &R::Notes), field("Year", &R::Year)};
};

template <class Text>
struct aqlgen::json::Describe<shelfRecord<Text>> {
    using R = shelfRecord<Text>;
    static constexpr std::string_view name = "shelfRecord";
    static constexpr auto fields = std::tuple{field("Books", &R::Books), field("Ranks", &R::Ranks)};
};

namespace {

using aqlgen::json::PositionList;

struct Keeper : aqlgen::json::BaseConsumer {
    PositionList books{PositionList::Merge::Chain};
    PositionList ranks{PositionList::Merge::Replace};
    aqlgen::json::tape::Bytes bytes;

    template <class R, class M>
    PositionList* kept(const aqlgen::json::Field<R, M>& /*field*/) noexcept {
        if constexpr (std::is_same_v<M, std::vector<book>>) {
            return &books;
        } else if constexpr (std::is_same_v<R, shelf> && std::is_same_v<M, std::vector<std::int64_t>>) {
            return &ranks;
        } else {
            return nullptr;
        }
    }
    aqlgen::json::tape::Bytes& tape() noexcept { return bytes; }
};

aqlgen::Status readShelf(const std::string& text, Keeper& keeper) {
    aqlgen::json::Reader<Keeper> reader(text, keeper);
    return reader.read<shelf>();
}

// Book i as the tape gives it back: every object that filled it, in order.
located replay(const std::string& text, const Keeper& keeper, std::size_t i, aqlgen::json::TextPool& pool) {
    located record;
    aqlgen::json::TapeFiller filler(text, pool);
    keeper.books.forEachObject(
        i, [&](std::uint64_t entry) { filler.fillEntry(keeper.bytes, static_cast<std::size_t>(entry), record); });
    return record;
}

TEST(Reader, KeepsPlacesAndTapesThatReplayAsTheFillerFills) {
    const std::string text = R"({"Ranks":[3, null, -7],
      "Books":[{"Title":"A\u00e9", "Notes":["x","y"], "Year":1999}, null, {"title":"C"}],
      "Books":[{"Notes":["z"]}, {"Title":"B"}, {"Year":-1}, {}],
      "Ranks":[4]})";
    Keeper keeper;
    ASSERT_TRUE(readShelf(text, keeper).has_value());

    // The same text through the filler, for the expected values.
    shelf expected;
    ASSERT_TRUE(aqlgen::json::decode(text, expected).has_value());
    ASSERT_EQ(keeper.books.size(), expected.Books.size());
    aqlgen::json::TextPool pool;
    for (std::size_t i = 0; i < expected.Books.size(); ++i) {
        pool.reset();
        const located got = replay(text, keeper, i, pool);
        EXPECT_EQ(std::string(got.Title), expected.Books[i].Title) << i;
        EXPECT_EQ(got.Year, expected.Books[i].Year) << i;
        ASSERT_EQ(got.Notes.size(), expected.Books[i].Notes.size()) << i;
        for (std::size_t n = 0; n < got.Notes.size(); ++n) {
            EXPECT_EQ(std::string(got.Notes[n]), expected.Books[i].Notes[n]) << i << "/" << n;
        }
    }
    // Where each title came from: book 0's from its string; book 1 (made by
    // a null, then filled by an object) from that object's string; book 3,
    // which no string set, from its object's brace.
    pool.reset();
    EXPECT_EQ(replay(text, keeper, 0, pool).Title.at, text.find("\"A\\u00e9\""));
    pool.reset();
    EXPECT_EQ(replay(text, keeper, 1, pool).Title.at, text.find("\"B\""));
    pool.reset();
    EXPECT_EQ(replay(text, keeper, 3, pool).Title.at, text.find("{}"));

    // Ranks: the later array sets the length; each place is the number's.
    ASSERT_EQ(keeper.ranks.size(), 1U);
    EXPECT_EQ(keeper.ranks.offset(0), text.find("4]"));
}

TEST(Reader, VerdictsAgreeWithTheScanAndTheFiller) {
    const std::vector<std::string> texts = {
        "",
        "{",
        R"({"Books":[{"Year":"x"}]})",
        R"({"Books":[{"Year":1.5}], "x": [})",
        R"({"Ranks":{}})",
        R"({"Books":[{"Notes":[1]}]})",
        R"({"Books":[{"Title":"\x"}]})",
        "[]",
        "null",
        R"({"Books":null})",
        std::string(10001, '['),
        "{\"Books\":[" + std::string(9998, '[') + std::string(9998, ']') + "]}",
    };
    for (const std::string& text : texts) {
        Keeper keeper;
        const aqlgen::Status read = readShelf(text, keeper);
        shelf filled;
        const aqlgen::Status decoded = aqlgen::json::decode(text, filled);
        ASSERT_EQ(read.has_value(), decoded.has_value()) << text.substr(0, 60);
        if (!read) {
            EXPECT_EQ(read.error().message, decoded.error().message) << text.substr(0, 60);
            EXPECT_EQ(read.error().code, decoded.error().code) << text.substr(0, 60);
            EXPECT_EQ(read.error().offset, decoded.error().offset) << text.substr(0, 60);
        }
    }
}

}  // namespace
