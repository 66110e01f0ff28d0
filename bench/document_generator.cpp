// SPDX-License-Identifier: Apache-2.0
#include "document_generator.hpp"

#include <array>
#include <cstdint>

namespace aqlgen::bench {

namespace {

// A small fixed-seed generator, so documents do not depend on the library.
class Random {
public:
    // A linear congruential step modulo 2^64. The low bits of such a generator repeat quickly, so
    // the top 31 are returned, giving 0 to 2^31 - 1. Changing a constant changes every document
    // drawn from it.
    std::uint32_t next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    // n must not be zero.
    std::size_t below(std::size_t n) { return next() % n; }

private:
    // Every new Random starts here, which is why repeated calls with the same arguments produce
    // the same bytes.
    std::uint64_t state_ = 0x2545F4914F6CDD1DULL;
};

constexpr std::array<std::string_view, 6> kCollections = {"Person", "City", "Company", "Order", "Product", "Review"};
constexpr std::array<std::string_view, 8> kAttributes = {"name",      "age",   "address.city", "_key",
                                                         "createdAt", "price", "rating",       "tags"};
constexpr std::array<std::string_view, 4> kTextMatches = {"contains", "startswith", "endswith", ""};
constexpr std::array<std::string_view, 5> kNumberMatches = {"GT", "LT", "GET", "LET", ""};

// The sequence of draws is part of the output: attribute, kind, value, match type. Adding or
// reordering a draw alters everything after it.
void appendConstraint(std::string& out, Random& random) {
    out += R"({"Attribute": ")";
    out += kAttributes[random.below(kAttributes.size())];
    if (random.below(2) == 0) {
        out += R"(", "Value": "value )";
        out += std::to_string(random.next() % 100000);
        out += R"(", "DataType": "text", "MatchType": ")";
        out += kTextMatches[random.below(kTextMatches.size())];
    } else {
        out += R"(", "Value": ")";
        // The cast comes before the subtraction so that the result can be negative instead of
        // wrapping as unsigned. The range is -1000000 to 999999; a draw of 5 gives -999995. The
        // number is written in quotes, with DataType telling the kind.
        out += std::to_string(static_cast<int>(random.next() % 2000000) - 1000000);
        out += R"(", "DataType": "number", "MatchType": ")";
        out += kNumberMatches[random.below(kNumberMatches.size())];
    }
    out += R"("})";
}

void appendEntity(std::string& out, Random& random) {
    out += R"({"Type": ")";
    out += kCollections[random.below(kCollections.size())];
    out += R"(", "Constraints": [)";
    const std::size_t count = 3 + random.below(3);
    for (std::size_t i = 0; i < count; ++i) {
        out += (i == 0) ? "\n      " : ",\n      ";
        appendConstraint(out, random);
    }
    out += "]}";
}

// Documents list their entities first and the return list after them, so
// that entities can be added until the document reaches its size.
constexpr std::string_view kHead = R"({"Entities": [)";

// Closes the entity array left open by the caller, then lists every index from 0 to count - 1, so
// count must equal the number of entities written. A count of 3 gives [0, 1, 2].
void appendReturnList(std::string& out, std::size_t count) {
    out += R"(], "Return": {"Entities": [)";
    for (std::size_t i = 0; i < count; ++i) {
        if (i != 0) {
            out += ", ";
        }
        out += std::to_string(i);
    }
    out += "]}}\n";
}

// The bytes that the return list will add for entity index i.
std::size_t returnEntryBytes(std::size_t i) {
    // The digits plus two bytes for the separator: index 12 takes 4.
    return std::to_string(i).size() + 2;
}

// The callback must append exactly one complete JSON object per call, because the commas and the
// indexes in the return list are derived from the number of calls.
template <class AppendEntity>
std::string entitiesUpTo(std::size_t targetBytes, AppendEntity appendEntity) {
    std::string out(kHead);
    // An eighth of slack leaves room for the last entity to run past the target without copying
    // the whole string.
    out.reserve(targetBytes + targetBytes / 8);
    std::size_t count = 0;
    std::size_t returnBytes = 40;
    // The second test forces one entity even when the target is tiny or zero.
    while (out.size() + returnBytes < targetBytes || count == 0) {
        out += (count == 0) ? "\n  " : ",\n  ";
        appendEntity(out, count);
        returnBytes += returnEntryBytes(count);
        ++count;
    }
    appendReturnList(out, count);
    return out;
}

std::string manyEntities(std::size_t targetBytes) {
    Random random;
    // The generator is captured by reference so that its state moves on from entity to entity; a
    // fresh one each time would repeat the same entity.
    return entitiesUpTo(targetBytes, [&](std::string& out, std::size_t) { appendEntity(out, random); });
}

// Mostly plain words, with escapes and two- to four-byte characters mixed in.
void appendLongValue(std::string& out, Random& random, std::size_t bytes) {
    // The pieces are JSON source text: a doubled backslash here is one backslash in the document,
    // beginning a JSON escape. Pieces are appended whole, so no escape or multi-byte character is
    // cut. The literal before "100 " is split because a hex escape would otherwise swallow the
    // digits that follow it.
    constexpr std::array<std::string_view, 12> kPieces = {"lorem ipsum dolor sit amet ",
                                                          "consectetur adipiscing elit ",
                                                          "sed do eiusmod tempor ",
                                                          "\\\"quoted\\\" ",
                                                          "back\\\\slash ",
                                                          "tab\\tand\\nnewline ",
                                                          "caf\xC3\xA9 ",
                                                          "na\xC3\xAFve ",
                                                          "\xE2\x82\xAC"
                                                          "100 ",
                                                          "\xF0\x9F\x98\x80 ",
                                                          "\\u00e9\\u20ac ",
                                                          "\\ud83d\\ude00 "};
    const std::size_t start = out.size();
    while (out.size() - start < bytes) {
        // Plain text dominates real values.
        const std::size_t pick = random.below(100);
        // Picks 0 to 69 choose among the three plain pieces, 70 to 99 among the nine others at 3
        // to 11. For example 71 gives 3 + 71 % 9 = 11, the last entry. Resizing the table means
        // changing these numbers.
        out += kPieces[pick < 70 ? pick % 3 : 3 + pick % 9];
    }
}

std::string longStrings(std::size_t targetBytes) {
    constexpr std::size_t kEntities = 4;
    constexpr std::size_t kValuesPerEntity = 4;
    // Rounded up so that the 16 values together exceed the target: for 1048576 bytes each gets at
    // least 65537.
    const std::size_t valueBytes = targetBytes / (kEntities * kValuesPerEntity) + 1;
    Random random;
    std::string out(kHead);
    out.reserve(targetBytes + targetBytes / 8);
    for (std::size_t e = 0; e < kEntities; ++e) {
        out += (e == 0) ? "\n  " : ",\n  ";
        out += R"({"Type": "Document", "Constraints": [)";
        for (std::size_t v = 0; v < kValuesPerEntity; ++v) {
            out += (v == 0) ? "" : ", ";
            out += R"({"Attribute": "body", "DataType": "text", "MatchType": "contains", "Value": ")";
            appendLongValue(out, random, valueBytes);
            out += R"("})";
        }
        out += "]}";
    }
    appendReturnList(out, kEntities);
    return out;
}

// A nested value of about 200 bytes, 12 levels deep, that no field wants.
void appendNoise(std::string& out, Random& random) {
    // Must be even: level 11 then opens an array, which can hold the several leaf values written
    // below, where an object would accept one value after its key.
    const std::size_t depth = 12;
    for (std::size_t level = 0; level < depth; ++level) {
        out += (level % 2 == 0) ? R"({"k": )" : "[";
    }
    out += R"("leaf \"text\" )";
    out += std::to_string(random.next());
    out += R"(", 1.5e3, true, null)";
    // Closes from the innermost level outwards. Decrementing inside the condition visits 11 down
    // to 0 without an unsigned index wrapping.
    for (std::size_t level = depth; level-- > 0;) {
        out += (level % 2 == 0) ? "}" : ", -7]";
    }
}

// Each entity holds about 2.4 KB of values that no field wants next to one
// real constraint.
std::string skippedNoise(std::size_t targetBytes) {
    Random random;
    return entitiesUpTo(targetBytes, [&](std::string& out, std::size_t) {
        out += R"({"Type": "Node", "Unused": [)";
        for (std::size_t n = 0; n < 10; ++n) {
            out += (n == 0) ? "" : ", ";
            appendNoise(out, random);
        }
        out += R"(], "Constraints": [)";
        appendConstraint(out, random);
        out += R"(], "Comment": )";
        // Noise stands both before and after the constraints, so a reader has to skip it on either
        // side of what it wants.
        appendNoise(out, random);
        out += "}";
    });
}

// One condition as a client writes it: attribute, value, data type, match type.
struct ServerCondition {
    std::string_view attribute;
    // Copied between quotes without escaping, so an entry must already be valid JSON string
    // content, as the escaped title is.
    std::string_view value;
    std::string_view dataType;
    std::string_view matchType;
};

constexpr std::array<ServerCondition, 12> kServerConditions = {{
    {"name", "Bo", "text", "startswith"},
    {"age", "30", "number", "GT"},
    {"active", "true", "bool", "NEQ"},
    {"address.city", "Z\xC3\xBCrich", "text", ""},
    {"email", "@example.com", "text", "endswith"},
    {"price", "19.99", "number", "LET"},
    {"status", "shipped", "text", ""},
    {"rating", "4.5", "number", "GET"},
    {"tags", "garden", "text", "contains"},
    {"createdAt", "2024-05", "text", "startswith"},
    {"title", R"(Caf\u00e9 \"Central\")", "text", "contains"},
    {"stock", "0", "number", "LT"},
}};

constexpr std::array<std::string_view, 6> kServerCollections = {"Person", "Company", "City",
                                                                "Order",  "Product", "Review"};

}  // namespace

// Uses no random numbers; everything follows from the two counts. The return list can come first
// here because the number of entities is known from the start.
std::string makeServerDocument(std::size_t entities, std::size_t conditions) {
    std::string out = "{\n  \"Return\": {\n    \"Entities\": [";
    for (std::size_t e = 0; e < entities; ++e) {
        out += (e == 0) ? "" : ", ";
        out += std::to_string(e);
    }
    out += "],\n    \"Relations\": [0]\n  },\n  \"Entities\": [";
    // Runs on across entities instead of restarting, so neighbours get different conditions: in a
    // 3x4 document the second entity starts at entry 4, "email", and all twelve are used once.
    std::size_t next = 0;
    for (std::size_t e = 0; e < entities; ++e) {
        out += (e == 0) ? "\n    {\n      \"Type\": \"" : ",\n    {\n      \"Type\": \"";
        out += kServerCollections[e % kServerCollections.size()];
        out += "\",\n      \"Constraints\": [";
        for (std::size_t c = 0; c < conditions; ++c) {
            const ServerCondition& condition = kServerConditions[next++ % kServerConditions.size()];
            out += (c == 0) ? "\n        " : ",\n        ";
            out += R"({"Attribute": ")";
            out += condition.attribute;
            out += R"(", "Value": ")";
            out += condition.value;
            out += R"(", "DataType": ")";
            out += condition.dataType;
            out += R"(", "MatchType": ")";
            out += condition.matchType;
            out += R"("})";
        }
        out += "\n      ]\n    }";
    }
    out += "\n  ],\n  \"Relations\": [\n    {\"Type\": \"livesIn\", \"EntityFrom\": 0, \"EntityTo\": ";
    // Points at entity 1 if there is one; a single entity is related to itself, which keeps the
    // index in range.
    out += std::to_string(entities > 1 ? 1 : 0);
    out += ", \"Depth\": {\"Min\": 1, \"Max\": 2}}\n  ]\n}\n";
    return out;
}

// The names become part of benchmark names and of file names.
std::string_view shapeName(Shape shape) {
    switch (shape) {
        case Shape::ManyEntities:
            return "many_entities";
        case Shape::LongStrings:
            return "long_strings";
        case Shape::SkippedNoise:
            return "skipped_noise";
    }
    // Reached just for a value outside the enumerators. With no default case, compilers can warn
    // when a new shape is left out of the switch.
    return "?";
}

std::string makeDocument(Shape shape, std::size_t targetBytes) {
    switch (shape) {
        case Shape::ManyEntities:
            return manyEntities(targetBytes);
        case Shape::LongStrings:
            return longStrings(targetBytes);
        case Shape::SkippedNoise:
            return skippedNoise(targetBytes);
    }
    return {};
}

}  // namespace aqlgen::bench
