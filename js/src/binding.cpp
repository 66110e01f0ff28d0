// SPDX-License-Identifier: Apache-2.0
// The WebAssembly side of the JavaScript package: the public functions of the
// library behind a C interface. JavaScript writes the document's UTF-8 bytes
// into the module's memory, calls one function, and reads the answer it left
// in `answer` (text) and `pieces` (where the pieces of a list end); the next
// call replaces them. This is the one file that names the library's API.
//
// Each function returns one of the Status values. On an error the text is a
// JSON object {"code","message","offset","index","line","column","path","hint"}:
// offset counts bytes of the UTF-8 text, index the UTF-16 code units of a
// JavaScript string before it (api.mjs gives a Uint8Array's its offset).
// Lists come packed: the pieces of the text one after another, and `pieces`
// holds where each ends counted in UTF-16 code units, so that JavaScript
// decodes the text once and cuts it with slice(). Counting those units needs
// well-formed UTF-8; the library's texts always are (ill-formed input decodes
// to U+FFFD), and should one not be, the answer is the library's own JSON
// form instead (Status::Json), which JavaScript parses.
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "aqlgen/aql.hpp"
#include "aqlgen/convert.hpp"
#include "aqlgen/locate.hpp"
#include "aqlgen/queries.hpp"
#include "aqlgen/result.hpp"
#include "aqlgen/version.hpp"

namespace {

namespace lib = aqlgen::aql;

enum Status : int {
    Ok = 0,     // the answer is the text, or the packed list
    Error = 1,  // the answer is the error's JSON object
    Json = 2,   // the answer is the library's JSON form of the list
};

std::string answer;
std::vector<std::uint32_t> pieces;

// When memory runs out (the module's memory has grown as far as it can),
// operator new calls this, which leaves the module by a JavaScript exception:
// the module's own C++ code catches no exceptions. Whatever the call had
// built is never released, so JavaScript starts a new instance after it.
EM_JS(void, aqlgen_out_of_memory, (), { throw new RangeError("aqlgen: out of memory"); });

[[maybe_unused]] const bool kNewHandlerSet = (std::set_new_handler(aqlgen_out_of_memory), true);

std::string_view documentAt(const char* data, std::size_t size) {
    return {data, size};
}

// The UTF-16 length of well-formed UTF-8, or false when the bytes are not.
bool utf16Length(std::string_view text, std::uint32_t& units) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* const end = p + text.size();
    std::uint32_t count = 0;
    while (p != end) {
        // Eight ASCII bytes at a time, the common case.
        if (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            if ((word & 0x8080808080808080U) == 0) {
                p += 8;
                count += 8;
                continue;
            }
        }
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
            ++count;
            continue;
        }
        // The library's own rule for a well-formed sequence.
        const std::size_t length = aqlgen::aql::WellFormedLength(p, end);
        if (length == 0) {
            return false;
        }
        p += length;
        count += length == 4 ? 2 : 1;
    }
    units += count;
    return true;
}

// Ends a piece of a packed list, the text from start on; false when it is
// not well-formed UTF-8.
bool endPiece(std::size_t start, std::uint32_t& units) {
    if (!utf16Length(std::string_view(answer).substr(start), units)) {
        return false;
    }
    pieces.push_back(units);
    return true;
}

// Appends a piece of a packed list; false when it is not well-formed UTF-8.
bool appendPiece(std::string_view piece, std::uint32_t& units) {
    const std::size_t start = answer.size();
    answer.append(piece);
    return endPiece(start, units);
}

// UTF-16 code units of the characters before each offset, in one pass for
// offsets in ascending order (as warnings come): a well-formed four-byte
// sequence is two units, any other character one, each byte of no
// well-formed sequence one. The document a string gave is well-formed (its
// encoder writes a lone surrogate as U+FFFD, one unit as the surrogate is),
// so the count is the string's own index of the offset.
std::vector<std::size_t> utf16Indices(std::string_view document, const std::vector<std::size_t>& offsets) {
    std::vector<std::size_t> order(offsets.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    if (!std::is_sorted(offsets.begin(), offsets.end())) {
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return offsets[a] < offsets[b]; });
    }
    const auto* const begin = reinterpret_cast<const unsigned char*>(document.data());
    const unsigned char* const end = begin + document.size();
    const unsigned char* p = begin;
    std::size_t units = 0;
    std::vector<std::size_t> indices(offsets.size());
    for (const std::size_t i : order) {
        const unsigned char* const target = begin + std::min(offsets[i], document.size());
        while (p < target) {
            const std::size_t length = *p < 0x80 ? 1 : lib::WellFormedLength(p, end);
            p += length == 0 ? 1 : length;
            units += length == 4 ? 2 : 1;
        }
        indices[i] = units;
    }
    return indices;
}

void appendNumberMember(std::string_view name, std::size_t value) {
    answer.append(",\"").append(name).append("\":").append(std::to_string(value));
}

int fail(std::string_view document, const lib::Error& error) {
    const lib::Position at = lib::Locate(document, error.offset);
    const std::string& path = error.path;
    answer.assign("{\"code\":").append(lib::JSONString(lib::Name(error.code)));
    answer.append(",\"message\":").append(lib::JSONString(error.message));
    appendNumberMember("offset", error.offset);
    appendNumberMember("index", utf16Indices(document, {error.offset}).front());
    appendNumberMember("line", at.line);
    appendNumberMember("column", at.column);
    answer.append(",\"path\":").append(lib::JSONString(path));
    answer.append(",\"hint\":").append(lib::JSONString(error.hint)).push_back('}');
    return Error;
}

void clear() {
    answer.clear();
    pieces.clear();
}

// A bind variable's value in packed form: the tag, and for strings and
// numbers the piece that spells it.
enum ValueTag : std::uint32_t { String = 0, Number = 1, True = 2, False = 3, Null = 4 };

int packBound(const lib::BoundQueries& queries) {
    std::uint32_t units = 0;
    pieces.push_back(static_cast<std::uint32_t>(queries.size()));
    for (const lib::BoundQueryView& query : queries) {
        if (!appendPiece(query.query, units)) {
            return Json;
        }
        pieces.push_back(static_cast<std::uint32_t>(query.bindVars.size()));
        for (const lib::BindVariableView& variable : query.bindVars) {
            if (!appendPiece(variable.name, units)) {
                return Json;
            }
            const std::string_view value = variable.value;
            switch (value.empty() ? '?' : value.front()) {
                case '"': {
                    pieces.push_back(String);
                    const std::size_t start = answer.size();
                    lib::AppendJSONStringText(answer, value);
                    if (!endPiece(start, units)) {
                        return Json;
                    }
                    break;
                }
                case 't':
                    pieces.push_back(True);
                    break;
                case 'f':
                    pieces.push_back(False);
                    break;
                case 'n':
                    pieces.push_back(Null);
                    break;
                case '-':
                case '0':
                case '1':
                case '2':
                case '3':
                case '4':
                case '5':
                case '6':
                case '7':
                case '8':
                case '9':
                    pieces.push_back(Number);
                    if (!appendPiece(value, units)) {
                        return Json;
                    }
                    break;
                default:  // no value the library writes; its JSON form says what it is
                    return Json;
            }
        }
    }
    return Ok;
}

// pieces: the count, then where each query ends; else the JSON form.
int packQueries(const std::vector<std::string>& queries) {
    std::uint32_t units = 0;
    pieces.push_back(static_cast<std::uint32_t>(queries.size()));
    for (const std::string& query : queries) {
        if (!appendPiece(query, units)) {
            clear();
            answer = lib::QueriesJSON(queries);
            return Json;
        }
    }
    return Ok;
}

// packBound, else the JSON form.
int packBoundOrJson(const lib::BoundQueries& queries) {
    if (packBound(queries) != Ok) {
        clear();
        answer = lib::BoundQueriesJSON(queries);
        return Json;
    }
    return Ok;
}

// The warnings as a JSON array into out (aqlgen_document_warnings says what
// each holds).
void writeWarnings(std::string_view document, const std::vector<lib::Warning>& warnings, std::string& out) {
    std::vector<std::size_t> offsets;
    offsets.reserve(warnings.size());
    for (const lib::Warning& warning : warnings) {
        offsets.push_back(warning.offset);
    }
    const std::vector<lib::Position> places = lib::LocateAll(document, offsets);
    const std::vector<std::size_t> indices = utf16Indices(document, offsets);
    out.push_back('[');
    for (std::size_t i = 0; i < warnings.size(); ++i) {
        out.append(i == 0 ? "{\"code\":" : ",{\"code\":").append(lib::JSONString(lib::Name(warnings[i].code)));
        out.append(warnings[i].severity == lib::WarningSeverity::Note ? ",\"severity\":\"note\""
                                                                      : ",\"severity\":\"warning\"");
        out.append(",\"message\":").append(lib::JSONString(warnings[i].message));
        if (!warnings[i].hint.empty()) {
            out.append(",\"hint\":").append(lib::JSONString(warnings[i].hint));
        }
        for (const auto& [name, value] : {std::pair<std::string_view, std::size_t>{"offset", warnings[i].offset},
                                          {"index", indices[i]},
                                          {"line", places[i].line},
                                          {"column", places[i].column}}) {
            out.append(",\"").append(name).append("\":").append(std::to_string(value));
        }
        out.push_back('}');
    }
    out.push_back(']');
}

// The warnings of the last aqlgen_convert.
std::string warningsAnswer;

}  // namespace

extern "C" {

// The memory JavaScript writes documents into.
EMSCRIPTEN_KEEPALIVE char* aqlgen_allocate(std::size_t size) {
    return new char[size == 0 ? 1 : size];
}
EMSCRIPTEN_KEEPALIVE void aqlgen_release(char* data) {
    delete[] data;
}

EMSCRIPTEN_KEEPALIVE const char* aqlgen_answer_data() {
    return answer.data();
}
EMSCRIPTEN_KEEPALIVE std::size_t aqlgen_answer_size() {
    return answer.size();
}
EMSCRIPTEN_KEEPALIVE const std::uint32_t* aqlgen_pieces_data() {
    return pieces.data();
}
EMSCRIPTEN_KEEPALIVE std::size_t aqlgen_pieces_size() {
    return pieces.size();
}

// Gives back the memory of a large answer, which would otherwise stay held.
EMSCRIPTEN_KEEPALIVE void aqlgen_forget() {
    std::string().swap(answer);
    std::vector<std::uint32_t>().swap(pieces);
}

EMSCRIPTEN_KEEPALIVE const char* aqlgen_version() {
    return AQLGEN_VERSION_STRING;
}

// The text in the answer.
EMSCRIPTEN_KEEPALIVE int aqlgen_generate_aql(const char* data, std::size_t size) {
    clear();
    const std::string_view document = documentAt(data, size);
    lib::Result<std::string> query = lib::GenerateAQL(document);
    if (!query) {
        return fail(document, query.error());
    }
    answer = std::move(*query);
    return Ok;
}

// pieces: the count, then where each query ends. relations: the relations'
// queries too (QueryOptions::relations).
EMSCRIPTEN_KEEPALIVE int aqlgen_generate_queries(const char* data, std::size_t size, int relations) {
    clear();
    const std::string_view document = documentAt(data, size);
    const lib::Result<std::vector<std::string>> queries =
        lib::GenerateQueries(document, lib::QueryOptions{.relations = relations != 0});
    if (!queries) {
        return fail(document, queries.error());
    }
    return packQueries(*queries);
}

// pieces: the count of queries; for each, where its text ends, the count of
// its variables, and for each variable where its name ends, its ValueTag and,
// for a string or a number, where its spelling ends. relations: as above.
EMSCRIPTEN_KEEPALIVE int aqlgen_generate_bound_queries(const char* data, std::size_t size, int relations) {
    clear();
    const std::string_view document = documentAt(data, size);
    const lib::Result<lib::BoundQueries> queries =
        lib::GenerateBoundQueries(document, lib::QueryOptions{.relations = relations != 0});
    if (!queries) {
        return fail(document, queries.error());
    }
    return packBoundOrJson(*queries);
}

// A JSON array of {"code","severity","message","offset","index","line",
// "column"} and "hint" where there is one (after "message"), in document order; boundValues: those of the
// bound form too; relations: of the output with the relations' queries. For a
// document that fails, the library's own choice of the warnings that go with
// its error.
EMSCRIPTEN_KEEPALIVE int aqlgen_document_warnings(const char* data, std::size_t size, int boundValues, int relations) {
    clear();
    const std::string_view document = documentAt(data, size);
    lib::WarningOptions options;
    options.boundValues = boundValues != 0;
    options.relations = relations != 0;
    writeWarnings(document, lib::DocumentWarnings(document, options), answer);
    return Ok;
}

// One read for the output and its warnings (the library's Convert): the
// output in the answer as the call of its form leaves it (form 0: the text,
// 1: the queries, 2: the bound queries; relations: theirs too), or the
// error; the warnings, as aqlgen_document_warnings writes them, in the
// warnings' answer.
EMSCRIPTEN_KEEPALIVE int aqlgen_convert(const char* data, std::size_t size, int form, int relations) {
    clear();
    warningsAnswer.clear();
    const std::string_view document = documentAt(data, size);
    const lib::OutputForm forms[] = {lib::OutputForm::Text, lib::OutputForm::Queries, lib::OutputForm::BoundQueries};
    lib::Conversion done =
        lib::Convert(document, {.form = forms[form >= 0 && form <= 2 ? form : 0], .relations = relations != 0});
    writeWarnings(document, done.warnings, warningsAnswer);
    if (!done.output) {
        return fail(document, done.output.error());
    }
    lib::ConvertedOutput& output = *done.output;
    if (output.query) {
        answer = output.query->text();
        return Ok;
    }
    return form == 2 ? packBoundOrJson(output.boundQueries) : packQueries(output.queries);
}
EMSCRIPTEN_KEEPALIVE const char* aqlgen_warnings_data() {
    return warningsAnswer.data();
}
EMSCRIPTEN_KEEPALIVE std::size_t aqlgen_warnings_size() {
    return warningsAnswer.size();
}

// pieces: the line and the column of the offset.
EMSCRIPTEN_KEEPALIVE int aqlgen_locate(const char* data, std::size_t size, std::size_t offset) {
    clear();
    const lib::Position at = lib::Locate(documentAt(data, size), offset);
    pieces.push_back(static_cast<std::uint32_t>(at.line));
    pieces.push_back(static_cast<std::uint32_t>(at.column));
    return Ok;
}

}  // extern "C"
