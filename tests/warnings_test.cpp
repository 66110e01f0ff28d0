// SPDX-License-Identifier: Apache-2.0
// The warnings through DocumentWarnings: each kind at its place with its
// code, the near misses that must stay silent, one condition's warnings in
// document order, and a document of likely mistakes that gives one warning
// for each and no other. The hints on errors follow the same reading.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "aqlgen/aql.hpp"
#include "aqlgen/convert.hpp"
#include "aqlgen/queries.hpp"

namespace {

using aqlgen::aql::DocumentWarnings;
using aqlgen::aql::ErrorCode;
using aqlgen::aql::Warning;
using aqlgen::aql::WarningCode;

// A document whose one returned entity holds these conditions.
std::string withConditions(const std::string& conditions) {
    // The conditions go in as raw JSON between the brackets, so a caller passes complete objects,
    // separated by commas if there are several; an empty string gives an empty Constraints list.
    // Entity 0 is the returned one, and that matters: its conditions are part of the query text,
    // so warnings about them may quote a written form such as x.a == 1. The Type is "A" to keep
    // the entity itself free of warnings, which would otherwise shift the expected lists of the
    // callers.
    return R"({"Return":{"Entities":[0]},"Entities":[{"Type":"A","Constraints":[)" + conditions + "]}]}";
}

// The defaults let a case state just a code and a place. A message left empty is not compared at
// all, and the "..." forms pin one end of a long text. The place is a search text because offsets
// counted by hand would break with each edit of a document; the price is that the text must not
// occur earlier in the document than the spot meant, which is why some cases search for "\"\","
// with its comma or for a longer run of the JSON.
struct Expected {
    WarningCode code;
    std::string at;            // the place: where this text first occurs...
    std::size_t shift = 0;     // ...and this many bytes on
    std::string message = {};  // the text in full, or its start before "...", or its end after "..."
};

// Query text as a one-line message shows it: each control character as the
// escape a JSON string gives it.
std::string onOneLine(const std::string& text) {
    // Messages quote the query on one line, while the query text may hold raw control characters
    // in a name or a bare value. The text is brought into the same shape here so that
    // expectClaimsHold can look for a quoted form with a plain substring search.
    std::string shown;
    for (const char c : text) {
        // The cast is needed for UTF-8: where char is signed, a byte such as 0xD0 is negative and
        // would compare below 0x20, so half of a Cyrillic letter would be taken for a control
        // character. As unsigned it is 208 and is copied as it stands.
        if (static_cast<unsigned char>(c) < 0x20) {
            // JSONString returns the text with its surrounding quotes, and the substr drops them.
            // A newline comes back as the four characters quote, backslash, n, quote; from
            // position 1 with length 4 - 2 = 2, the two characters \n are left.
            const std::string escaped = aqlgen::aql::JSONString(std::string(1, c));
            shown += escaped.substr(1, escaped.size() - 2);
        } else {
            shown.push_back(c);
        }
    }
    return shown;
}

// Every claim a warning makes about the query holds of the query written:
// a written form ("it is written as X", at the end of the message) stands in
// the text, an operator it says is selected is the form's, a refusal fails
// the conversion, an empty text is empty.
void expectClaimsHold(const std::string& document, const std::vector<Warning>& warnings) {
    // The document is converted afresh without options, so the claims are held against the
    // converter's own output and not against what the warnings code believes. A conversion that
    // fails leaves the written text empty, and then a quoted form cannot be found in it.
    const auto text = aqlgen::aql::GenerateAQL(document);
    const std::string written = text ? onOneLine(*text) : std::string();
    for (const Warning& warning : warnings) {
        const std::string& message = warning.message;
        // The search runs from the end because the claim closes the message, while the query's own
        // words are quoted earlier in it and might hold the same phrase. The hint is a separate
        // field, so nothing follows the form inside the message.
        const std::size_t claim = message.rfind("it is written as ");
        if (claim != std::string::npos) {
            // 17 is the length of "it is written as " with its last blank, so the rest of the
            // message is the form itself. From "...; it is written as x.a == 1" this takes "x.a ==
            // 1", which must then stand somewhere in the query.
            const std::string form = message.substr(claim + 17);
            EXPECT_TRUE(text) << "a written form of a document that fails: " << message << "\n" << document;
            EXPECT_NE(written.find(form), std::string::npos) << message << "\n" << document << "\n" << written;
        }
        // When the message has no written form, claim is npos, the largest value, so a "selects "
        // found anywhere still lies before it and the branch is entered. That is deliberate in its
        // effect: both checks inside then fail, because an operator may be claimed only together
        // with the text that shows it. A "selects " that comes after the claim is part of the
        // quoted query and is passed over.
        if (message.find("selects ") != std::string::npos && message.find("selects ") < claim) {
            EXPECT_NE(claim, std::string::npos) << "an operator claimed without its text: " << message;
            // The search starts at the claim, so an == in the explaining part of the message, such
            // as "selects ==:", cannot satisfy it. The operator has to stand between blanks in the
            // quoted form, as in x.a == "1".
            EXPECT_NE(message.find(" == ", claim), std::string::npos) << message;
        }
        // A message that says a value is refused is wrong if the document converts after all. The
        // document as a whole must fail here, whichever of its conditions caused it, so a refusal
        // may be claimed beside another condition's error.
        if (message.find("is refused") != std::string::npos) {
            EXPECT_FALSE(text) << message << "\n" << document;
        }
        if (message.ends_with("the query text is empty")) {
            // An empty text is a successful conversion without a FOR loop, which differs from a
            // failure: text must hold a value before it is searched.
            EXPECT_TRUE(text && text->find("FOR") == std::string::npos) << document;
        }
    }
}

// The full comparison used by most tests here: the number of warnings, their order, and for each
// its code, its byte offset and, where given, its message with the hint. Extra warnings fail it as
// surely as absent ones, so a case with an empty expected list is a test of silence. boundValues
// is passed by position as the first member of the options, while the tests that want the
// relations' queries name that member.
void expectWarnings(const std::string& document, const std::vector<Expected>& expected, bool boundValues = false) {
    const std::vector<Warning> warnings = DocumentWarnings(document, {boundValues});
    // The claims are checked for each document that comes through here, including the cases that
    // leave their message empty. A short table row therefore still tests that what the warning
    // says of the query is true.
    expectClaimsHold(document, warnings);
    // Each message as the text form shows it: its hint after "; ".
    const auto shown = [&](std::size_t i) {
        // Message and hint are joined so that one expected string can cover both, as in "...x.a ==
        // 1; did you mean "GT"?". A warning without a hint gets no trailing separator.
        return warnings[i].hint.empty() ? warnings[i].message : warnings[i].message + "; " + warnings[i].hint;
    };
    // The sizes must agree before the loop indexes both lists with the same i. An ASSERT leaves
    // just this helper, not the test that called it, so a table loop goes on with its next case
    // after a failure. The first warning's message is printed when there is one, which mostly
    // tells what went wrong.
    ASSERT_EQ(warnings.size(), expected.size()) << document << (warnings.empty() ? "" : "\n" + warnings[0].message);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Expected& e = expected[i];
        const std::size_t place = document.find(e.at);
        // This guards the case and not the code under test: a search text that is mistyped or was
        // left behind by a changed document gives npos, and the offset comparison below would then
        // fail with a meaningless number.
        ASSERT_NE(place, std::string::npos) << e.at;
        // The codes are compared by name so that a failure prints readable words and not
        // enumerator numbers.
        EXPECT_EQ(Name(warnings[i].code), Name(e.code)) << document << "\n" << warnings[i].message;
        // Offsets count bytes of the document as given, before JSON escapes are decoded. The shift
        // moves on from the start of the search text where the value alone is not unique:
        // {"Type":"" with a shift of 8 lands on the empty string, since {"Type": takes eight
        // bytes.
        EXPECT_EQ(warnings[i].offset, place + e.shift) << document << "\n" << warnings[i].message;
        // The leading form is tested first, so an expected text can leave out its beginning or its
        // end but not both. "...GET\"?" asks that the shown text end with GET"?; a text such as
        // "Value \"null\" is null as text..." asks for the same start and leaves the rest open.
        if (e.message.starts_with("...")) {
            EXPECT_TRUE(shown(i).ends_with(e.message.substr(3))) << shown(i);
        } else if (e.message.ends_with("...")) {
            // The three points are cut from the expected text, and the shown one is cut to the
            // same length, so the two are compared character for character up to there. Comparing
            // prefixes with EXPECT_EQ prints both sides on a failure, which a bare starts_with
            // would not.
            EXPECT_EQ(shown(i).substr(0, e.message.size() - 3), e.message.substr(0, e.message.size() - 3));
        } else if (!e.message.empty()) {
            EXPECT_EQ(shown(i), e.message);
        }
    }
}

// A listed MatchType has its operator under one group of DataTypes and falls to == under the
// others: GT, GET, LT and LET need "number", the LIKE words need "text", and NEQ needs a DataType
// that is neither, an absent one included. The second half of the table crosses this with words
// that are merely close to a listed one, where the exact comparison already fails and == is chosen
// as the default.
TEST(Warnings, OperatorWordsThatSelectEqualityUnlikeWhatTheyAskFor) {
    struct Case {
        std::string condition;
        Expected warning;
    };
    // The quoting in the expected forms follows the DataType as the converter reads it: under
    // "text" the value 1 is the literal "1", and under anything else, even "Text" or "string", it
    // is bare. That is why a near miss of "text" is reported with both forms, x.a == "1" as it
    // would be and x.a == 1 as it is.
    const Case cases[] = {
        {R"("DataType":"text","MatchType":"NEQ")",
         {WarningCode::OperatorFallsToEquality, "\"NEQ\"", 0,
          R"(MatchType "NEQ" with DataType "text" selects ==: NEQ gives != only with a DataType other than "text" and )"
          R"("number"; it is written as x.a == "1")"}},
        {R"("DataType":"number","MatchType":"NEQ")", {WarningCode::OperatorFallsToEquality, "\"NEQ\""}},
        {R"("DataType":"text","MatchType":"GT")",
         {WarningCode::OperatorFallsToEquality, "\"GT\"", 0,
          R"(MatchType "GT" with DataType "text" selects ==: GT gives > only with DataType "number"; it is written )"
          R"(as x.a == "1")"}},
        {R"("DataType":"text","MatchType":"LET")", {WarningCode::OperatorFallsToEquality, "\"LET\""}},
        {R"("MatchType":"GET")",
         {WarningCode::OperatorFallsToEquality, "\"GET\"", 0, R"(MatchType "GET" with no DataType selects ==: ...)"}},
        {R"("DataType":"number","MatchType":"contains")",
         {WarningCode::OperatorFallsToEquality, "\"contains\"", 0,
          R"(MatchType "contains" with DataType "number" selects ==: contains gives LIKE only with DataType "text"; )"
          R"(it is written as x.a == 1)"}},
        {R"("MatchType":"startswith")", {WarningCode::OperatorFallsToEquality, "\"startswith\""}},
        {R"("MatchType":"endswith")", {WarningCode::OperatorFallsToEquality, "\"endswith\""}},
        // Near misses: letter case and blanks (as before), other spellings, slips.
        {R"("DataType":"number","MatchType":"gt")",
         {WarningCode::NearMissMatchType, "\"gt\"", 0,
          R"(MatchType "gt" is compared exactly and selects the default ==; it is written as x.a == 1; did you )"
          R"(mean "GT"?)"}},
        {R"("DataType":"number","MatchType":" LET ")", {WarningCode::NearMissMatchType, "\" LET \""}},
        {R"("DataType":"number","MatchType":"GTE")",
         {WarningCode::NearMissMatchType, "\"GTE\"", 0,
          R"(MatchType "GTE" is compared exactly and selects the default ==; it is written as x.a == 1; did you )"
          R"(mean "GET"?)"}},
        {R"("DataType":"number","MatchType":">=")", {WarningCode::NearMissMatchType, "\">=\"", 0, "...GET\"?"}},
        {R"("DataType":"number","MatchType":"lte")", {WarningCode::NearMissMatchType, "\"lte\"", 0, "...LET\"?"}},
        {R"("DataType":"number","MatchType":"<")", {WarningCode::NearMissMatchType, "\"<\"", 0, "...\"LT\"?"}},
        {R"("DataType":"text","MatchType":"startsWith")", {WarningCode::NearMissMatchType, "\"startsWith\""}},
        {R"("DataType":"text","MatchType":"ends_with")", {WarningCode::NearMissMatchType, "\"ends_with\""}},
        {R"("DataType":"text","MatchType":"includes")",
         {WarningCode::NearMissMatchType, "\"includes\"", 0,
          R"(MatchType "includes" is compared exactly and selects the default ==; it is written as x.a == "1"; did )"
          R"(you mean "contains"?)"}},
        {R"("DataType":"text","MatchType":"startwith")", {WarningCode::NearMissMatchType, "\"startwith\""}},
        {R"("DataType":"text","MatchType":"contians")", {WarningCode::NearMissMatchType, "\"contians\""}},
        // A near miss of a word that would select == under this DataType too says so.
        {R"("DataType":"text","MatchType":"gte")",
         {WarningCode::NearMissMatchType, "\"gte\"", 0,
          R"(MatchType "gte" is compared exactly and selects the default == (GET gives >= only with DataType )"
          R"("number"); it is written as x.a == "1"; did you mean "GET"?)"}},
        // DataTypes near text or number.
        {R"("DataType":"Text")",
         {WarningCode::NearMissDataType, "\"Text\"", 0,
          R"(DataType "Text" is compared exactly and is neither "text" nor "number": it would be x.a == "1" with )"
          R"(DataType "text", and it is written as x.a == 1; did you mean "text"?)"}},
        {R"("DataType":"number ")", {WarningCode::NearMissDataType, "\"number \""}},
        {R"("DataType":"string")",
         {WarningCode::NearMissDataType, "\"string\"", 0,
          R"(DataType "string" is neither "text" nor "number": it would be x.a == "1" with DataType "text", and it )"
          R"(is written as x.a == 1; did you mean "text"?)"}},
        {R"("DataType":"varchar")", {WarningCode::NearMissDataType, "\"varchar\"", 0, "...\"text\"?"}},
        {R"("DataType":"INT")", {WarningCode::NearMissDataType, "\"INT\"", 0, "...\"number\"?"}},
        {R"("DataType":"float")", {WarningCode::NearMissDataType, "\"float\"", 0, "...\"number\"?"}},
        {R"("DataType":"txt")", {WarningCode::NearMissDataType, "\"txt\"", 0, "...\"text\"?"}},
        {R"("DataType":"numbr")", {WarningCode::NearMissDataType, "\"numbr\"", 0, "...\"number\"?"}},
    };
    for (const Case& c : cases) {
        // The value "1" is chosen because it can be written under all of these DataTypes, as a
        // string or as a number, so that no warning or error about the value joins the one
        // expected. Attribute and Value come first in the object, which keeps the words searched
        // for clear of them.
        expectWarnings(withConditions(R"({"Attribute":"a","Value":"1",)" + c.condition + "}"), {c.warning});
    }
}

// Under a DataType near a listed one, the MatchType is judged under the
// DataType it most likely means: two slips, two warnings; a slip of the
// DataType alone, one.
TEST(Warnings, BothWordsOfAConditionAreJudged) {
    // "integer" is read as "number", and under "number" the word GET would give >=, so the message
    // on "GTE" carries no remark about the DataType. The two warnings come in the order of their
    // places, the DataType first because it is written first.
    expectWarnings(
        withConditions(R"({"Attribute":"a","Value":"1","DataType":"integer","MatchType":"GTE"})"),
        {{WarningCode::NearMissDataType, "\"integer\"", 0, "...did you mean \"number\"?"},
         {WarningCode::NearMissMatchType, "\"GTE\"", 0,
          R"(MatchType "GTE" is compared exactly and selects the default ==; it is written as x.a == 1; did )"
          R"(you mean "GET"?)"}});
    // Here the likely DataType is "text", under which GT selects == as well, so the hint "GT"
    // alone would not help; the remark in parentheses says so. The written form is still x.a == 1,
    // bare, because the converter compares "Text" exactly and does not take it for text.
    expectWarnings(
        withConditions(R"({"Attribute":"a","Value":"1","DataType":"Text","MatchType":"gt"})"),
        {{WarningCode::NearMissDataType, "\"Text\""},
         {WarningCode::NearMissMatchType, "\"gt\"", 0,
          "...(GT gives > only with DataType \"number\"); it is written as x.a == 1; did you mean \"GT\"?"}});
    // In these three the MatchType is right for the DataType that was most likely meant, so
    // correcting the one word mends the condition and a second warning would be noise. The last
    // one names its MatchType first, which shows that the judgement does not depend on the order
    // of the members.
    for (const char* condition :
         {R"("DataType":"integer","MatchType":"GT")", R"("DataType":"string","MatchType":"contains")",
          R"("MatchType":"startswith","DataType":"TEXT")"}) {
        const std::string document = withConditions(R"({"Attribute":"a","Value":"1",)" + std::string(condition) + "}");
        const std::vector<Warning> warnings = DocumentWarnings(document);
        // Within the test body an ASSERT ends the whole test, which keeps the next line from
        // indexing an empty list.
        ASSERT_EQ(warnings.size(), 1U) << condition;
        EXPECT_EQ(warnings[0].code, WarningCode::NearMissDataType) << condition;
    }
}

// A slip stays silent when it changes nothing. Spellings of equality such as "eq", "is" or "$eq"
// fall to ==, which is what they ask for, and an empty MatchType means the default. "Bool",
// "Boolean" and "bol" lie near words whose values are written bare, and they are written bare as
// well. The listed words at the end are under the DataTypes they belong to.
TEST(Warnings, NearMissesThatStaySilent) {
    const std::string conditions[] = {
        R"("DataType":"number","MatchType":"EQ")",
        R"("DataType":"number","MatchType":"eq")",
        R"("DataType":"text","MatchType":"equals")",
        R"("DataType":"text","MatchType":"==")",
        R"("DataType":"number","MatchType":"=")",
        R"("DataType":"number","MatchType":"")",
        R"("DataType":"number","MatchType":"Eq ")",
        R"("DataType":"number","MatchType":"equal")",
        R"("DataType":"number","MatchType":"is")",
        R"("DataType":"text","MatchType":"$eq")",
        R"("MatchType":"NEQ")",
        R"("DataType":"Boolean")",
        R"("DataType":"Bool")",
        R"("DataType":"bol")",
        R"("DataType":"number","MatchType":"GT")",
        R"("DataType":"number","MatchType":"LET")",
        R"("DataType":"text","MatchType":"contains")",
        R"("DataType":"text")",
        R"("DataType":"","MatchType":"")",
    };
    for (const std::string& condition : conditions) {
        // The attribute has two parts here, so the run also shows that an ordinary dotted path
        // raises nothing.
        expectWarnings(withConditions(R"({"Attribute":"a.b","Value":"1",)" + condition + "}"), {});
    }
}

// Every word outside the vocabulary is told: words near none, other
// builders' operators, and negations, whose hint is the word that gives the
// negation under the DataType (never the word negated), or none.
TEST(Warnings, WordsOutsideTheVocabulary) {
    // Three outcomes are told apart. UnknownMatchType or UnknownDataType is for a word near
    // nothing and carries no hint; NearMissMatchType is for another builder's spelling of a listed
    // word; LostNegation is for a word that negates, where falling to == can turn the condition
    // into its opposite.
    struct Case {
        std::string condition;
        Expected warning;
    };
    // The hint on a negation is the complement of the operator that was negated: not > is <=, so
    // "not GT" leads to "LET", "!LT" to "GET", "not GET" to "LT" and "not <=" to "GT". A negated
    // equality has its word, NEQ, just where the DataType is neither text nor number; under those
    // two the message says that there is none. "$ne" under "number" is the example: no hint, and
    // x.a == 1 as the form.
    const Case cases[] = {
        {R"("DataType":"number","MatchType":"between")",
         {WarningCode::UnknownMatchType, "\"between\"", 0,
          R"(MatchType "between" is no listed MatchType and selects the default ==; it is written as x.a == 1)"}},
        {R"("DataType":"number","MatchType":"ON")", {WarningCode::UnknownMatchType, "\"ON\""}},
        {R"("DataType":"text","MatchType":"inn")", {WarningCode::UnknownMatchType, "\"inn\""}},
        {R"("DataType":"text","MatchType":"$in")", {WarningCode::UnknownMatchType, "\"$in\""}},
        {R"("DataType":"date")",
         {WarningCode::UnknownDataType, "\"date\"", 0,
          R"(DataType "date" is no listed DataType (neither "text" nor "number"): its value is compared bare; it is )"
          R"(written as x.a == 1)"}},
        {R"("DataType":"json","MatchType":"NEQ")",
         {WarningCode::UnknownDataType, "\"json\"", 0, "...; it is written as x.a != 1"}},
        // Other builders' operators.
        {R"("DataType":"number","MatchType":"$gte")", {WarningCode::NearMissMatchType, "\"$gte\"", 0, "...\"GET\"?"}},
        {R"("DataType":"number","MatchType":"$lte")", {WarningCode::NearMissMatchType, "\"$lte\"", 0, "...\"LET\"?"}},
        {R"("DataType":"number","MatchType":"$gt")", {WarningCode::NearMissMatchType, "\"$gt\"", 0, "...\"GT\"?"}},
        {R"("DataType":"number","MatchType":"greater than or equal")",
         {WarningCode::NearMissMatchType, "\"greater", 0, "...\"GET\"?"}},
        {R"("DataType":"number","MatchType":"less than or equal to")",
         {WarningCode::NearMissMatchType, "\"less", 0, "...\"LET\"?"}},
        {R"("DataType":"number","MatchType":"greaterThanOrEqual")",
         {WarningCode::NearMissMatchType, "\"greaterThan", 0, "...\"GET\"?"}},
        {R"("DataType":"number","MatchType":"\u2265")",
         {WarningCode::NearMissMatchType, "\"\\u2265\"", 0, "...\"GET\"?"}},
        {R"("DataType":"number","MatchType":"\u2264")",
         {WarningCode::NearMissMatchType, "\"\\u2264\"", 0, "...\"LET\"?"}},
        // Negations: the hint gives the negation where the DataType has one.
        {R"("DataType":"text","MatchType":"not contains")",
         {WarningCode::LostNegation, "\"not contains\"", 0,
          R"(MatchType "not contains" negates, but no listed MatchType reads it: it selects the default ==, and the )"
          R"(condition keeps the texts it means to leave out (no MatchType gives its negation with DataType "text"); )"
          R"(it is written as x.a == "1")"}},
        {R"("DataType":"text","MatchType":"!contains")",
         {WarningCode::LostNegation, "\"!contains\"", 0, "...== \"1\""}},
        {R"("DataType":"text","MatchType":"does not contain")", {WarningCode::LostNegation, "\"does"}},
        {R"("DataType":"text","MatchType":"doesn't contain")", {WarningCode::LostNegation, "\"doesn"}},
        {R"("DataType":"text","MatchType":"notcontains")", {WarningCode::LostNegation, "\"notcontains\""}},
        {R"("DataType":"text","MatchType":"not like")", {WarningCode::LostNegation, "\"not like\""}},
        {R"("DataType":"text","MatchType":"not in")", {WarningCode::LostNegation, "\"not in\""}},
        {R"("DataType":"text","MatchType":"$nin")", {WarningCode::LostNegation, "\"$nin\""}},
        {R"("DataType":"text","MatchType":"not startswith")", {WarningCode::LostNegation, "\"not"}},
        {R"("DataType":"text","MatchType":"is not")",
         {WarningCode::LostNegation, "\"is not\"", 0,
          "...(no MatchType gives its negation with DataType \"text\"); "
          "it is written as x.a == \"1\""}},
        {R"("DataType":"text","MatchType":"!=")", {WarningCode::LostNegation, "\"!=\""}},
        {R"("DataType":"number","MatchType":"$ne")",
         {WarningCode::LostNegation, "\"$ne\"", 0,
          "...(no MatchType gives its negation with DataType \"number\"); "
          "it is written as x.a == 1"}},
        {R"("DataType":"number","MatchType":"not greater than")",
         {WarningCode::LostNegation, "\"not", 0, "...it is written as x.a == 1; did you mean \"LET\"?"}},
        {R"("DataType":"number","MatchType":"not GT")", {WarningCode::LostNegation, "\"not", 0, "...\"LET\"?"}},
        {R"("DataType":"number","MatchType":"!LT")", {WarningCode::LostNegation, "\"!LT\"", 0, "...\"GET\"?"}},
        {R"("DataType":"number","MatchType":"not GET")", {WarningCode::LostNegation, "\"not", 0, "...\"LT\"?"}},
        {R"("DataType":"number","MatchType":"not <=")", {WarningCode::LostNegation, "\"not", 0, "...\"GT\"?"}},
        {R"("MatchType":"not equal")",
         {WarningCode::LostNegation, "\"not", 0, "...it is written as x.a == 1; did you mean \"NEQ\"?"}},
        {R"("MatchType":"<>")", {WarningCode::LostNegation, "\"<>\"", 0, "...\"NEQ\"?"}},
        {R"("MatchType":"\u2260")", {WarningCode::LostNegation, "\"\\u2260\"", 0, "...\"NEQ\"?"}},
        {R"("MatchType":"is not")", {WarningCode::LostNegation, "\"is not\"", 0, "...\"NEQ\"?"}},
        {R"("MatchType":"!=")", {WarningCode::LostNegation, "\"!=\"", 0, "...\"NEQ\"?"}},
        {R"("MatchType":"not contains")",
         {WarningCode::LostNegation, "\"not", 0,
          "...(no MatchType gives its negation with a DataType other than \"text\" and \"number\"); it is written as "
          "x.a == 1"}},
        {R"("MatchType":"NE")", {WarningCode::LostNegation, "\"NE\"", 0, "...\"NEQ\"?"}},
    };
    for (const Case& c : cases) {
        expectWarnings(withConditions(R"({"Attribute":"a","Value":"1",)" + c.condition + "}"), {c.warning});
    }
    // Of a condition that is not written, only what its words are.
    expectWarnings(
        R"({"Return":{"Entities":[]},"Entities":[{"Type":"A","Constraints":[{"Attribute":"a","Value":"1",)"
        R"("DataType":"number","MatchType":"not GT"},{"Attribute":"a","Value":"1","MatchType":"between"},)"
        R"({"Attribute":"a","Value":"x","DataType":"date"},{"Attribute":"b","Value":"1","DataType":"date"}]}]})",
        {{WarningCode::EmptyReturnList, "[]"},
         {WarningCode::LostNegation, "\"not GT\"", 0,
          R"(MatchType "not GT" negates, but no listed MatchType reads it: its negation is lost; did you mean "LET"?)"},
         {WarningCode::UnknownMatchType, "\"between\"", 0, R"(MatchType "between" is no listed MatchType)"},
         // A value the DataType refuses: the InvalidValue warning names the DataType.
         {WarningCode::InvalidValue, "\"x\""},
         {WarningCode::UnknownDataType, "\"date\"}]", 0,
          R"(DataType "date" is no listed DataType (neither "text" nor "number"): its value is compared bare)"}});
    // Words that are none of these: negations only where a word follows.
    for (const char* matchType : {"nothing", "notable", "node", "island", "NEQ"}) {
        // "nothing" and "notable" begin with "not", "node" with "no" and "island" with "is", so a
        // test on the beginning of the word alone would take them for negations. DataType "bool"
        // is used because NEQ selects != there, which makes it a word that works and loses no
        // negation.
        const std::string document = withConditions(R"({"Attribute":"a","Value":"1","DataType":"bool","MatchType":")" +
                                                    std::string(matchType) + "\"}");
        for (const Warning& warning : DocumentWarnings(document)) {
            // Other warnings are allowed, since most of these words are still no MatchType; the
            // loop excludes one code and says nothing of the rest.
            EXPECT_NE(warning.code, WarningCode::LostNegation) << matchType << ": " << warning.message;
        }
    }
}

// These are conditions whose words are fine and whose attribute or value is the trouble: a path
// with an empty part, a value that is absent or null, and characters that LIKE does not take
// literally. What is absent has no place of its own, so its warning stands at the opening brace of
// the condition; a null or an empty string is pointed at directly.
TEST(Warnings, AttributesValuesAndPatterns) {
    struct Case {
        std::string condition;
        Expected warning;
    };
    // An empty part of a path is written as a pair of backticks with nothing between them, so
    // "a..b" becomes x.a.``.b. An empty value takes the shape of its operator: "" under the
    // default ==, and "%" under startswith, where the pattern is the value followed by the
    // wildcard. With no DataType there is nothing to write at all, and the converter refuses it.
    const Case cases[] = {
        {R"({"Value":"1"})",
         {WarningCode::EmptyAttributePath, "{\"Value\"", 0,
          "the condition has no Attribute: it is written as x.`` == 1"}},
        {R"({"Attribute":null,"Value":"1"})", {WarningCode::EmptyAttributePath, "null"}},
        {R"({"Attribute":"","Value":"1"})",
         {WarningCode::EmptyAttributePath, "\"\",", 0, R"(Attribute "" is empty: it is written as x.`` == 1)"}},
        {R"({"Attribute":"a.","Value":"1"})",
         {WarningCode::EmptyAttributePath, "\"a.\"", 0,
          R"(Attribute "a." has an empty part (a leading, trailing or doubled point): it is written as x.a.`` == )"
          R"(1)"}},
        {R"({"Attribute":".a","Value":"1"})", {WarningCode::EmptyAttributePath, "\".a\""}},
        {R"({"Attribute":"a..b","Value":"1"})",
         {WarningCode::EmptyAttributePath, "\"a..b\"", 0, "...: it is written as x.a.``.b == 1"}},
        // A control character of the name stays on the message's one line.
        {R"({"Attribute":".\n","Value":"1"})",
         {WarningCode::EmptyAttributePath, "\".\\n\"", 0, "...: it is written as x.``.`\\n` == 1"}},
        {R"({"Attribute":"a","DataType":"text"})",
         {WarningCode::NoValue, "{\"Attribute\"", 0,
          R"(the condition has no Value, so its value is empty: it is written as "")"}},
        {R"({"Attribute":"a","Value":null,"DataType":"text","MatchType":"startswith"})",
         {WarningCode::NoValue, "null", 0, R"(Value null leaves the condition's value empty: it is written as "%")"}},
        // (The first condition's refusal is the error; the second is told of.)
        {R"({"Attribute":"z","Value":"q"},{"Attribute":"a"})",
         {WarningCode::NoValue, "{\"Attribute\":\"a\"}", 0,
          "the condition has no Value, so its value is empty, and an empty bare value is refused"}},
        {R"({"Attribute":"a","Value":"50%","DataType":"text","MatchType":"contains"})",
         {WarningCode::LikeWildcard, "\"50%\"", 0,
          R"(Value "50%" holds %, which LIKE reads as a wildcard for any run of characters: the condition matches )"
          R"(other texts than the value)"}},
        {R"({"Attribute":"a","Value":"a_b","DataType":"text","MatchType":"startswith"})",
         {WarningCode::LikeWildcard, "\"a_b\"", 0,
          "Value \"a_b\" holds _, which LIKE reads as a wildcard for any one..."}},
        {R"({"Attribute":"a","Value":"C:\\","DataType":"text","MatchType":"endswith"})",
         {WarningCode::LikeWildcard, "\"C:", 0,
          R"(Value "C:\\" holds \, which LIKE reads as its escape character...)"}},
    };
    for (const Case& c : cases) {
        // Whole conditions are passed here, braces included, because several cases leave out the
        // very members that the other tables add for all of their rows. One row even passes two
        // conditions, so that the error falls on the first and the warning on the second.
        expectWarnings(withConditions(c.condition), {c.warning});
    }
    // A bare value shown with its control characters escaped, on the message's one line.
    expectWarnings(
        R"({"Return":{"Entities":[1,0]},"Entities":[{"Type":"A","Constraints":[{"Attribute":"a","Value":"x\ny",)"
        R"("DataType":"bool"}]}]})",
        {{WarningCode::BareValueOfOtherKind, "\"x\\ny\"", 0,
          R"(Value "x\ny" is no truth value, yet DataType "bool" writes it bare, as x\ny)"}});
    // Not a LIKE pattern: % and _ are themselves.
    expectWarnings(withConditions(R"({"Attribute":"a","Value":"50%_","DataType":"text"})"), {});
}

// The limit is that of an IEEE double: 2^53 is 9007199254740992, and above it not each integer has
// its own double, so ...993 is read as ...992 while ...994 is exact. A warning is due when reading
// the text and printing the double again gives another number, not when the binary value differs
// from the decimal one; otherwise even 0.1 would be reported.
TEST(Warnings, BoundNumbersThatADoubleCannotHold) {
    struct Case {
        std::string value;
        std::string bound;  // what a reader of doubles binds; empty: the value itself
    };
    // The silent rows lie at the edges. 1.7976931348623157e308 and 5e-324 are the largest double
    // and the smallest one above zero, while 1e400 lies beyond and is read as an infinity, and
    // 1e-400 becomes 0. 0.000e99999 is zero whatever its exponent, 100e-2 is exactly 1 although it
    // is spelled otherwise, and true is no number.
    const Case cases[] = {
        {"9007199254740993", "9007199254740992"},
        {"-123456789012345678901", "-123456789012345680000"},
        {"12345678901234567890123", "1.2345678901234568e+22"},
        {"0.1000000000000000000001e-5", "0.000001"},
        {"1.0000000000000000000001e-7", "1e-7"},
        {"1.00000000000000000001", "1"},
        {"1e400", "an infinity"},
        {"-2E+999", "an infinity"},
        {"1e-400", "0"},
        {"9007199254740992", ""},
        {"9007199254740994", ""},
        {"0.1", ""},
        {"-0", ""},
        {"0.000e99999", ""},
        {"1.7976931348623157e308", ""},
        {"5e-324", ""},
        {"100e-2", ""},
        {"true", ""},
    };
    for (const Case& c : cases) {
        const std::string document = withConditions(R"({"Attribute":"a","Value":")" + c.value + "\"}");
        // The same document is silent as long as the value is written into the query text, because
        // there the digits stand as given. The loss comes with binding, so each row runs once
        // without the option and once with it.
        expectWarnings(document, {});
        if (c.bound.empty()) {
            expectWarnings(document, {}, true);
            continue;
        }
        // The conditions name no DataType, so the value is bare and is bound as a number. The
        // search text leaves out the closing quote of the value, which does no harm because the
        // value occurs once in the document.
        expectWarnings(document,
                       {{WarningCode::InexactNumber, "\"" + c.value, 0,
                         "Value \"" + c.value +
                             "\" is a number that a double cannot hold exactly: read as a double (JavaScript, most "
                             "drivers), its bound value is " +
                             c.bound + ", not the text"}},
                       true);
    }
    // A string literal is bound as a string.
    expectWarnings(withConditions(R"({"Attribute":"a","Value":"9007199254740993","DataType":"text"})"), {}, true);
}

// The order by place matters to a reader who walks the document from top to bottom, and it is
// independent of the order in which the checks run. This condition names its members in an unusual
// order and has one fault in each of three spots to tell the two orders apart.
TEST(Warnings, OneConditionsWarningsComeInDocumentOrder) {
    // Judged attribute first, value last; reported by place.
    const std::string document = withConditions(R"({"MatchType":"GT","Attribute":"","DataType":"text"})");
    // The absent Value stands for the whole object and so comes first, at the brace. The empty
    // Attribute comes last although it is judged first. Its search text has the comma because the
    // two quotes alone could be met elsewhere.
    expectWarnings(document, {{WarningCode::NoValue, "{\"MatchType\""},
                              {WarningCode::OperatorFallsToEquality, "\"GT\""},
                              {WarningCode::EmptyAttributePath, "\"\","}});
    // Decoding's view: the later string wins, a null leaves the earlier one.
    expectWarnings(withConditions(R"({"Attribute":"a","Value":"1","MatchType":"NE","MatchType":null,"MatchType":"gt",)"
                                  R"("DataType":"number"})"),
                   {{WarningCode::MemberNamedTwice, "\"NE\"", 0,
                     "member \"MatchType\" is named twice in this condition: the later value replaces this one"},
                    {WarningCode::MemberNamedTwice, "null", 0,
                     "member \"MatchType\" is named twice in this condition: this null leaves the earlier value as "
                     "it is"},
                    {WarningCode::NearMissMatchType, "\"gt\""}});
}

// A relation's conditions are checked like an entity's, but they take no part in the plain query
// text, so their messages state what a word gives and quote no written form. The second half is
// about where an empty return list is placed: at its value, not at its key or at the blanks before
// it.
TEST(Warnings, RelationsConditionsAndTheReturnListsPlace) {
    // Two warnings share one offset here, the start of the relation: the note that relations are
    // not written and the warning that this one has no Type. For equal places their order is fixed
    // too, and expectWarnings compares it.
    expectWarnings(R"({"Return":{"Entities":[0]},"Entities":[{"Type":"A"}],"Relations":[{"EntityFrom":0,"EntityTo":0,)"
                   R"("Constraints":[{"Attribute":"a","Value":"x","DataType":"text","MatchType":"NEQ"}]}]})",
                   {{WarningCode::RelationsNotWritten, "{\"EntityFrom\"", 0,
                     "relations take no part in the query text: they are checked, never written"},
                    {WarningCode::EmptyType, "{\"EntityFrom\"", 0,
                     "relation 0 has an empty Type: its traversal needs an edge collection"},
                    {WarningCode::OperatorFallsToEquality, "\"NEQ\"", 0,
                     R"(MatchType "NEQ": NEQ gives != only with a DataType other than "text" and "number", and the )"
                     R"(condition has DataType "text")"}});
    // The first byte of the value, after the blanks before it.
    expectWarnings(R"({"Return": {"Entities": [ ]}, "Entities": [{"Type": "A"}]})",
                   {{WarningCode::EmptyReturnList, "[ ]"}});
    // Between the colon and the null lie a newline, a tab and a blank; the offset is that of the
    // n. A null list counts as an empty one.
    expectWarnings("{\"Return\": {\"Entities\":\n\t null}, \"Entities\": [{\"Type\": \"A\"}]}",
                   {{WarningCode::EmptyReturnList, "null"}});
}

// One fact, one diagnostic: where the error tells of a value, no warning
// tells of it again; a warning of something else at the same place stays.
// What no string set is placed at the last object that filled its record,
// by the rule errors follow.
TEST(Warnings, NoneRestatesTheError) {
    // The cases serve twice. First the error and the warnings are taken under the same option and
    // must not speak of the same fact; then the relations' cases are run without their option,
    // where the error is gone and a warning has to take its place.
    struct Case {
        const char* what;
        std::string document;
        // Tells whether the relations' queries are asked for. It decides whether a fault in a
        // relation is an error or just something to warn of.
        bool relations;
        ErrorCode error;
        std::vector<WarningCode> warnings;  // what stays, in order
    };
    // A document cut off after its entities: each case appends its own Relations list and the
    // closing brace. Return names relation 0, so that with the option set the relation is
    // converted and its fault comes up as an error.
    const std::string relation = R"({"Return":{"Entities":[0],"Relations":[0]},"Entities":[{"Type":"A"}],)";
    const Case cases[] = {
        {"a bare value of another kind",
         withConditions(R"({"Attribute":"a","Value":"yes","DataType":"bool"})"),
         false,
         ErrorCode::InvalidValue,
         {}},
        {"no Value", withConditions(R"({"Attribute":"a"})"), false, ErrorCode::InvalidValue, {}},
        {"no Value and no Attribute",
         withConditions(R"({"DataType":"bool"})"),
         false,
         ErrorCode::InvalidValue,
         {WarningCode::EmptyAttributePath}},
        {"Depth.Min above its Max",
         relation + R"("Relations":[{"Type":"e","Depth":{"Min":3},"Depth":{"Max":1}}]})",
         true,
         ErrorCode::DepthMinAboveMax,
         {WarningCode::MemberNamedTwice}},
        {"an end that names no entity",
         relation + R"("Relations":[{"Type":"e","EntityTo":5}]})",
         true,
         ErrorCode::RelationEntityOutOfRange,
         {}},
        {"a relation index that names none",
         R"({"Return":{"Entities":[0],"Relations":[3]},"Entities":[{"Type":"A"}],"Relations":[]})",
         true,
         ErrorCode::RelationIndexOutOfRange,
         {}},
        {"a relation without Type",
         relation + R"("Relations":[{"EntityTo":0}]})",
         true,
         ErrorCode::EmptyEdgeCollection,
         {}},
        {"a relation with an empty Type",
         relation + R"("Relations":[{"Type":""}]})",
         true,
         ErrorCode::EmptyEdgeCollection,
         {}},
        {"a negative Depth.Max, and so Min above it",
         relation + R"("Relations":[{"Type":"e","Depth":{"Min":1,"Max":-1}}]})",
         true,
         ErrorCode::NegativeDepth,
         {}},
        {"a relation's value without a written form",
         relation + R"("Relations":[{"Type":"e","Constraints":[{"Attribute":"a","Value":"ja","DataType":"bool"}]}]})",
         true,
         ErrorCode::InvalidValue,
         {}},
        {"an end's value without a written form, its entity not returned",
         R"({"Return":{"Entities":[0],"Relations":[0]},"Entities":[{"Type":"A"},{"Type":"B","Constraints":[)"
         R"({"Attribute":"a","Value":"x"}]}],"Relations":[{"Type":"e","EntityTo":1}]})",
         true,
         ErrorCode::InvalidValue,
         {}},
        // Nothing follows from a type mismatch: the field it fills holds no value.
        {"an Attribute of another kind",
         withConditions(R"({"Attribute":7,"Value":"x"})"),
         false,
         ErrorCode::TypeMismatch,
         {}},
        {"a Depth.Min that is no integer",
         relation + R"("Relations":[{"Type":"e","Depth":{"Min":1.5}}]})",
         false,
         ErrorCode::TypeMismatch,
         {WarningCode::RelationsNotWritten}},
        {"a Depth.Max of another kind",
         relation + R"("Relations":[{"Type":"e","Depth":{"Min":1,"Max":true}}]})",
         false,
         ErrorCode::TypeMismatch,
         {WarningCode::RelationsNotWritten}},
        {"a Depth.Max that is no integer, both given",
         relation + R"("Relations":[{"Type":"e","Depth":{"Min":3,"Max":1e0}}]})",
         true,
         ErrorCode::TypeMismatch,
         {}},
    };
    for (const Case& c : cases) {
        // Both calls get the same option, so that the error and the warnings describe the same
        // run. With different options a fault in a relation could be rightly told by both.
        const auto queries = aqlgen::aql::GenerateQueries(c.document, {.relations = c.relations});
        ASSERT_FALSE(queries) << c.what;
        EXPECT_EQ(Name(queries.error().code), Name(c.error)) << c.what;
        const std::vector<Warning> warnings = DocumentWarnings(c.document, {.relations = c.relations});
        std::vector<std::string_view> codes;
        for (const Warning& warning : warnings) {
            codes.push_back(Name(warning.code));
            // EmptyAttributePath is let through because of the condition that lacks Value and
            // Attribute alike: both facts are placed at its opening brace, and the error tells of
            // the value alone. The same offset is then no repetition. For the other codes a shared
            // offset would mean the same fact told twice.
            EXPECT_FALSE(warning.offset == queries.error().offset && warning.code != WarningCode::EmptyAttributePath)
                << c.what << ": " << warning.message;
        }
        std::vector<std::string_view> expected;
        for (const WarningCode code : c.warnings) {
            expected.push_back(Name(code));
        }
        // The names are compared as whole lists, so order and number count as well, and a failure
        // prints both lists in words.
        EXPECT_EQ(codes, expected) << c.what;
    }
    // Without the relations' queries their faults are no error, and a
    // warning tells of each at the error's place (the new ones in the
    // error's words, with its hint).
    for (const Case& c : cases) {
        // Left out are the cases that fail without the relations' queries too, and the type
        // mismatches, which come up while the document is decoded and so do not depend on the
        // option. What stays are faults that are errors in one mode and warnings in the other.
        if (!c.relations || c.error == ErrorCode::TypeMismatch) {
            continue;
        }
        // The first loop has already asserted that this call fails for each case, and that is what
        // permits taking error() here without a test.
        const auto error = aqlgen::aql::GenerateQueries(c.document, {.relations = true}).error();
        const std::vector<Warning> warnings = DocumentWarnings(c.document);
        // Several warnings can stand at the error's place, so the offset alone does not find the
        // right one. The severity sorts out the note that relations are not written, which shares
        // the start of a relation with the warning of its absent Type; a member named twice is
        // sorted out by its code.
        const auto told = std::find_if(warnings.begin(), warnings.end(), [&](const Warning& w) {
            return w.offset == error.offset && w.severity == aqlgen::aql::WarningSeverity::Warning &&
                   w.code != WarningCode::MemberNamedTwice;
        });
        ASSERT_NE(told, warnings.end()) << c.what;
        // For these four codes the warning repeats the error word for word, hint included. The
        // remaining two, an entity or a relation index out of range, need a warning at the place
        // and may word it differently.
        if (c.error == ErrorCode::EmptyEdgeCollection || c.error == ErrorCode::NegativeDepth ||
            c.error == ErrorCode::InvalidValue || c.error == ErrorCode::DepthMinAboveMax) {
            EXPECT_EQ(told->message, error.message) << c.what;
            EXPECT_EQ(told->hint, error.hint) << c.what;
        }
        // Min above a negative Max follows from it: told once.
        EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                                [](const Warning& w) { return w.code == WarningCode::DepthMinAboveMax; }),
                  c.error == ErrorCode::DepthMinAboveMax ? 1 : 0)
            << c.what;
    }
    // The index 3 is the case "Depth.Min above its Max", so a row inserted before it would shift
    // this check to another document. Its Depth is given twice, {"Min":3} and then {"Max":1}; the
    // later object is read over the earlier one, and the record ends up with Min 3 and Max 1
    // although neither object shows the conflict by itself.
    const auto depth = DocumentWarnings(cases[3].document);
    ASSERT_EQ(depth.size(), 3U);
    EXPECT_EQ(depth[0].code, WarningCode::RelationsNotWritten);
    EXPECT_EQ(depth[1].code, WarningCode::MemberNamedTwice);  // the Depth given twice
    EXPECT_EQ(depth[2].code, WarningCode::DepthMinAboveMax);
    // Neither bound is wrong alone, so the warning points at the object that completed the
    // conflict, the second Depth, and not at the first one, where Min stands.
    EXPECT_EQ(depth[2].offset, cases[3].document.find("{\"Max\""));  // the Depth that last filled it
    // The condition that lacks its Value: placed at the later object that
    // filled it, as the error of a refused value would be.
    const std::string twice =
        R"({"Return":{"Entities":[0]},"Entities":[{"Type":"A","Constraints":[)"
        R"({"Attribute":"q","DataType":"text"}]}],"Entities":[{"Constraints":[{"Attribute":"a"}]}]})";
    // The later Entities list has no Type and no DataType, yet the condition keeps "text" from the
    // first list and its empty value is written as "" and not refused. That is the sign that the
    // lists are merged element by element. The Attribute is the later one, and so is the place.
    expectWarnings(twice, {{WarningCode::MemberNamedTwice, "[{\"Type"},
                           {WarningCode::NoValue, "{\"Attribute\":\"a\"}", 0,
                            R"(the condition has no Value, so its value is empty: it is written as "")"}});
}

// A document that breaks off still gets warnings, but just such as no continuation could take
// back. A fault in a value that was read stands; something that is absent is reported only once
// its object is closed. In the first document GT without a DataType stays silent for this reason,
// since a DataType "number" might have followed. None of the messages may quote a written form, as
// a broken document has no query text.
TEST(Warnings, ConditionsCutShortBySyntaxErrorsAreJudgedOnWhatTheyHold) {
    // The Attribute is there; the Value and the DataType might have followed.
    expectWarnings(R"({"Entities":[{"Type":"A","Constraints":[{"Attribute":"a.","MatchType":"GT")",
                   {{WarningCode::EmptyAttributePath, "\"a.\""}});
    // A relation closed before the error lacks its Type; the one still open
    // may have named it later, and its negative bound is there.
    expectWarnings(R"({"Entities":[{"Type":"A"}],"Relations":[{"EntityFrom":0},{"Depth":{"Min":-2)",
                   {{WarningCode::RelationsNotWritten, "{\"EntityFrom\""},
                    {WarningCode::EmptyType, "{\"EntityFrom\"", 0,
                     "relation 0 has an empty Type: its traversal needs an edge collection"},
                    {WarningCode::NegativeDepth, "-2", 0, "relation 1: Depth.Min -2 is negative"}});
    // Both words that choose the operator are there.
    expectWarnings(R"({"Entities":[{"Type":"A","Constraints":[{"DataType":"text","MatchType":"GT",)",
                   {{WarningCode::OperatorFallsToEquality, "\"GT\""}});
}

// A DataType compared exactly: what the query written does, and what the fix
// would change; claims only of conditions the query text holds.
TEST(Warnings, WhatTheWrittenQueryDoes) {
    // Opens the Constraints of one relation and stops there; a case appends its condition and
    // closes everything. The relation has no Type, so EmptyType belongs to the expected warnings
    // of each case that uses it.
    const std::string relation =
        R"({"Return":{"Entities":[0]},"Entities":[{"Type":"A"}],"Relations":[{"Constraints":[)";
    // The same for an entity that the return list does not name. Entity 0 is returned and entity 1
    // holds the conditions, with an empty Type on purpose: its message must not speak of a
    // collection that is written, because none is.
    const std::string unreturned = R"({"Return":{"Entities":[0]},"Entities":[{"Type":"A"},{"Type":"","Constraints":[)";
    struct Case {
        std::string document;
        std::vector<Expected> warnings;
    };
    // Messages about a DataType compare two queries, the one written and the one the likely
    // DataType would give. For "Number" with NEQ these are x.qty != 0 and x.qty == 0, so
    // correcting the DataType alone changes the operator too. For "INT" with the default operator
    // the two agree, and the message says so. For the value 5x neither can be written, so the
    // message falls back to the words alone.
    const Case cases[] = {
        {withConditions(R"({"Attribute":"qty","Value":"0","DataType":"Number","MatchType":"NEQ"})"),
         {{WarningCode::NearMissDataType, "\"Number\"", 0,
           R"(DataType "Number" is compared exactly and is neither "text" nor "number": it would be x.qty == 0 with )"
           R"(DataType "number", and it is written as x.qty != 0; did you mean "number"?)"}}},
        {withConditions(R"({"Attribute":"qty","Value":"0","DataType":"tex","MatchType":"NEQ"})"),
         {{WarningCode::NearMissDataType, "\"tex\"", 0,
           R"(DataType "tex" is neither "text" nor "number": it would be x.qty == "0" with DataType "text", and it )"
           R"(is written as x.qty != 0; did you mean "text"?)"}}},
        {withConditions(R"({"Attribute":"n","Value":"5","DataType":"INT"})"),
         {{WarningCode::NearMissDataType, "\"INT\"", 0,
           R"(DataType "INT" is neither "text" nor "number": with DataType "number" too, it is written as x.n == 5; )"
           R"(did you mean "number"?)"}}},
        {withConditions(R"({"Attribute":"n","Value":"5x","DataType":"Number","MatchType":"GT"})"),
         {{WarningCode::NearMissDataType, "\"Number\"", 0,
           R"(DataType "Number" is compared exactly and is neither "text" nor "number"; did you mean "number"?)"}}},
        // Of a document that fails to convert, no text is written: words alone.
        {R"({"Return":{"Entities":[0,5]},"Entities":[{"Type":"","Constraints":[{"Attribute":"a","Value":"1",)"
         R"("DataType":"number","MatchType":"gt"}]}]})",
         {{WarningCode::EmptyType, "\"\"", 0, "entity 0 has an empty Type"},
          {WarningCode::NearMissMatchType, "\"gt\"", 0,
           R"(MatchType "gt" is compared exactly and is no listed MatchType; did you mean "GT"?)"}}},
        {withConditions(R"({"Attribute":"a","Value":"1","DataType":"text","MatchType":"GT"},)"
                        R"({"Attribute":"b","Value":"x"})"),
         {{WarningCode::OperatorFallsToEquality, "\"GT\"", 0,
           R"(MatchType "GT": GT gives > only with DataType "number", and the condition has DataType "text")"}}},
        // Of a relation and of an entity that is not returned: their words alone.
        {relation + R"({"Attribute":"a","DataType":"number"}]}]})",
         {{WarningCode::RelationsNotWritten, "{\"Constraints\"", 0,
           "relations take no part in the query text: they are checked, never written"},
          {WarningCode::EmptyType, "{\"Constraints\""},
          {WarningCode::NoValue, "{\"Attribute\"", 0, "the condition has no Value"}}},
        {relation + R"({"Value":"1","DataType":"text","MatchType":"gt"}]}]})",
         {{WarningCode::RelationsNotWritten, "{\"Constraints\""},
          {WarningCode::EmptyType, "{\"Constraints\""},
          {WarningCode::EmptyAttributePath, "{\"Value\"", 0, "the condition has no Attribute"},
          {WarningCode::NearMissMatchType, "\"gt\"", 0,
           R"(MatchType "gt" is compared exactly and is no listed MatchType (GT gives > only with DataType )"
           R"("number"); did you mean "GT"?)"}}},
        {unreturned + R"({"Attribute":"a.","Value":"5%","DataType":"text","MatchType":"contains"}]}]})",
         {{WarningCode::EmptyType, "{\"Type\":\"\"", 8, "entity 1 has an empty Type"},
          {WarningCode::EmptyAttributePath, "\"a.\"", 0,
           R"(Attribute "a." has an empty part (a leading, trailing or doubled point))"}}},
        {unreturned + R"({"Attribute":"a","Value":"1","DataType":"Number","MatchType":"NEQ"}]}]})",
         {{WarningCode::EmptyType, "{\"Type\":\"\"", 8},
          {WarningCode::NearMissDataType, "\"Number\"", 0,
           R"(DataType "Number" is compared exactly and is neither "text" nor "number"; did you mean "number"?)"}}},
    };
    for (const Case& c : cases) {
        // The written form is a promise about this very document, so it disappears as soon as
        // anything in it prevents conversion, even a return index that names no entity or another
        // condition's value. expectClaimsHold would reject a form quoted in such a case.
        expectWarnings(c.document, c.warnings);
    }
    // With the relations' queries asked for, their conditions are written:
    // no note says otherwise.
    for (const Warning& w : DocumentWarnings(relation + R"({"Attribute":"a","Value":"1"}]}]})", {.relations = true})) {
        // The note would be false here: once the relations' queries are asked for, a relation's
        // conditions are written into one. The other warnings of this relation, such as the one
        // for its absent Type, are not looked at.
        EXPECT_NE(w.code, WarningCode::RelationsNotWritten) << w.message;
    }
}

// The document as the converter decodes it: a member named twice, nulls, a
// list given twice filling over itself.
TEST(Warnings, AsTheConverterDecodesIt) {
    // The warnings must judge the record that decoding ends with, not the members as they stand in
    // the text. The rules shown are these: a later string replaces the earlier one, a null leaves
    // a string as it is, and a list given again is read over the old elements and sets the length.
    struct Case {
        std::string document;
        std::vector<Expected> warnings;
    };
    // Take the first case: element 0 holds Attribute x, Value 5 and DataType number; the later
    // list brings just an Attribute, and the result is age, 5, number. Judged by its own text the
    // later object would lack a Value, and a NoValue warning would be wrong. In the second case
    // the later list has one element, so the old second condition, which has no Attribute, is gone
    // and must not be warned of.
    const Case cases[] = {
        // The second list fills over the first: the condition keeps its Value.
        {R"({"Return":{"Entities":[0]},"Entities":[{"Type":"A","Constraints":[{"Attribute":"x","Value":"5",)"
         R"("DataType":"number"}],"Constraints":[{"Attribute":"age"}]}]})",
         {{WarningCode::MemberNamedTwice, "[{\"Attribute\":\"x", 0,
           "member \"Constraints\" is named twice in this entity: the later list is read over this one, element by "
           "element, and sets its length"}}},
        // ... and its length is the last array's.
        {R"({"Return":{"Entities":[0]},"Entities":[{"Type":"A","Constraints":[{"Attribute":"a","Value":"1"},)"
         R"({"Value":"1"}],"Constraints":[{}]}]})",
         {{WarningCode::MemberNamedTwice, "[{\"Attribute"}}},
        // A null element leaves the condition at its place.
        {R"({"Return":{"Entities":[0]},"Entities":[{"Type":"A","Constraints":[{"Attribute":"a.","Value":"1"}],)"
         R"("Constraints":[null]}]})",
         {{WarningCode::MemberNamedTwice, "[{\"Attribute"}, {WarningCode::EmptyAttributePath, "\"a.\""}}},
        // Entities given twice: the later object fills over the first one's Type.
        {R"({"Return":{"Entities":[0]},"Entities":[{"Type":"A"}],"Entities":[{"Constraints":[]}]})",
         {{WarningCode::MemberNamedTwice, "[{\"Type", 0,
           "member \"Entities\" is named twice in the document: the later list is read over this one, element by "
           "element, and sets its length"}}},
        {R"({"Return":{"Entities":[0]},"Entities":[{"Type":""}],"Entities":[{"Type":"B"}]})",
         {{WarningCode::MemberNamedTwice, "[{\"Type"}}},
        // A returned null entity: no collection.
        {R"({"Return":{"Entities":[0]},"Entities":[null]})",
         {{WarningCode::EmptyType, "null", 0, "entity 0 has an empty Type: its collection is written as ``"}}},
        // A return list given twice: the later index replaces the earlier.
        {R"({"Return":{"Entities":[1],"Entities":[0]},"Entities":[{"Type":"A"},{"Type":"","Constraints":[)"
         R"({"Attribute":"a","Value":"1","DataType":"text","MatchType":"GT"}]}]})",
         {{WarningCode::MemberNamedTwice, "[1]"},
          {WarningCode::EmptyType, "\"\"", 0, "entity 1 has an empty Type"},
          {WarningCode::OperatorFallsToEquality, "\"GT\"", 0,
           R"(MatchType "GT": GT gives > only with DataType "number", and the condition has DataType "text")"}}},
        // Named twice: the one dropped is warned of, and the one that holds is judged.
        {withConditions(R"({"Attribute":"a","Value":"5","DataType":"number","MatchType":"GET","MatchType":"LT"})"),
         {{WarningCode::MemberNamedTwice, "\"GET\"", 0,
           "member \"MatchType\" is named twice in this condition: the later value replaces this one"}}},
        {withConditions(R"({"Attribute":"a","Value":"5","value":null,"DataType":"number"})"),
         {{WarningCode::MemberNamedTwice, "null", 0,
           "member \"Value\" is named twice in this condition: this null leaves the earlier value as it is"}}},
        // Nulls, each at the null.
        {withConditions(R"({"Attribute":null,"Value":null,"DataType":"text"})"),
         {{WarningCode::EmptyAttributePath, "null", 0, "the condition has no Attribute: it is written as x.`` == \"\""},
          {WarningCode::NoValue, "null,\"D", 0,
           "Value null leaves the condition's value empty: it is written as \"\""}}},
        {R"({"Return":{"Entities":[0]},"Entities":[{"Type":null}]})", {{WarningCode::EmptyType, "null"}}},
        // Records that hold nothing but their place, filled over by a later
        // list: the first takes a Type, the second is placed at the later {}.
        {R"({"Return":{"Entities":[0,1]},"Entities":[{},null],"Entities":[{"Type":" A"},{}]})",
         {{WarningCode::MemberNamedTwice, "[{},null]"},
          {WarningCode::BlanksInType, "\" A\""},
          {WarningCode::EmptyType, "{}]}", 0, "entity 1 has an empty Type: its collection is written as ``"}}},
        {R"({"Return":{"Entities":[0]},"Entities":[{"Type":"A"}],"Relations":[{},{"Type":"e","EntityFrom":0,)"
         R"("EntityTo":0},{}],"Relations":[{"Type":"f","EntityFrom":0,"EntityTo":0},null]})",
         {{WarningCode::MemberNamedTwice, "[{},{"}, {WarningCode::RelationsNotWritten, "{\"Type\":\"f"}}},
    };
    for (const Case& c : cases) {
        // The repetition itself is told in each case that has one, at the earlier value, or at the
        // null where a null had no effect. Further warnings follow only for what is left in the
        // final record.
        expectWarnings(c.document, c.warnings);
    }
}

// A member named twice in any record: told where decoding drops it (the
// earlier value, or a later null that leaves it), by the kind of the later.
TEST(Warnings, MembersNamedTwiceInEveryRecord) {
    // The table goes through the records one after another: the document, Return, an entity, a
    // relation, a Depth and a condition. The wording depends on the later value: a string or
    // number replaces, an object or a list is read over the earlier one, a null empties a list but
    // leaves a string alone.
    struct Case {
        std::string document;
        std::vector<Expected> warnings;
    };
    // Stops after the Entities so that a case can append Relations. Since those cases do not ask
    // for the relations' queries, RelationsNotWritten leads each of their lists.
    const std::string top = R"({"Return":{"Entities":[0]},"Entities":[{"Type":"A"}],)";
    const Case cases[] = {
        {R"({"Return":{"Entities":[0]},"Entities":[{"Type":"Person ","Type":"Person"}]})",
         {{WarningCode::MemberNamedTwice, "\"Person \"", 0,
           "member \"Type\" is named twice in this entity: the later value replaces this one"}}},
        {R"({"Return":{"Entities":[0]},"Entities":[{"Type":"A","type":null}]})",
         {{WarningCode::MemberNamedTwice, "null", 0,
           "member \"Type\" is named twice in this entity: this null leaves the earlier value as it is"}}},
        {R"({"Return":{"Entities":[0]},"Entities":[{"Type":"A","Constraints":[{"Attribute":"a","Value":"1"}],)"
         R"("Constraints":null}]})",
         {{WarningCode::MemberNamedTwice, "[{\"Attribute", 0,
           "member \"Constraints\" is named twice in this entity: the later null empties this list"}}},
        {R"({"Return":{"Entities":[0]},"Entities":[{"Type":"A"},{"Type":"B"}],"Entities":[{"Type":"C"}]})",
         {{WarningCode::MemberNamedTwice, "[{", 0,
           "member \"Entities\" is named twice in the document: the later list is read over this one, element by "
           "element, and sets its length"}}},
        {R"({"Return":{"Entities":[0]},"Entities":[{"Type":"A"}],"Return":{"Entities":[0]}})",
         {{WarningCode::MemberNamedTwice, "{\"Entities\":[0]},\"Entities\"", 0,
           "member \"Return\" is named twice in the document: the later object is read over this one: each member it "
           "names replaces this one's"}}},
        {R"({"Return":{"Entities":[0],"Entities":null},"Entities":[{"Type":"A"}]})",
         {{WarningCode::MemberNamedTwice, "[0]", 0,
           "member \"Entities\" is named twice in Return: the later null empties this list"},
          {WarningCode::EmptyReturnList, "null"}}},
        {top + R"("Relations":[{"Type":"e","EntityFrom":0,"EntityFrom":0}]})",
         {{WarningCode::RelationsNotWritten, "{\"Type\":\"e"},
          {WarningCode::MemberNamedTwice, "0,\"EntityFrom\"", 0,
           "member \"EntityFrom\" is named twice in this relation: the later value replaces this one"}}},
        {top + R"("Relations":[{"Type":"e","Depth":{"Max":2,"Max":3}}]})",
         {{WarningCode::RelationsNotWritten, "{\"Type\":\"e"},
          {WarningCode::MemberNamedTwice, "2,", 0,
           "member \"Max\" is named twice in Depth: the later value replaces this one"}}},
        {top + R"("Relations":[{"Type":"e","Constraints":[{"Attribute":"a","attribute":"b","Value":"1"}]}]})",
         {{WarningCode::RelationsNotWritten, "{\"Type\":\"e"},
          {WarningCode::MemberNamedTwice, "\"a\"", 0,
           "member \"Attribute\" is named twice in this condition: the later value replaces this one"}}},
    };
    for (const Case& c : cases) {
        // Keys are matched without regard to letter case, so "Type" beside "type" and "Attribute"
        // beside "attribute" are repetitions too. The message names the member as the field is
        // spelled, not as the key was.
        expectWarnings(c.document, c.warnings);
    }
    // A value of another kind is a type mismatch: the error tells, no warning.
    for (const std::string& document :
         {std::string(R"({"Return":{"Entities":[0]},"Entities":[{"Type":"A","Type":5}]})"),
          top + R"("Relations":[{"Type":"e","Depth":{"Max":true,"Max":2}}]})"}) {
        for (const Warning& warning : DocumentWarnings(document)) {
            // In these two documents one of the repeated values is of the wrong kind, a number for
            // a Type and true for a Max. The conversion fails on it, so saying which value
            // replaces which would add nothing.
            EXPECT_NE(warning.code, WarningCode::MemberNamedTwice) << document;
        }
    }
}

// Names that point elsewhere: blanks at a Type's ends, Latin letters mixed
// with Greek or Cyrillic look-alikes (each named), the loop variable at the
// start of a path, an index in brackets. A name all of another script, or
// a blank inside, stays silent.
TEST(Warnings, NamesThatPointElsewhere) {
    // These names are valid and convert without an error, which makes the mistakes hard to see:
    // the query merely looks in another collection or at another attribute. Each message therefore
    // sets the name as written against the name it resembles.
    struct Case {
        std::string document;
        std::vector<Expected> warnings;
    };
    const auto entity = [](const std::string& type, const std::string& attribute) {
        return R"({"Return":{"Entities":[0]},"Entities":[{"Type":")" + type + R"(","Constraints":[{"Attribute":")" +
               attribute + R"(","Value":"30","DataType":"number"}]}]})";
    };
    // Places and messages use different spellings of the same letter: the search text holds the
    // six-character escape of the document, the message the decoded letter as UTF-8. For the loop
    // variable the written form shows the effect: "x.age" becomes x.x.age, an attribute age inside
    // an attribute x.
    const Case cases[] = {
        {entity("Person ", "age"),
         {{WarningCode::BlanksInType, "\"Person \"", 0,
           R"(Type "Person " has blanks at its ends, which make it name another collection than "Person"; did you )"
           R"(mean "Person"?)"}}},
        {entity("\\u00a0Person", "age"), {{WarningCode::BlanksInType, "\"\\u00a0", 0, "...did you mean \"Person\"?"}}},
        {entity("P\\u0435rson", "age"),
         {{WarningCode::MixedScripts, "\"P\\u0435", 0,
           "Type \"P\xD0\xB5rson\" mixes Latin letters with U+0435 CYRILLIC SMALL LETTER IE, drawn like \"e\", so "
           "that it names another collection than \"Person\"; did you mean \"Person\"?"}}},
        {entity("Person", "n\\u0430me"),
         {{WarningCode::MixedScripts, "\"n\\u0430", 0,
           "Attribute \"n\xD0\xB0me\" mixes Latin letters with U+0430 CYRILLIC SMALL LETTER A, drawn like \"a\", so "
           "that it names another attribute than \"name\": it is written as x.`n\xD0\xB0me` == 30; did you mean "
           "\"name\"?"}}},
        {entity("Person", "address.\\u03a1ostcode"),
         {{WarningCode::MixedScripts, "\"address", 0, "...did you mean \"address.Postcode\"?"}}},
        {entity("Person", "x.age"),
         {{WarningCode::LoopVariableInAttribute, "\"x.age\"", 0,
           R"(Attribute "x.age" begins with x., which a path does not take for the loop variable: it names an )"
           R"(attribute "x" of the document: it is written as x.x.age == 30; did you mean "age"?)"}}},
        {entity("Person", "tags[0]"),
         {{WarningCode::BracketsInAttribute, "\"tags[0]\"", 0,
           R"(Attribute "tags[0]" holds [0], which a path does not read as an index: the brackets are part of an )"
           R"(attribute's name: it is written as x.`tags[0]` == 30)"}}},
        {R"({"Return":{"Entities":[0]},"Entities":[{"Type":"A"}],"Relations":[{"Type":"kn\u043ews"}]})",
         {{WarningCode::RelationsNotWritten, "{\"Type\":\"kn"},
          {WarningCode::MixedScripts, "\"kn", 0,
           "Type \"kn\xD0\xBEws\" mixes Latin letters with U+043E CYRILLIC SMALL LETTER O, drawn like \"o\", so that "
           "it names another edge collection than \"knows\"; did you mean \"knows\"?"}}},
        {R"({"Return":{"Entities":[0]},"Entities":[{"Type":"A"}],"Relations":[{"Type":" knows"}]})",
         {{WarningCode::RelationsNotWritten, "{\"Type\":\" knows"},
          {WarningCode::BlanksInType, "\" knows\"", 0,
           "...another edge collection than \"knows\"; did you mean \"knows\"?"}}},
    };
    for (const Case& c : cases) {
        expectWarnings(c.document, c.warnings);
    }
    // What keeps these silent is worth knowing before a check is widened. The Cyrillic type is of
    // one script, and the path with it has one Cyrillic and one Latin part, each of one script in
    // itself. "x" alone is an attribute and no prefix, "xs.age" merely begins with the same
    // letter, the brackets of "a[b.c]" have a point between them, and the accented letter of
    // "Café" is still a Latin one.
    for (const std::string& document :
         {entity("\\u041b\\u044e\\u0434\\u0438", "\\u0438\\u043c\\u044f.name"), entity("first name", "first name"),
          entity("Person", "x"), entity("Person", "xs.age"), entity("Person", "a[b.c]"), entity("Caf\\u00e9", "age")}) {
        expectWarnings(document, {});
    }
}

// Values that match every text or other texts than meant: an empty
// pattern, another language's wildcards, what serialisers write for no
// value. Of a returned condition only: they are about the query text.
TEST(Warnings, ValuesThatMatchEverythingOrNothing) {
    // The queries here are valid but compare with something unintended. An empty value under
    // contains gives the pattern "%%" and under startswith "%", and both match any text; * and ?
    // are ordinary characters to LIKE; and "undefined" or "[object Object]" is text that a program
    // wrote where it had no proper value.
    struct Case {
        std::string condition;
        Expected warning;
    };
    const Case cases[] = {
        {R"("Value":"","DataType":"text","MatchType":"contains")",
         {WarningCode::PatternMatchesAll, "\"\",", 0,
          R"(Value "" under MatchType "contains" matches every text: it is written as x.a LIKE "%%")"}},
        {R"("Value":"","DataType":"text","MatchType":"startswith")",
         {WarningCode::PatternMatchesAll, "\"\",", 0, "...: it is written as x.a LIKE \"%\""}},
        {R"("Value":"*mit*","DataType":"text","MatchType":"contains")",
         {WarningCode::ForeignWildcard, "\"*mit*\"", 0,
          R"(Value "*mit*" holds *, which LIKE reads as itself, not as a wildcard (LIKE's are % and _): it is )"
          R"(written as x.a LIKE "%*mit*%")"}},
        {R"("Value":"Sm?th","DataType":"text","MatchType":"endswith")", {WarningCode::ForeignWildcard, "\"Sm?th\""}},
        {R"("Value":"undefined","DataType":"text")",
         {WarningCode::PlaceholderValue, "\"undefined\"", 0,
          R"(Value "undefined" is what JavaScript writes for a missing value: the condition compares with the text )"
          R"(itself: it is written as x.a == "undefined")"}},
        {R"("Value":"null","DataType":"text")",
         {WarningCode::PlaceholderValue, "\"null\"", 0, "Value \"null\" is null as text..."}},
        {R"("Value":"NaN","DataType":"text")", {WarningCode::PlaceholderValue, "\"NaN\""}},
        {R"("Value":"[object Object]","DataType":"text","MatchType":"contains")",
         {WarningCode::PlaceholderValue, "\"[object", 0, "...: it is written as x.a LIKE \"%[object Object]%\""}},
    };
    for (const Case& c : cases) {
        // The Value is part of each row and not of the common prefix, since it is the thing under
        // test. A second Value would bring a warning about a member named twice.
        expectWarnings(withConditions(R"({"Attribute":"a",)" + c.condition + "}"), {c.warning});
    }
    // Silent: a wildcard-free pattern, * under equality, a condition not written.
    for (const std::string& document :
         {withConditions(R"({"Attribute":"a","Value":"mit","DataType":"text","MatchType":"contains"})"),
          withConditions(R"({"Attribute":"a","Value":"*","DataType":"text"})"),
          std::string(R"({"Return":{"Entities":[0]},"Entities":[{"Type":"A"},{"Type":"B","Constraints":[)"
                      R"({"Attribute":"a","Value":"","DataType":"text","MatchType":"contains"}]}]})")}) {
        // The last of these documents has an empty pattern in an entity that is not returned. The
        // same condition in a returned entity is the first case of the table above, so the
        // difference is just whether the query text holds it.
        expectWarnings(document, {});
    }
}

// A long text is quoted cut after 60 characters; the hint and the written
// form stay whole. Spaces are named by their Unicode names.
TEST(Warnings, MessagesThatReadWell) {
    // The name is 70 letters and the document puts a blank before it, 71 characters in all. That
    // is long enough for the quotation to be cut, and the blank is what raises the one warning.
    const std::string longName(70, 'a');
    const std::string document =
        withConditions(R"({"Attribute":" )" + longName + R"(","Value":"1","DataType":"number"})");
    const std::vector<Warning> warnings = DocumentWarnings(document);
    ASSERT_EQ(warnings.size(), 1U);
    // The cut leaves 60 characters: the leading blank and 59 of the letters. The three bytes after
    // them are the UTF-8 form of the ellipsis, which stands inside the closing quote.
    EXPECT_TRUE(warnings[0].message.starts_with("Attribute \" " + std::string(59, 'a') + "\xE2\x80\xA6\" has blanks"))
        << warnings[0].message;
    // The form and the hint are meant to be copied or searched for, so they carry all 70 letters.
    // expectClaimsHold could not find a shortened form in the query either.
    EXPECT_TRUE(warnings[0].message.ends_with("it is written as x.` " + longName + "` == 1")) << warnings[0].message;
    EXPECT_EQ(warnings[0].hint, "did you mean \"" + longName + "\"?");
    expectWarnings(withConditions(R"({"Attribute":"a","Value":"1","DataType":"number","MatchType":"\u200bGT"})"),
                   {{WarningCode::NearMissMatchType, "\"\\u200b", 0,
                     "MatchType \"\xE2\x80\x8BGT\" holds U+200B ZERO WIDTH SPACE and selects the default ==..."}});
    // Sixty characters (not bytes) are shown whole.
    const std::string sixty = "\xD0\xB8" + std::string(59, 'b');
    // The name is one Cyrillic letter of two bytes and 59 Latin ones: 60 characters but 61 bytes.
    // The one warning is about the DataType, so the mixture of scripts raises nothing here; the
    // letter, unlike those in the cases above, is not reported as a look-alike.
    expectWarnings(withConditions(R"({"Attribute":")" + sixty + R"(","Value":"1","DataType":"date"})"),
                   {{WarningCode::UnknownDataType, "\"date\""}});
    // One blank more makes 61 characters. The quotation then ends right after the sixtieth, and
    // the ellipsis stands where the blank was. A limit counted in bytes would have cut one letter
    // earlier.
    const auto blank = DocumentWarnings(withConditions(R"({"Attribute":")" + sixty + R"( ","Value":"1"})"));
    ASSERT_EQ(blank.size(), 1U);
    EXPECT_TRUE(blank[0].message.starts_with("Attribute \"" + sixty + "\xE2\x80\xA6\"")) << blank[0].message;
}

// Slips judged on letters: look-alikes named, a swap of neighbours one edit,
// the words people use; and the blanks and bare values that change what a
// condition matches.
TEST(Warnings, LettersWordsAndSilentChanges) {
    // Shared by two tables that fill it differently. In the first, a condition holds just the two
    // words and gets its Attribute and Value added; in the second, it is complete except for the
    // braces.
    struct Case {
        std::string condition;
        Expected warning;
    };
    // When a word differs from a listed one by a letter that looks the same, a message without
    // further detail would seem to say that "GT" is not "GT". So the odd character is named with
    // its code point: the Cyrillic Т as U+0422, the no-break space as U+00A0, the accented É as
    // U+00C9. If there are several, the first is enough, as with the two full-width letters.
    const Case cases[] = {
        {R"("DataType":"number","MatchType":"G\u0422")",
         {WarningCode::NearMissMatchType, "\"G\\u0422\"", 0,
          "MatchType \"G\xD0\xA2\" holds the Cyrillic letter \xD0\xA2 (U+0422) and selects the default ==; it is "
          "written as x.a == 1; did you mean \"GT\"?"}},
        {"\"DataType\":\"number\",\"MatchType\":\"GT\xC2\xA0\"",
         {WarningCode::NearMissMatchType, "\"GT", 0, "MatchType \"GT\xC2\xA0\" holds a no-break space (U+00A0)..."}},
        {"\"DataType\":\"number\",\"MatchType\":\"G\xD0\x95T\"",
         {WarningCode::NearMissMatchType, "\"G", 0, "...did you mean \"GET\"?"}},
        {"\"DataType\":\"number\",\"MatchType\":\"G\xC3\x89T\"",
         {WarningCode::NearMissMatchType, "\"G", 0,
          "MatchType \"G\xC3\x89T\" holds the accented letter \xC3\x89 (U+00C9) and selects the default ==; it is "
          "written as x.a == 1; did you mean \"GET\"?"}},
        {"\"DataType\":\"number\",\"MatchType\":\"\xEF\xBC\xA7\xEF\xBC\xB4\"",
         {WarningCode::NearMissMatchType, "\"\xEF", 0,
          "MatchType \"\xEF\xBC\xA7\xEF\xBC\xB4\" holds the full-width form \xEF\xBC\xA7 (U+FF27)..."}},
        {"\"DataType\":\"number\",\"MatchType\":\"\\u2003GT\"", {WarningCode::NearMissMatchType, "\"\\u2003"}},
        {"\"DataType\":\"t\xD0\xB5xt\",\"MatchType\":\"EQ\"",
         {WarningCode::NearMissDataType, "\"t", 0,
          "DataType \"t\xD0\xB5xt\" holds the Cyrillic letter \xD0\xB5 (U+0435) and is neither..."}},
        {R"("DataType":"txet")", {WarningCode::NearMissDataType, "\"txet\"", 0, "...did you mean \"text\"?"}},
        {R"("DataType":"nubmer")", {WarningCode::NearMissDataType, "\"nubmer\"", 0, "...did you mean \"number\"?"}},
        {R"("DataType":"number","MatchType":"TL")", {WarningCode::NearMissMatchType, "\"TL\"", 0, "...\"LT\"?"}},
        {R"("DataType":"text","MatchType":"include")",
         {WarningCode::NearMissMatchType, "\"include\"", 0, "...\"contains\"?"}},
        {R"("DataType":"number","MatchType":"greater than")",
         {WarningCode::NearMissMatchType, "\"greater", 0, "...\"GT\"?"}},
        {R"("DataType":"number","MatchType":"less than")", {WarningCode::NearMissMatchType, "\"less", 0, "...\"LT\"?"}},
        {R"("DataType":"text","MatchType":"begins")",
         {WarningCode::NearMissMatchType, "\"begins\"", 0, "...\"startswith\"?"}},
        {R"("DataType":"text","MatchType":"in")", {WarningCode::NearMissMatchType, "\"in\"", 0, "...\"contains\"?"}},
        {R"("DataType":"text","MatchType":"IN")", {WarningCode::NearMissMatchType, "\"IN\"", 0, "...\"contains\"?"}},
        {R"("DataType":"text","MatchType":"regex")",
         {WarningCode::NearMissMatchType, "\"regex\"", 0, "...\"contains\"?"}},
        {R"("DataType":"text","MatchType":"=~")", {WarningCode::NearMissMatchType, "\"=~\"", 0, "...\"contains\"?"}},
        {R"("DataType":"number","MatchType":"greater_or_equal")",
         {WarningCode::NearMissMatchType, "\"greater_or", 0, "...\"GET\"?"}},
    };
    for (const Case& c : cases) {
        expectWarnings(withConditions(R"({"Attribute":"a","Value":"1",)" + c.condition + "}"), {c.warning});
    }
    // In these rows the conversion succeeds and the effect is silent. A blank at the end of a part
    // makes it a different name that needs backticks, as in x.address.`city `. A bare value is
    // written whatever its kind, so null under "number" gives x.age > null, a comparison with null
    // and not with a number.
    const Case changes[] = {
        {R"("Attribute":" age","Value":"1","DataType":"number")",
         {WarningCode::BlanksInAttribute, "\" age\"", 0,
          "Attribute \" age\" has blanks around a part, which make it name another attribute than \"age\": it is "
          "written as x.` age` == 1; did you mean \"age\"?"}},
        {R"("Attribute":"address.city ","Value":"B","DataType":"text")",
         {WarningCode::BlanksInAttribute, "\"address", 0,
          "...: it is written as x.address.`city ` == \"B\"; did "
          "you mean \"address.city\"?"}},
        {R"("Attribute":"name\u00a0","Value":"B","DataType":"text")",
         {WarningCode::BlanksInAttribute, "\"name", 0, "...did you mean \"name\"?"}},
        {R"("Attribute":"age","Value":"null","DataType":"number","MatchType":"GT")",
         {WarningCode::BareValueOfOtherKind, "\"null\"", 0,
          "Value \"null\" is no number, yet DataType \"number\" writes it bare, as null: it is written as x.age > "
          "null"}},
        {R"("Attribute":"age","Value":"true","DataType":"number")",
         {WarningCode::BareValueOfOtherKind, "\"true\"", 0, "...: it is written as x.age == true"}},
        {R"("Attribute":"vip","Value":"1","DataType":"bool")",
         {WarningCode::BareValueOfOtherKind, "\"1\"", 0,
          "Value \"1\" is no truth value, yet DataType \"bool\" writes it bare, as 1: it is written as x.vip == 1"}},
    };
    for (const Case& c : changes) {
        expectWarnings(withConditions(std::string("{").append(c.condition).append("}")), {c.warning});
    }
    // Near misses that stay silent: other words, blanks inside a name, bare
    // values of their DataType's kind.
    for (const char* condition : {
             R"("Attribute":"first name","Value":"Bo","DataType":"text")",
             R"("Attribute":"age","Value":"-1.5e3","DataType":"number","MatchType":"LET")",
             R"("Attribute":"vip","Value":"false","DataType":"boolean","MatchType":"NEQ")",
             R"("Attribute":"v","Value":"null","MatchType":"NEQ")",
             R"("Attribute":"\u0438\u043c\u044f","Value":"x","DataType":"text","MatchType":"equals")",
         }) {
        // The value null without a DataType is left alone, since no kind was promised that it
        // could fail to be; the same null under "number" is reported in the table above. The blank
        // inside "first name" is part of the name, unlike one at its ends.
        expectWarnings(withConditions(std::string("{").append(condition).append("}")), {});
    }
}

// Every word against every other: whatever the warnings say of a condition's
// text, the query holds it, of a returned entity and of one that is not.
TEST(Warnings, ClaimsHoldForEveryPairOfWords) {
    // The tables above pin particular messages; this test crosses words that work, near misses,
    // unknown words and negations and asks of each message just that it be true. Combinations
    // nobody thought of are covered that way: 12 DataTypes by 14 MatchTypes by 10 pairs of
    // attribute and value, each in two documents, 3360 in all.
    const std::string dataTypes[] = {"text",   "number",  "Number", "Text", "tex",         "txet",
                                     "string", "integer", "bool",   "",     "t\xD0\xB5xt", "date"};
    const std::string matchTypes[] = {"GT", "gt", "NEQ",       "contains",     "includes", "startswith", "G\xD0\xA2",
                                      "",   "in", "not equal", "not contains", "between",  "!GT",        "$gte"};
    // The values are pasted into JSON text, so "a\\\"b" is the document's a\"b and decodes to a
    // quote between two letters. Several of them cannot be written bare, such as x or the empty
    // string; under most DataTypes their documents fail, which puts the rule to the test that a
    // failed conversion quotes no form.
    const std::string values[] = {"1", "x", "a\\\"b", "50%", "null", "true", "-2e3", "", "*x*", "undefined"};
    const std::string attributes[] = {"a",  "a.b", " a",    "first name", "`x",
                                      "a.", "\\n", "x.age", "tags[0]",    "n\xD0\xB0me"};
    std::size_t claims = 0;
    for (const std::string& dataType : dataTypes) {
        for (const std::string& matchType : matchTypes) {
            // Attribute and value are taken in step, the i-th with the i-th, and not crossed,
            // which keeps the number of documents down. The bound is the number of values, so the
            // attributes must be at least as many; both lists have ten.
            for (std::size_t i = 0; i < std::size(values); ++i) {
                const std::string condition = R"({"Attribute":")" + attributes[i] + R"(","Value":")" + values[i] +
                                              R"(","DataType":")" + dataType + R"(","MatchType":")" + matchType + "\"}";
                for (const bool returned : {true, false}) {
                    // The condition is on entity 0 in both documents, and just the index in Return
                    // changes. With 1 the query loops over the plain second entity, and the
                    // condition is in no part of the text.
                    const std::string document = std::string(R"({"Return":{"Entities":[)") + (returned ? "0" : "1") +
                                                 R"(]},"Entities":[{"Type":"A","Constraints":[)" + condition +
                                                 R"(]},{"Type":"B"}]})";
                    const std::vector<Warning> warnings = DocumentWarnings(document);
                    expectClaimsHold(document, warnings);
                    for (const Warning& warning : warnings) {
                        const bool claim = warning.message.find("it is written as") != std::string::npos;
                        claims += claim ? 1 : 0;
                        // For an entity that is not returned a written form would be a false
                        // statement, even if the same text happened to occur elsewhere in the
                        // query.
                        EXPECT_TRUE(returned || !claim) << warning.message;
                    }
                }
            }
        }
    }
    // Without a lower bound the test would pass as well if no message quoted a form any more, for
    // example after a change of the phrase it looks for. The number is far below what the loops
    // can give and needs no care when a message changes.
    EXPECT_GT(claims, 100U);
}

// Documents as UI filter builders and scripts write them stay silent.
TEST(Warnings, RealisticDocumentsStaySilent) {
    // The documents hold several things that lie close to a warning: an empty value under text
    // equality, which is a sensible question, unlike an empty pattern; an empty MatchType; NEQ and
    // "boolean" where they work; a negative number; a $schema member at the top. A new check that
    // reports one of them shows up here.
    const std::string documents[] = {
        R"({"$schema":"https://example.com/aqlgen.schema.json","Return":{"Entities":[0]},"Entities":[)"
        R"({"Type":"Person","Constraints":[{"Attribute":"age","Value":"30","DataType":"number","MatchType":"GET"},)"
        R"({"Attribute":"name","Value":"Jo","DataType":"text","MatchType":"startswith"},)"
        R"({"Attribute":"address.city","Value":"Berlin","DataType":"text","MatchType":"EQ"},)"
        R"({"Attribute":"vip","Value":"true","DataType":"bool","MatchType":"NEQ"}]}]})",
        R"({"Return":{"Entities":[1,0]},"Entities":[{"Type":"Person"},{"Type":"City","Constraints":[)"
        R"({"Attribute":"population","Value":"100000","DataType":"number","MatchType":"GT"},)"
        R"({"Attribute":"name","Value":"","DataType":"text"}]}]})",
        R"({"Return":{"Entities":[0]},"Entities":[{"Type":"Order","Constraints":[)"
        R"({"Attribute":"status","Value":"open","DataType":"text","MatchType":"equals"},)"
        R"({"Attribute":"total","Value":"9.5","DataType":"number","MatchType":"LT"},)"
        R"({"Attribute":"note","Value":"urgent","DataType":"text","MatchType":"contains"},)"
        R"({"Attribute":"code","Value":"-7","DataType":"number"},)"
        R"({"Attribute":"flag","Value":"false","DataType":"boolean","MatchType":""}]}]})",
    };
    for (const std::string& document : documents) {
        expectWarnings(document, {});
    }
}

// A key that holds a look-alike letter names it.
TEST(Warnings, UnknownMembersWithLookAlikes) {
    // The search text starts at the brace before the key, with a shift of 2 to its quote, because
    // "Entiti" alone is met first in the "Entities" inside Return. The message names the
    // look-alike letter for the same reason as it does for a MatchType: on the screen the key and
    // the hint are identical.
    expectWarnings("{\"Return\":{\"Entities\":[0]},\"Entiti\xD0\xB5s\":[],\"Entities\":[{\"Type\":\"A\"}]}",
                   {{WarningCode::UnknownMember, "},\"Entiti", 2,
                     "member \"Entiti\xD0\xB5s\" matches no field of parsedJSON (it holds the Cyrillic letter \xD0\xB5 "
                     "(U+0435)); did you mean \"Entities\"?"}});
    // An unknown member is passed over by the decoder, so the entity keeps the Type "A", and no
    // warning of an empty or repeated Type follows.
    expectWarnings(R"({"Return":{"Entities":[0]},"Entities":[{"Type":"A","Tpye":"B"}]})",
                   {{WarningCode::UnknownMember, "\"Tpye\"", 0,
                     "member \"Tpye\" matches no field of entityStruct; did you mean \"Type\"?"}});
    // The nearest field is the hint, of equally near ones the first.
    for (const auto& [key, field] : std::vector<std::pair<std::string, std::string>>{{"Mathtype", "MatchType"},
                                                                                     {"MathType", "MatchType"},
                                                                                     {"DataTyp", "DataType"},
                                                                                     {"Atribute", "Attribute"},
                                                                                     {"Valeu", "Value"},
                                                                                     {"Vaule", "Value"}}) {
        // The misspelled key stands beside complete members, so nothing else is amiss in the
        // condition and the one warning must be the one about the key. "Mathtype" and "MathType"
        // differ in letter case alone and lead to the same field.
        const auto warnings = DocumentWarnings(withConditions(R"({"Attribute":"a","Value":"1",")" + key + R"(":"x"})"));
        ASSERT_EQ(warnings.size(), 1U) << key;
        EXPECT_EQ(warnings[0].hint, "did you mean \"" + field + "\"?") << key;
    }
    for (const auto& [key, field] : std::vector<std::pair<std::string, std::string>>{
             {"EntitTo", "EntityTo"}, {"EntityFrm", "EntityFrom"}, {"Dept", "Depth"}, {"Typ", "Type"}}) {
        // The list is not const because the next statement thins it out: the relation has no Type
        // under its right name, so a note and a warning come with each of these keys, and the test
        // is about the hint alone.
        auto warnings = DocumentWarnings(R"({"Return":{"Entities":[0]},"Entities":[{"Type":"A"}],"Relations":[{")" +
                                         key + R"(":0}]})");
        // Beside the note and what the relation lacks.
        std::erase_if(warnings, [](const Warning& w) { return w.code != WarningCode::UnknownMember; });
        ASSERT_EQ(warnings.size(), 1U) << key;
        EXPECT_EQ(warnings[0].hint, "did you mean \"" + field + "\"?") << key;
    }
    // An editor's link to the schema is taken silently, at the top only.
    expectWarnings(R"({"$schema":"./aqlgen.schema.json","Return":{"Entities":[0]},"Entities":[{"Type":"A"}]})", {});
    // The exception for $schema holds for the document's own members. Inside an entity it is a key
    // like others that matches no field.
    expectWarnings(R"({"Return":{"Entities":[0]},"Entities":[{"$schema":"x","Type":"A"}]})",
                   {{WarningCode::UnknownMember, "\"$schema\""}});
}

// Documents people write, and the project's fuzz seeds: every claim of every
// warning holds of the query written.
TEST(Warnings, ClaimsHoldOnTheFuzzSeeds) {
    // Counts the files that were read, for the check after the loop. The seeds have no expected
    // warnings of their own; they are used because of their variety, and the claims are the one
    // thing that can be checked without knowing what they hold.
    std::size_t seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(AQLGEN_SOURCE_DIR "/fuzz/corpus/convert")) {
        // Read as binary so that the bytes reach the converter unchanged, line ends included,
        // since some seeds may be no proper text.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const std::string document = bytes.str();
        for (const bool bound : {false, true}) {
            // Both modes of the warnings are held against the plain query text, because the forms
            // they quote are forms of that text even when the values are to be bound.
            expectClaimsHold(document, DocumentWarnings(document, {bound}));
        }
        ++seeds;
    }
    // A directory that exists but is empty would let the loop pass without testing anything; the
    // bound turns that into a failure. A directory that does not exist throws from the iterator
    // instead.
    EXPECT_GT(seeds, 10U);
}

// Nine of its ten conditions most likely do not mean what their query does:
// one warning for each likely mistake (the first condition has two), at the
// word it is about, and none for the ninth condition.
TEST(Warnings, ADocumentOfLikelyMistakes) {
    // The document is kept as separate lines so that a mistake can be named by its line, which
    // stays readable although the same words occur in several conditions. Index 0 and 1 are the
    // opening of the document, so the first condition is at index 2 and the last at 11.
    const std::vector<std::string> lines = {
        R"({"Return": {"Entities": [0]},)",
        R"( "Entities": [{"Type": "Person", "Constraints": [)",
        R"(   {"Attribute": "age",  "Value": "30",   "DataType": "integer", "MatchType": "GTE"},)",
        R"(   {"Attribute": "age",  "Value": "30",   "DataType": "number",  "MatchType": "GTE"},)",
        R"(   {"Attribute": "name", "Value": "Bo",   "DataType": "text",    "MatchType": "NEQ"},)",
        R"(   {"Attribute": "name", "Value": "Bo",   "DataType": "text",    "MatchType": "GT"},)",
        R"(   {"Attribute": "",     "Value": "Bo",   "DataType": "text",    "MatchType": "startswith"},)",
        R"(   {"Attribute": "a.",   "Value": "1",    "DataType": "number",  "MatchType": "LT"},)",
        R"(   {"Attribute": "vip",  "Value": "true", "DataType": "boolean", "MatchType": "NE"},)",
        R"(   {"Attribute": "name", "Value": "Bo",   "DataType": "text",    "MatchType": "starts_with"},)",
        R"(   {"Attribute": "n",    "Value": "5"},)",
        R"(   {"Attribute": "city", "DataType": "text"})",
        R"( ]}]})",
    };
    std::string document;
    std::vector<std::size_t> lineStart;
    for (const std::string& line : lines) {
        // The start is taken before the line is appended, which makes it the offset of the line's
        // first byte. The newline added after it counts for the lines that follow.
        lineStart.push_back(document.size());
        document += line + "\n";
    }
    // A place is a line and a text on it. The line number is the index into the lines above,
    // counted from 0.
    struct Mistake {
        std::size_t line;
        std::string at;  // its place: the first occurrence on that line
        WarningCode code;
    };
    const Mistake mistakes[] = {
        {2, "\"integer\"", WarningCode::NearMissDataType},      {2, "\"GTE\"", WarningCode::NearMissMatchType},
        {3, "\"GTE\"", WarningCode::NearMissMatchType},         {4, "\"NEQ\"", WarningCode::OperatorFallsToEquality},
        {5, "\"GT\"", WarningCode::OperatorFallsToEquality},    {6, "\"\"", WarningCode::EmptyAttributePath},
        {7, "\"a.\"", WarningCode::EmptyAttributePath},         {8, "\"NE\"", WarningCode::LostNegation},
        {9, "\"starts_with\"", WarningCode::NearMissMatchType}, {11, "{", WarningCode::NoValue},
    };
    // Binding the values must not change the list: the numbers here are small enough for a double,
    // so no InexactNumber joins it.
    for (const bool bound : {false, true}) {
        const std::vector<Warning> warnings = DocumentWarnings(document, {bound});
        ASSERT_EQ(warnings.size(), std::size(mistakes));
        for (std::size_t i = 0; i < std::size(mistakes); ++i) {
            const Mistake& m = mistakes[i];
            EXPECT_EQ(Name(warnings[i].code), Name(m.code)) << warnings[i].message;
            EXPECT_EQ(warnings[i].offset, document.find(m.at, lineStart[m.line])) << warnings[i].message;
        }
    }
}

// A bare value refused under a DataType near "text" hints at text, by the
// reading the warnings use; the message stays as it was.
TEST(Hints, ARefusedBareValueUnderADataTypeNearText) {
    // hinted says whether the DataType is read as "text". With the value Bo each of the rows fails
    // to convert, because a bare Bo is neither a number nor true, false or null.
    struct Case {
        std::string dataType;
        bool hinted;
    };
    // "number " and "integer" are near misses too, but of "number", under which Bo would be
    // refused just the same, so a hint at it would not help. " text" and "Text" differ from the
    // listed word by a blank and by letter case and are hinted at like the other spellings.
    const Case cases[] = {
        {"string", true},   {"Text", true},     {" text", true}, {"STR", true}, {"varchar", true}, {"txt", true},
        {"integer", false}, {"number ", false}, {"bool", false}, {"", false},   {"date", false},
    };
    for (const Case& c : cases) {
        const std::string document =
            withConditions(R"({"Attribute":"name","Value":"Bo","DataType":")" + c.dataType + "\"}");
        const auto text = aqlgen::aql::GenerateAQL(document);
        ASSERT_FALSE(text) << c.dataType;
        EXPECT_EQ(text.error().message, R"(invalid value "Bo" for attribute "name" (data type ")" + c.dataType +
                                            R"("): expected a JSON number, true, false or null)");
        // The hint is a field apart from the message, and an empty string stands for none. The
        // message checked above is the same with and without a hint, so a program that compares
        // messages is not affected by the hints.
        EXPECT_EQ(text.error().hint, c.hinted ? R"(did you mean DataType "text"?)" : "") << c.dataType;
        // Bound queries fail on the same value, and the hint must be the same there. A value is
        // therefore checked before it is bound, and not left for the database to refuse.
        const auto bound = aqlgen::aql::GenerateBoundQueries(document);
        ASSERT_FALSE(bound);
        EXPECT_EQ(bound.error().hint, text.error().hint);
    }
}

// A refused value whose fix is plain hints at it: the number a decimal
// comma, other digits, leading zeros or a plus sign stand for; true or false
// under a truth-value DataType; DataType "text" for a date. Where the fix is
// a guess, no hint.
TEST(Hints, PlainFixesOfRefusedValues) {
    // value is the plain text, not JSON source as in most tables here; the test escapes it when it
    // builds the document. That lets the rows hold digits of other scripts as their UTF-8 bytes.
    struct Case {
        std::string value;
        std::string dataType;
        std::string hint;  // empty: none
    };
    const std::string text = R"(did you mean DataType "text"?)";
    // The line runs between a fix that has one reading and a fix that has several. "3,14159" can
    // be just a decimal comma, while "1,000" might be one thousand. "True" under "bool" is a
    // matter of letter case, but under "number" it would be refused as true as well as a value of
    // another kind. "2024-13-31" has no month 13 and "2024-01" has no day, so neither is taken for
    // a date.
    const Case cases[] = {
        {"1,5", "number", R"(did you mean "1.5"?)"},
        {"-0,25", "number", R"(did you mean "-0.25"?)"},
        {"3,14159", "float", R"(did you mean "3.14159"?)"},
        {"1,000", "number", ""},  // a thousands separator, or a decimal comma
        {"1.000,5", "number", ""},
        {"\xEF\xBC\x93\xEF\xBC\x90", "number", R"(did you mean "30"?)"},                            // ３０
        {"\xD9\xA4\xD9\xA2", "number", R"(did you mean "42"?)"},                                    // ٤٢ Arabic-Indic
        {"\xE0\xA5\xA7\xE0\xA5\xA8", "integer", R"(did you mean "12"?)"},                           // १२ Devanagari
        {"\xEF\xBC\x8D\xEF\xBC\x97\xEF\xBC\x8E\xEF\xBC\x95", "number", R"(did you mean "-7.5"?)"},  // －７．５
        {"007", "number", R"(did you mean "7"?)"},
        {"-00.5", "number", R"(did you mean "-0.5"?)"},
        {"000", "number", R"(did you mean "0"?)"},
        {"+5", "number", R"(did you mean "5"?)"},
        {" 30 ", "number", R"(did you mean "30"?)"},
        {"0x1F", "number", ""},
        {"30 kg", "number", ""},
        {"1/2", "number", ""},
        {"True", "bool", R"(did you mean "true"?)"},
        {"FALSE", "boolean", R"(did you mean "false"?)"},
        {"yes", "bool", R"(did you mean "true"?)"},
        {"No", "Bool", R"(did you mean "false"?)"},
        {"True", "number", ""},  // true under number is no number either
        {"1,5", "bool", ""},
        {"maybe", "bool", ""},
        {"2024-01-31", "number", text},
        {"2024-01-31T10:00:00Z", "number", text},
        {"31.01.2024", "number", text},
        {"1/31/2024", "int", text},
        {"2024-01-31", "date", text},
        {"2024/1/5 10:00", "datetime", text},
        {"2024-01-31", "", text},
        {"2024-13-31", "number", ""},
        {"2024-01", "number", ""},
        {"20240131", "date", ""},  // a number as it stands: not refused
        {"007", "zip", ""},        // a DataType that is no word: the number is a guess
        {"yes", "flag", ""},
    };
    for (const Case& c : cases) {
        // JSONString adds the quotes and the escapes, so the value is put in without quotes of its
        // own. The DataType is pasted between quotes as it is, which works because these words
        // hold nothing that JSON would have to escape.
        const std::string document = withConditions(R"({"Attribute":"a","Value":)" + aqlgen::aql::JSONString(c.value) +
                                                    R"(,"DataType":")" + c.dataType + "\"}");
        const auto failed = aqlgen::aql::GenerateAQL(document);
        // This row is the exception in the table: 20240131 is a valid JSON number and so converts
        // under "date", where values are written bare. There is no error to look at, and the loop
        // goes on before error() is taken.
        if (c.value == "20240131") {
            EXPECT_TRUE(failed) << c.value;
            continue;
        }
        ASSERT_FALSE(failed) << c.value;
        EXPECT_EQ(failed.error().code, ErrorCode::InvalidValue) << c.value;
        EXPECT_EQ(failed.error().hint, c.hint) << c.value << " under " << c.dataType;
        // The message is the error's as it was; the hint apart.
        EXPECT_EQ(failed.error().message.find("did you mean"), std::string::npos) << failed.error().message;
        // Every hinted number is one the DataType takes.
        if (c.hint.starts_with("did you mean \"")) {
            // Cuts the value out of the hint: 14 characters of did you mean " come before it and
            // two, the quote and the question mark, after it. For "1.5" the hint has 19
            // characters, and 19 - 16 leaves the three of 1.5.
            const std::string fixed = c.hint.substr(14, c.hint.size() - 16);
            // The corrected value is converted under the same DataType, so a hint that would lead
            // straight to the next refusal fails the test. "-7.5" from full-width digits and
            // "true" from "yes" both go through here.
            EXPECT_TRUE(aqlgen::aql::GenerateAQL(
                withConditions(R"({"Attribute":"a","Value":")" + fixed + R"(","DataType":")" + c.dataType + "\"}")))
                << fixed;
        }
        // The package's and the module's calls give the same error.
        const aqlgen::aql::Conversion converted = aqlgen::aql::Convert(document, {});
        // The conversion's output holds either the result or the error, so the failure has to be
        // established before error() is taken on the next line.
        ASSERT_FALSE(converted.output);
        EXPECT_EQ(converted.output.error().hint, c.hint);
    }
}

}  // namespace
