// SPDX-License-Identifier: Apache-2.0
// Any bytes in: the conversion gives either a query text in the written forms
// or exactly one error line, the same every time, and the same as the
// reference conversion through the decoded records (the decoding call, then the generation).
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "aql/text_writer.hpp"
#include "aql/written_forms.hpp"
#include "aqlgen/aql.hpp"
#include "aqlgen/convert.hpp"
#include "aqlgen/queries.hpp"
#include "json/byte_classes.hpp"
#include "query_checker.hpp"
#include "reference/decode.hpp"
#include "reference/generate.hpp"

namespace {

[[noreturn]] void finding(const char* what, const std::string& detail) {
    std::fprintf(stderr, "finding: %s\n%s\n", what, detail.c_str());
    std::abort();
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

void checkErrorLine(const std::string& message) {
    if (message.empty() || message.find('\n') != std::string::npos) {
        finding("error message empty or spanning lines", message);
    }
    const bool known = message == "unexpected end of JSON input" || startsWith(message, "invalid character '") ||
                       startsWith(message, "type mismatch at ") || startsWith(message, "invalid value \"") ||
                       startsWith(message, "entity index ");
    if (!known) {
        finding("unknown error message", message);
    }
}

// The error with its code, its offset where both sides know it (the
// decoding knows every place, the generation from owned records none) and a
// type mismatch's path with its list positions.
std::string describe(const aqlgen::aql::Error& error, bool generationPlaced = false) {
    const bool placed = generationPlaced || aqlgen::aql::StageOf(error.code) != aqlgen::aql::ErrorStage::Generation;
    return "error " + std::to_string(static_cast<int>(error.code)) +
           (placed ? " @" + std::to_string(error.offset) : "") + ": " + error.message +
           (error.path.empty() ? "" : " at " + error.path);
}

// The text or the error through records that own their texts.
std::string throughRecords(std::string_view document) {
    auto records = aqlgen::reference::convertJSONToStruct(document);
    if (!records) {
        return describe(records.error());
    }
    auto query = aqlgen::reference::createAllNodesQuery(records.value().Return.Entities, records.value().Entities);
    return query ? "text:" + query.value() : describe(query.error());
}

// The code names the kind the message shows, and the offset lies in the
// document (at its end only for an early end).
void checkCodeAndOffset(const aqlgen::aql::Error& error, std::size_t size) {
    using aqlgen::aql::ErrorCode;
    const std::string& m = error.message;
    bool agrees = false;
    switch (error.code) {
        case ErrorCode::UnexpectedEnd:
            agrees = m == "unexpected end of JSON input" && error.offset == size;
            break;
        case ErrorCode::InvalidCharacter:
            agrees = startsWith(m, "invalid character '") && !m.ends_with("exceeded max depth");
            break;
        case ErrorCode::DepthExceeded:
            agrees = startsWith(m, "invalid character '") && m.ends_with("exceeded max depth");
            break;
        case ErrorCode::TypeMismatch:
            agrees = startsWith(m, "type mismatch at ");
            break;
        case ErrorCode::InvalidValue:
            agrees = startsWith(m, "invalid value \"");
            break;
        case ErrorCode::IndexOutOfRange:
            agrees = startsWith(m, "entity index ");
            break;
        case ErrorCode::RelationIndexOutOfRange:  // only where relations are asked for
        case ErrorCode::RelationEntityOutOfRange:
        case ErrorCode::EmptyEdgeCollection:
        case ErrorCode::NegativeDepth:
        case ErrorCode::DepthMinAboveMax:
        case ErrorCode::InvalidDirection:
            agrees = false;
            break;
    }
    if (!agrees || (error.code != ErrorCode::UnexpectedEnd && error.offset >= size)) {
        finding("code or offset does not fit the message", m + " @" + std::to_string(error.offset));
    }
    // A mismatch's path names the message's fields, with list positions.
    std::string fields;
    for (std::size_t i = 0; i < error.path.size(); ++i) {
        if (error.path[i] == '[') {
            i = error.path.find(']', i);
        } else {
            fields.push_back(error.path[i]);
        }
    }
    constexpr std::string_view kLead = "type mismatch at ";
    const std::string named = error.code != ErrorCode::TypeMismatch || startsWith(m, "type mismatch at the top level")
                                  ? std::string()
                                  : m.substr(kLead.size(), m.find(" (") - kLead.size());
    if (fields != named) {
        finding("path does not fit the message", m + " at " + error.path);
    }
}

// The text a JSON string of the bound form stands for (only the escapes
// JSONString writes occur).
std::string fromJsonString(std::string_view json) {
    std::string text;
    for (std::size_t i = 1; i + 1 < json.size(); ++i) {
        if (json[i] != '\\') {
            text.push_back(json[i]);
            continue;
        }
        const char c = json[++i];
        switch (c) {
            case 'b':
                text.push_back('\b');
                break;
            case 'f':
                text.push_back('\f');
                break;
            case 'n':
                text.push_back('\n');
                break;
            case 'r':
                text.push_back('\r');
                break;
            case 't':
                text.push_back('\t');
                break;
            case 'u':
                text.push_back(static_cast<char>(std::stoi(std::string(json.substr(i + 1, 4)), nullptr, 16)));
                i += 4;
                break;
            default:
                text.push_back(c);
                break;
        }
    }
    return text;
}

// The bound query with every parameter put back in its written form: names
// as names, string values as string literals, bare values as they stand.
std::string substitute(const aqlgen::aql::BoundQueryView& bound) {
    std::string out;
    aqlgen::aql::TextWriter writer(out);
    const std::string_view query = bound.query;
    for (std::size_t i = 0; i < query.size(); ++i) {
        if (query[i] != '@') {
            writer.push_back(query[i]);
            continue;
        }
        std::size_t end = i + 1;
        while (end < query.size() && (query[end] == '@' || std::isalnum(static_cast<unsigned char>(query[end])))) {
            ++end;
        }
        const std::string name(query.substr(i + 1, end - i - 1));
        const aqlgen::aql::BindVariableView* variable = nullptr;
        for (const auto& v : bound.bindVars) {
            if (v.name == name) {
                variable = &v;
            }
        }
        if (variable == nullptr) {
            finding("a bind parameter without a value", name);
        }
        if (name[0] == '@' || name[0] == 'a') {
            aqlgen::aql::appendName(writer, fromJsonString(variable->value));
        } else if (variable->value[0] == '"') {
            writer.push_back('"');
            aqlgen::aql::appendStringContent(writer, fromJsonString(variable->value));
            writer.push_back('"');
        } else {
            writer.append(variable->value);
        }
        i = end - 1;
    }
    writer.finish();
    return out;
}

// One query per entry, joined as the text joins them; each bound query put
// back is its block.
void checkQueriesAndBindings(std::string_view document, const std::string& text) {
    const auto blocks = aqlgen::aql::GenerateQueries(document);
    const auto bound = aqlgen::aql::GenerateBoundQueries(document);
    if (!blocks || !bound || blocks->size() != bound->size()) {
        finding("the per-entry forms fail where the text does not", std::string(document));
    }
    std::string joined;
    for (std::size_t i = 0; i < blocks->size(); ++i) {
        joined.append(" \n").append((*blocks)[i]);
        if (substitute((*bound)[i]) != (*blocks)[i]) {
            finding("a bound query does not give back its block", std::string((*bound)[i].query) + "\n" + (*blocks)[i]);
        }
    }
    if (joined != text) {
        finding("the per-entry blocks do not make the text", text);
    }
}

// With the relations' queries: the entities' queries first, as without
// them, and the same document failing the same way; a relation's own
// failure with a code of its own and a place in the document; the text and
// the bound form agreeing, each bound query put back its text.
void checkRelations(std::string_view document, const aqlgen::aql::Result<std::string>& text) {
    using aqlgen::aql::ErrorCode;
    const aqlgen::aql::QueryOptions relations{.relations = true};
    const auto queries = aqlgen::aql::GenerateQueries(document, relations);
    const auto bound = aqlgen::aql::GenerateBoundQueries(document, relations);
    if (queries.has_value() != bound.has_value()) {
        finding("the relations' text and bound forms disagree", std::string(document));
    }
    if (!text.has_value()) {
        if (queries.has_value() || describe(queries.error(), true) != describe(text.error(), true)) {
            finding("with relations a failing document fails otherwise", std::string(document));
        }
        return;
    }
    if (!queries.has_value()) {
        const aqlgen::aql::Error& error = queries.error();
        const bool own = error.code == ErrorCode::InvalidValue || error.code >= ErrorCode::RelationIndexOutOfRange;
        if (!own || error.offset >= document.size() || describe(error, true) != describe(bound.error(), true)) {
            finding("a relation's error without its own code or place", error.message);
        }
        return;
    }
    const auto plain = aqlgen::aql::GenerateQueries(document);
    if (!plain || queries->size() < plain->size() || queries->size() != bound->size() ||
        !std::equal(plain->begin(), plain->end(), queries->begin())) {
        finding("with relations the entities' queries change", std::string(document));
    }
    for (std::size_t i = plain->size(); i < queries->size(); ++i) {
        if (substitute((*bound)[i]) != (*queries)[i] || !aqlgen::fuzz::isValidUtf8((*queries)[i])) {
            finding("a relation's bound query does not give back its text", (*queries)[i]);
        }
        if (const std::string problem = aqlgen::fuzz::checkRelationQuery((*queries)[i]); !problem.empty()) {
            finding(problem.c_str(), (*queries)[i]);
        }
    }
}

// The text as a one-line message shows it: control bytes as JSON escapes.
std::string onOneLine(const std::string& text) {
    std::string shown;
    for (const char c : text) {
        const std::string escaped = aqlgen::aql::JSONString(std::string_view(&c, 1));
        shown.append(static_cast<unsigned char>(c) < 0x20 ? escaped.substr(1, escaped.size() - 2) : std::string(1, c));
    }
    return shown;
}

// Warnings lie in the document, in document order, one line each; with
// bound values too. A written form a warning states (at the end of its
// message) stands in the text written, and only when one is; not judged of
// a document whose own texts could hold the words of the claim (quoted in a
// message, they would read as one).
void checkWarnings(std::string_view document, const aqlgen::aql::Result<std::string>& text) {
    const bool claimsReadable =
        document.find("written as") == std::string_view::npos && document.find("\\u") == std::string_view::npos;
    const std::string written = text.has_value() ? onOneLine(text.value()) : std::string();
    for (const bool boundValues : {false, true}) {
        std::size_t last = 0;
        for (const aqlgen::aql::Warning& warning : aqlgen::aql::DocumentWarnings(document, {boundValues})) {
            if (warning.offset >= document.size() || warning.offset < last || warning.message.empty() ||
                warning.message.find('\n') != std::string::npos) {
                finding("a warning out of place or spanning lines", warning.message);
            }
            last = warning.offset;
            const std::size_t claim = warning.message.rfind("it is written as ");
            if (claimsReadable && claim != std::string::npos &&
                (!text.has_value() || written.find(warning.message.substr(claim + 17)) == std::string::npos)) {
                finding("a warning states a written form the text does not hold", warning.message);
            }
        }
    }
}

// Past the size whose text is written at once, a document takes the other
// way: checked first (mostly from the walk's marks), then written.
// Blanks after it change neither its text nor its generation's errors.
void checkLargeDocument(std::string_view document, const aqlgen::aql::Result<std::string>& small) {
    if (!small.has_value() && aqlgen::aql::StageOf(small.error().code) != aqlgen::aql::ErrorStage::Generation) {
        return;
    }
    std::string large(document);
    large.append(std::size_t{65} * 1024, ' ');
    const auto result = aqlgen::aql::GenerateAQL(large);
    const auto outcome = [](const aqlgen::aql::Result<std::string>& r) {
        return r.has_value() ? "text:" + r.value() : describe(r.error(), true);
    };
    if (outcome(result) != outcome(small)) {
        finding("a large document's outcome differs from a small one's", std::string(document));
    }
}

// The one call: Convert gives what the separate calls give, in each form and
// with the relations or without, and DocumentWarnings' warnings for the same
// options, none of them at the error's place telling of the same fault.
void checkConvert(std::string_view document) {
    using aqlgen::aql::OutputForm;
    const auto shown = [](const std::vector<aqlgen::aql::Warning>& warnings) {
        std::string text;
        for (const aqlgen::aql::Warning& warning : warnings) {
            text.append(aqlgen::aql::Name(warning.code)).append(std::to_string(warning.offset)).append(warning.message);
            text.append(warning.hint).push_back('\n');
        }
        return text;
    };
    for (const bool relations : {false, true}) {
        for (const OutputForm form : {OutputForm::Text, OutputForm::Queries, OutputForm::BoundQueries}) {
            aqlgen::aql::Conversion done = aqlgen::aql::Convert(document, {.form = form, .relations = relations});
            const bool bound = form == OutputForm::BoundQueries;
            if (shown(done.warnings) !=
                shown(aqlgen::aql::DocumentWarnings(document, {.boundValues = bound, .relations = relations}))) {
                finding("Convert's warnings differ from DocumentWarnings'", std::string(document));
            }
            struct Kept final : aqlgen::aql::WarningSink {
                std::vector<aqlgen::aql::Warning> warnings;
                void take(const aqlgen::aql::Warning& warning) override { warnings.push_back(warning); }
            } kept;
            const auto handed = aqlgen::aql::Convert(document, {.form = form, .relations = relations}, kept);
            if (shown(kept.warnings) != shown(done.warnings) || handed.has_value() != done.output.has_value()) {
                finding("the warnings handed one at a time differ from Convert's", std::string(document));
            }
            const auto queries = aqlgen::aql::GenerateQueries(document, {.relations = relations});
            if (queries.has_value() != done.output.has_value()) {
                finding("Convert fails where the per-entry call does not, or the other way", std::string(document));
                continue;
            }
            if (!queries.has_value()) {
                if (describe(queries.error(), true) != describe(done.output.error(), true)) {
                    finding("Convert's error differs", std::string(document));
                }
                continue;
            }
            std::string expected;
            std::string got;
            if (form == OutputForm::Text) {
                for (const std::string& block : *queries) {
                    expected.append(" \n").append(block);
                }
                got = done.output->query->text();
            } else if (form == OutputForm::Queries) {
                expected = aqlgen::aql::QueriesJSON(*queries);
                got = aqlgen::aql::QueriesJSON(done.output->queries);
            } else {
                expected = aqlgen::aql::BoundQueriesJSON(
                    aqlgen::aql::GenerateBoundQueries(document, {.relations = relations}).value());
                got = aqlgen::aql::BoundQueriesJSON(done.output->boundQueries);
            }
            if (got != expected) {
                finding("Convert's output differs from the separate calls'", std::string(document));
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view document(reinterpret_cast<const char*>(data), size);
    // The bytes classified many at a time in the first call, one at a time
    // in the second and in the reference conversions it is held to (this build lets the
    // level go down to bytewise); the rest at a level the input chooses.
    namespace simd = aqlgen::json::simd;
    const simd::Level widest = simd::widestLevel();
    simd::setLevel(widest);
    const auto first = aqlgen::aql::GenerateAQL(document);
    simd::setLevel(simd::Level::Scalar);
    const auto second = aqlgen::aql::GenerateAQL(document);
    if (!first.has_value() && !second.has_value() &&
        (first.error().offset != second.error().offset || first.error().code != second.error().code)) {
        finding("error place or code differs between the widths", std::string(document));
    }
    checkWarnings(document, first);
    if (first.has_value() != second.has_value()) {
        finding("outcome differs between runs", std::string(document));
    }
    const std::string direct = first.has_value() ? "text:" + first.value() : describe(first.error());
    if (direct != throughRecords(document)) {
        finding("the converter and the reference through records differ", std::string(document));
    }
    // With every error's place, against records that know where their values came from.
    const auto located = aqlgen::reference::locatedQuery(document);
    if ((first.has_value() ? "text:" + first.value() : describe(first.error(), true)) !=
        (located.has_value() ? "text:" + located.value() : describe(located.error(), true))) {
        finding("the converter and the reference through located records differ", std::string(document));
    }
    simd::setLevel(size % 2 == 0 ? widest : simd::Level::Scalar);
    checkLargeDocument(document, first);
    checkRelations(document, first);
    checkConvert(document);
    if (!first.has_value()) {
        if (first.error().message != second.error().message) {
            finding("error differs between runs", first.error().message + "\n" + second.error().message);
        }
        checkErrorLine(first.error().message);
        checkCodeAndOffset(first.error(), size);
        return 0;
    }
    const std::string& query = first.value();
    if (query != second.value()) {
        finding("query differs between runs", query);
    }
    if (const std::string problem = aqlgen::fuzz::checkQueryText(query); !problem.empty()) {
        finding(problem.c_str(), query);
    }
    if (!aqlgen::fuzz::isValidUtf8(query)) {
        finding("query is not valid UTF-8", query);
    }
    checkQueriesAndBindings(document, query);
    return 0;
}
