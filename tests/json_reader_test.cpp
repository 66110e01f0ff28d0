// SPDX-License-Identifier: Apache-2.0
// The one-pass reader, on records of the test's own: what a keeper keeps,
// what a consumer is told, and the reader's verdicts against the scan and
// the filler, with no query in sight.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "json/consumer.hpp"
#include "json/describe.hpp"
#include "json/key_match.hpp"
#include "json/located_text.hpp"
#include "json/reader.hpp"
#include "printers.hpp"
#include "reference/fill.hpp"

namespace {

// A shelf of books, each with a title and its notes; the shelf's Ranks is a
// list of integers the keeper keeps, its Books a list of records.
template <class Text>
struct bookRecord {
    // Text is the string type of the record, so one layout serves both owned std::string and the
    // reader's LocatedText, and the Describe specialisation below covers both.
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

// A specialisation has to stand in a namespace that encloses aqlgen::json, which an unnamed one
// does not; so the unnamed namespace is closed before this and opened again after it.
template <class Text>
struct aqlgen::json::Describe<bookRecord<Text>> {
    using R = bookRecord<Text>;
    // This name appears in mismatch messages, as in "type mismatch at Books.Year (bookRecord)",
    // and in the events Recorder writes, so changing it changes the texts expected below.
    static constexpr std::string_view name = "bookRecord";
    static constexpr auto fields =
        std::tuple{field("Title", &R::Title), field("Notes", &R::Notes), field("Year", &R::Year)};
};

template <class Text>
struct aqlgen::json::Describe<shelfRecord<Text>> {
    using R = shelfRecord<Text>;
    static constexpr std::string_view name = "shelfRecord";
    // Books is index 0 and Ranks 1. The names are also the spelling used in error paths, whatever
    // case the document's key had.
    static constexpr auto fields = std::tuple{field("Books", &R::Books), field("Ranks", &R::Ranks)};
};

namespace {

using aqlgen::json::PositionList;

// A consumer that overrides only the choice of which lists to keep; what it does not define comes
// from BaseConsumer. The places land in ranks, which the tests read once the reader is done.
struct Keeper : aqlgen::json::BaseConsumer {
    PositionList ranks;

    template <class R, class M>
    PositionList* kept(const aqlgen::json::Field<R, M>& /*field*/) noexcept {
        // Decided at compile time from the record and the member type together. Ranks is the one
        // integer list in shelf, so the pair is enough to name it; a second such list there would
        // be kept in the same PositionList and mix with it.
        if constexpr (std::is_same_v<R, shelf> && std::is_same_v<M, std::vector<std::int64_t>>) {
            return &ranks;
        } else {
            // Null means the places of this field are not kept, as for Books or a book's Year.
            return nullptr;
        }
    }
};

// Follows the fill rules for repeated keys, but with offsets in place of values: a later element
// replaces the place at its position, a null leaves an earlier one, and a position that had none
// takes the place of the null itself.
TEST(Reader, KeepsThePlacesOfAListOfScalarsAsTheFillerFillsIt) {
    const struct {
        std::string text;
        // Each entry is searched for from the start of the text, so it carries the byte after the
        // value to be unique: "null]" skips the two earlier nulls that a comma follows. In the
        // second case the kept offsets are 10, 39, 42 and 45, the first still that of the 3 in the
        // earlier array.
        std::vector<std::string> places;  // what stands first in the text at each kept place
    } cases[] = {
        {R"({"Ranks":[3, null, -7], "Ranks":[4]})", {"4]"}},  // the later array sets the length
        {R"({"Ranks":[3, null, -7], "Ranks":[null, 5, 6, 8]})", {"3,", "5,", "6,", "8]"}},  // a null leaves
        {R"({"Ranks":[null, 2], "Ranks":null, "Ranks":[null]})", {"null]"}},  // a null empties; then makes
        {R"({"Books":[{"Year":1}], "Ranks":[]})", {}},
    };
    for (const auto& c : cases) {
        Keeper keeper;
        ASSERT_TRUE(aqlgen::json::Reader<Keeper>(c.text, keeper).read<shelf>().has_value()) << c.text;
        // Fatal, because the loop below reads offsets by index and must not run past a list that
        // came out shorter.
        ASSERT_EQ(keeper.ranks.size(), c.places.size()) << c.text;
        for (std::size_t i = 0; i < c.places.size(); ++i) {
            EXPECT_EQ(keeper.ranks.offset(i), c.text.find(c.places[i])) << c.text << " " << i;
        }
    }
}

// The reader lives only for this call, while the keeper belongs to the caller, who can look at
// what was kept even when the status is a failure.
aqlgen::Status readShelf(const std::string& text, Keeper& keeper) {
    aqlgen::json::Reader<Keeper> reader(text, keeper);
    return reader.read<shelf>();
}

// A keeper told the text of each book's Title.
struct TitleKeeper : Keeper {
    // Answers for each field at compile time. Index 0 is Title in the bookRecord description, so
    // reordering that tuple would silently select another field.
    template <class R, std::size_t I>
    static constexpr bool kSeesText = std::is_same_v<R, book>&& I == 0;

    template <class R, std::size_t I>
    void fieldValue(const aqlgen::json::ValueRead& value) {
        if constexpr (kSeesText<R, I>) {
            told.push_back(value.kind == aqlgen::json::ValueRead::Kind::String
                               ? std::string(value.plain ? "plain " : "escaped ") + std::string(value.body)
                               : "none");
        }
    }

    std::vector<std::string> told;
};

// Positions past what 32 bits hold widen the list once; what was kept
// before reads the same.
TEST(PositionList, WidensPastTwoGiBKeepingEveryPosition) {
    // 5 times 2^32 is 21474836480, which no 32-bit type holds, so a cut-down copy would read back
    // as 0.
    constexpr std::uint64_t kFar = std::uint64_t{5} << 32;
    PositionList ranks;
    ranks.start();
    // The order matters: two small offsets, the second being the largest 31-bit value, are stored
    // before the far one, and a small one follows it, so the list is exercised on both sides of
    // the widening.
    for (const std::uint64_t offset : {std::uint64_t{3}, std::uint64_t{0x7FFFFFFF}, kFar, std::uint64_t{9}}) {
        ranks.element(offset, false);
    }
    // Each array is a start, its elements and a finish. The second round has two elements over the
    // first round's four, and the size after its finish is 2.
    ranks.finish();
    ranks.start();
    ranks.element(kFar + 1, false);  // a later value over the first
    ranks.element(1, true);          // a later null leaves the second
    ranks.finish();
    ASSERT_EQ(ranks.size(), 2U);
    EXPECT_EQ(ranks.offset(0), kFar + 1);
    EXPECT_EQ(ranks.offset(1), 0x7FFFFFFFU);
}

// Five books give four entries: a null Title is still told, as "none", while a book with no Title
// key at all tells nothing.
TEST(Reader, TellsTheTextsAskedFor) {
    const std::string text =
        R"({"Books":[{"Title":"A"}, {"Title":"B\u00e9"}, {"Title":null}, {"Year":1}, {"Title":"C","Year":2}]})";
    TitleKeeper keeper;
    aqlgen::json::Reader<TitleKeeper> reader(text, keeper);
    ASSERT_TRUE(reader.read<shelf>().has_value());
    EXPECT_EQ(keeper.told, (std::vector<std::string>{"plain A", "escaped B\\u00e9", "none", "plain C"}));
}

TEST(Reader, VerdictsAgreeWithTheScanAndTheFiller) {
    // The texts mix syntax errors, mismatches, a mismatch followed by a syntax error, and
    // documents that succeed. The last two sit around the depth limit: 10001 open brackets against
    // the object, the Books array and 9998 more, which make exactly 10000 levels.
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
        // Made anew for each text, since decoding fills over what a record already holds.
        shelf filled;
        const aqlgen::Status decoded = aqlgen::json::decode(text, filled);
        // Must come first and be fatal: once both are known to agree, a failed read means decoded
        // has an error to look at too. Texts are cut to 60 bytes to keep the deep ones out of the
        // output.
        ASSERT_EQ(read.has_value(), decoded.has_value()) << text.substr(0, 60);
        if (!read) {
            EXPECT_EQ(read.error().message, decoded.error().message) << text.substr(0, 60);
            EXPECT_EQ(read.error().code, decoded.error().code) << text.substr(0, 60);
            EXPECT_EQ(read.error().offset, decoded.error().offset) << text.substr(0, 60);
        }
    }
}

// A consumer that writes down every event, for the order and the places.
struct Recorder : aqlgen::json::BaseConsumer {
    // Set for the whole consumer, where TitleKeeper's kSeesText chooses field by field.
    static constexpr bool kSeesValues = true;
    std::vector<std::string> events;

    template <class R>
    void beginRecord(std::size_t brace) {
        events.push_back("begin " + std::string(aqlgen::json::Describe<R>::name) + " @" + std::to_string(brace));
    }
    template <class R>
    void endRecord() {
        events.push_back("end " + std::string(aqlgen::json::Describe<R>::name));
    }
    template <class R, std::size_t I>
    void fieldValue(const aqlgen::json::ValueRead& value) {
        // The event carries only the index, so the name is looked up in the description: the
        // declared spelling is written, not the document's.
        events.push_back(std::string(std::get<I>(aqlgen::json::Describe<R>::fields).name) + " " + show(value));
    }
    template <class R, std::size_t I>
    void elementValue(const aqlgen::json::ValueRead& value) {
        // The "[]" tells an element from the list itself, which arrives as a fieldValue of the
        // same field after its elements.
        events.push_back(std::string(std::get<I>(aqlgen::json::Describe<R>::fields).name) + "[] " + show(value));
    }
    template <class R>
    void unknownMember(std::string_view key, std::size_t keyAt, std::size_t valueAt, std::size_t valueEnd) {
        // kNone as the end means the value was never finished because a syntax error cut it; it is
        // written as "cut" so that the sentinel number does not leak into the expected texts.
        events.push_back("unknown " + std::string(key) + " @" + std::to_string(keyAt) + " " + std::to_string(valueAt) +
                         "-" + (valueEnd == aqlgen::json::kNone ? "cut" : std::to_string(valueEnd)));
    }

    static std::string show(const aqlgen::json::ValueRead& value) {
        using Kind = aqlgen::json::ValueRead::Kind;
        // Indexed by the numeric value of Kind, so the words must stay in the order of its
        // enumerators.
        const char* kinds[] = {"string", "integer", "null", "list", "record", "mismatch"};
        std::string text = std::string(kinds[static_cast<int>(value.kind)]) + " " + std::to_string(value.at) + "-" +
                           std::to_string(value.end);
        if (value.kind == Kind::String) {
            text.append(" ").append(value.body).append(value.plain ? "" : " (escaped)");
        } else if (value.kind == Kind::Integer) {
            text.append(" = ").append(std::to_string(value.integer));
        }
        return text;
    }
};

// Runs a fresh Recorder over the text. With no status given the verdict is dropped, and the events
// up to any error are still returned.
std::vector<std::string> eventsOf(const std::string& text, aqlgen::Status* status = nullptr) {
    Recorder recorder;
    aqlgen::json::Reader<Recorder> reader(text, recorder);
    aqlgen::Status read = reader.read<shelf>();
    if (status != nullptr) {
        *status = std::move(read);
    }
    return recorder.events;
}

TEST(Reader, TellsItsConsumerWhatItMeetsInDocumentOrder) {
    //                        0         1         2         3         4         5         6
    //                        0123456789012345678901234567890123456789012345678901234567890123
    const std::string text = R"({"Books":[{"Title":"\u0041","Year":"x","Odd":[1]}],"Ranks":[2,null]})";
    aqlgen::Status status;
    // A record's element event follows its end event, and a list's own event follows its elements,
    // because each carries an end offset known only when the value closes.
    EXPECT_EQ(eventsOf(text, &status), (std::vector<std::string>{
                                           "begin shelfRecord @0",
                                           "begin bookRecord @10",
                                           "Title string 19-27 \\u0041 (escaped)",
                                           "Year mismatch 35-38",  // passed over, and the walk goes on
                                           "unknown Odd @39 45-48",
                                           "end bookRecord",
                                           "Books[] record 10-49",
                                           "Books list 9-50",
                                           "Ranks[] integer 60-61 = 2",
                                           "Ranks[] null 62-66",
                                           "Ranks list 59-67",
                                           "end shelfRecord",
                                       }));
    // The mismatch did not stop the walk, yet it is what the read returns at the end.
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().message, "type mismatch at Books.Year (bookRecord): expected integer, found string");
}

TEST(Reader, StopsAtASyntaxErrorHavingToldWhatCameBefore) {
    // The member whose value the error cuts is told with no end; nothing after it is.
    aqlgen::Status status;
    // No end events appear for the book or the shelf, so a consumer cannot count on every begin
    // being matched. Offset 21 is the brace that stands where the value after the comma should
    // begin.
    EXPECT_EQ(eventsOf(R"({"Books":[{"Odd":[1, }]})", &status),
              (std::vector<std::string>{"begin shelfRecord @0", "begin bookRecord @10", "unknown Odd @11 17-cut"}));
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().code, aqlgen::ErrorCode::InvalidCharacter);
    EXPECT_EQ(status.error().offset, 21U);
}

TEST(Reader, MismatchesCarryTheirPathWithListPositions) {
    // A null element counts as a position, so the third book is Books[2]. The path has the list
    // positions that the message leaves out.
    const struct {
        const char* text;
        const char* path;
    } cases[] = {
        {R"({"Books":[{"Year":"x"}]})", "Books[0].Year"},
        {R"({"Books":[{}, null, {"notes":["a", 1]}]})", "Books[2].Notes[1]"},
        {R"({"Books":[5]})", "Books[0]"},
        {R"({"Books":{}})", "Books"},
        {R"({"Ranks":[1, 2.5]})", "Ranks[1]"},
        {R"({"Ranks":[1], "Ranks":["a"]})", "Ranks[0]"},                // positions count in the array met
        {R"({"Books":[{"Year":true}], "Ranks":{}})", "Books[0].Year"},  // the first mismatch
        {"[]", ""},                                                     // the top level
    };
    for (const auto& c : cases) {
        Keeper keeper;
        const aqlgen::Status status = readShelf(c.text, keeper);
        ASSERT_FALSE(status) << c.text;
        EXPECT_EQ(status.error().code, aqlgen::ErrorCode::TypeMismatch) << c.text;
        EXPECT_EQ(status.error().path, c.path) << c.text;
    }
}

// A record with a k and an s in its field names, for the two characters
// beyond ASCII that fold onto letters.
struct kindRecord {
    // Kind can be reached with a Kelvin sign for its K, Size with a long s for its S.
    std::int64_t Kind = 0;
    std::int64_t Size = 0;
};

}  // namespace

template <>
struct aqlgen::json::Describe<kindRecord> {
    static constexpr std::string_view name = "kindRecord";
    static constexpr auto fields = std::tuple{field("Kind", &kindRecord::Kind), field("Size", &kindRecord::Size)};
};

namespace {

// Integers are read with a short path for up to 18 digits; every number a
// document may hold, and the bytes after it, must read as std::from_chars
// reads them: the value, where it stopped, and whether it was in range.
TEST(Reader, IntegersReadAsFromCharsReadsThem) {
    // Chosen around the edges: 18 digits and 19, the two ends of the 64-bit range and one past
    // each, and 2^64, which would wrap to 0 if overflow went unseen. The others stop at a dot, an
    // exponent, a comma or a bracket, or hold no digits at all.
    const std::vector<std::string> numbers = {"0",
                                              "-0",
                                              "7",
                                              "-7",
                                              "10",
                                              "123456789012345678",
                                              "-123456789012345678",
                                              "999999999999999999",
                                              "1234567890123456789",
                                              "9223372036854775807",
                                              "-9223372036854775808",
                                              "9223372036854775808",
                                              "-9223372036854775809",
                                              "99999999999999999999999",
                                              "1.5",
                                              "-2.0",
                                              "3e5",
                                              "4E-1",
                                              "12.",
                                              "-",
                                              "",
                                              "0,1",
                                              "5]",
                                              "18446744073709551616}"};
    for (const std::string& number : numbers) {
        // Both start from the same odd value because std::from_chars leaves its output alone on
        // failure; a readInteger that wrote something before giving up would differ from 42.
        std::int64_t expected = 42;
        std::int64_t got = 42;
        const char* first = number.data();
        const char* last = number.data() + number.size();
        const auto want = std::from_chars(first, last, expected);
        const auto have = aqlgen::json::readInteger(first, last, got);
        EXPECT_EQ(have.ptr - first, want.ptr - first) << number;
        EXPECT_EQ(have.ec, want.ec) << number;
        EXPECT_EQ(got, expected) << number;
    }
}

TEST(KeyMatch, ExactlyFirstThenUnderSimpleCaseFolding) {
    using aqlgen::json::fieldNamed;
    using aqlgen::json::kNone;
    // Checked while compiling: the lookup by declared name works in constant expressions, and Size
    // is the second field.
    static_assert(aqlgen::json::indexOf<kindRecord>("Size") == 1);
    const struct {
        const char* key;
        std::size_t field;
    } cases[] = {
        {"Kind", 0},
        {"kind", 0},
        {"KIND", 0},
        {"\xE2\x84\xAAind", 0},  // KELVIN SIGN
        {"\xE2\x84\xAAINd", 0},
        {"\xC5\xBFize", 1},
        {"SIZE", 1},
        {"Kinds", kNone},
        {"Kin", kNone},
        {"K ind", kNone},
        {"\xC5\xBFind", kNone},  // long s is no k
        {"", kNone},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fieldNamed<kindRecord>(c.key), c.field) << c.key;
    }
}

TEST(Tee, TellsBothConsumersEveryEventAndKeepsWhatEitherKeeps) {
    const std::string text = R"({"Books":[{"Title":"A","x":1}, null, {"Year":2}], "Ranks":[3]})";
    // The keeper keeps the list, the recorder sees every event as it would alone.
    Keeper keeper;
    Recorder recorder;
    using Both = aqlgen::json::Tee<Keeper, Recorder>;
    // The tee passes events on to these two objects, not to copies, which is why both can be
    // inspected after the read.
    Both both(keeper, recorder);
    ASSERT_TRUE(aqlgen::json::Reader<Both>(text, both).read<shelf>().has_value());
    // The same text read by a Recorder alone is the measure, so the unknown member, the null book
    // and the kept list must not change or reorder what it hears.
    EXPECT_EQ(recorder.events, eventsOf(text));
    ASSERT_EQ(keeper.ranks.size(), 1U);
    EXPECT_EQ(keeper.ranks.offset(0), text.find("3]"));
}

}  // namespace
