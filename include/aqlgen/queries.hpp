// SPDX-License-Identifier: Apache-2.0
// One complete AQL query per entry of the return list, as text or in bound
// form (the query with bind parameters, and their values), for servers and
// for aqlgen-convert. Pure functions: no state, nothing written, any number
// of threads at once. Failures are those of GenerateAQL, with the same
// message, code and offset; std::bad_alloc may propagate, nothing else.
//
//   auto queries = aqlgen::aql::GenerateBoundQueries(document);
//   for (const aqlgen::aql::BoundQueryView& q : *queries) {
//       for (const aqlgen::aql::BindVariableView& v : q.bindVars) {
//           bind(v.name, v.value);   // each value is JSON text
//       }
//       db.query(q.query);
//   }
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "aqlgen/result.hpp"

namespace aqlgen::aql {

// Each entry's node block, exactly as GenerateAQL writes it, without the
// blank and line feed that lead it in there.
Result<std::vector<std::string>> GenerateQueries(std::string_view document);

// A bind parameter: its name without the @ of the query ("@collection" for
// the collection, "a0", "v0", ...), and its value as JSON text: a string, or
// a bare value as the document wrote it (a JSON number, true, false or null).
// Views into the BoundQueries they came from.
struct BindVariableView {
    std::string_view name;
    std::string_view value;
};

// An entry's node block with the collection as @@collection, each part of
// each attribute path as @a0, @a1, ... and each value as @v0, @v1, ...,
// numbered in writing order from 0 in each block. Putting each value back in
// its written form gives GenerateQueries' block byte for byte.
struct BoundQueryView {
    std::string_view query;
    std::span<const BindVariableView> bindVars;  // in the order the query names them
};

// The bound queries of one call, in the order of the return list, held in
// memory the result owns: blocks of 64 KiB (an arena) that each query's
// text, values and views are gathered into as it is written, and one block
// of the queries' views. The views it hands out stay valid, at the same addresses, for
// as long as the result (or the result it is moved into) lives, and no
// longer. Moving it moves its memory and costs nothing; a copy is made in
// one block. Nothing but copying and the making of it allocates, and only
// std::bad_alloc is thrown. A default-made one is empty and holds no memory.
class BoundQueries {
public:
    using value_type = BoundQueryView;
    using size_type = std::size_t;
    using const_reference = const BoundQueryView&;
    using reference = const_reference;
    using const_iterator = const BoundQueryView*;
    using iterator = const_iterator;

    BoundQueries() noexcept = default;
    BoundQueries(const BoundQueries& other);
    BoundQueries& operator=(const BoundQueries& other);
    BoundQueries(BoundQueries&& other) noexcept;
    BoundQueries& operator=(BoundQueries&& other) noexcept;
    ~BoundQueries();

    [[nodiscard]] std::size_t size() const noexcept { return size_; }
    [[nodiscard]] bool empty() const noexcept { return size_ == 0; }
    // Query i, for i below size(); the first and the last, when not empty.
    const BoundQueryView& operator[](std::size_t i) const noexcept { return begin()[i]; }
    [[nodiscard]] const BoundQueryView& front() const noexcept { return begin()[0]; }
    [[nodiscard]] const BoundQueryView& back() const noexcept { return begin()[size_ - 1]; }
    [[nodiscard]] const BoundQueryView* begin() const noexcept { return queries_; }
    [[nodiscard]] const BoundQueryView* end() const noexcept { return queries_ + size_; }

private:
    friend class BoundQueriesBuilder;  // the library's, which makes them
    BoundQueries(void* blocks, const BoundQueryView* queries, std::size_t size) noexcept
        : blocks_(blocks), queries_(queries), size_(size) {}

    void* blocks_ = nullptr;  // the library's blocks of memory that hold it all; nullptr when empty
    const BoundQueryView* queries_ = nullptr;
    std::size_t size_ = 0;
};

Result<BoundQueries> GenerateBoundQueries(std::string_view document);

// A bound query that owns its texts, for a caller that keeps a query, a name
// or a value beyond its BoundQueries, or moves one out.
struct BindVariable {
    std::string name;
    std::string value;
};
struct BoundQuery {
    std::string query;
    std::vector<BindVariable> bindVars;
};

// Each query as strings of its own: the form GenerateBoundQueries gave
// before BoundQueries.
std::vector<BoundQuery> OwningCopy(const BoundQueries& queries);

// What the query functions write beyond the entities' queries.
struct QueryOptions {
    // After the entities' queries, one graph traversal per entry of
    // Return.Relations, in order: the subqueries of the relation's two
    // entities (one when both ends are the same), then
    //
    //   LET r0 = (
    //   <tab>FOR s IN n0
    //   <tab><tab>FOR v, e, p IN 1..2 OUTBOUND s livesIn
    //   <tab><tab>FILTER p.edges[*].since ALL >= 2000
    //   <tab><tab>FILTER v._id IN n1[*]._id
    //   <tab><tab>RETURN p
    //   )
    //   FOR r in r0
    //   RETURN r
    //
    // Depth Min..Max (both 0: 1..1); each condition holds for every edge of
    // the path. In the bound form the entities' collections are
    // @@collection0, @@collection1 and the edge collection @@edges. Without
    // it, relations take no part in any query.
    bool relations = false;
};

// As above; with options.relations, the relations' queries follow the
// entities', and a relation that cannot be written is an error of its own
// code (ErrorCode::RelationIndexOutOfRange and after).
Result<std::vector<std::string>> GenerateQueries(std::string_view document, QueryOptions options);
Result<BoundQueries> GenerateBoundQueries(std::string_view document, QueryOptions options);

// What a document holds that is no error but most likely not meant: a
// member that matches no field (with the field it may have meant) or is
// named twice in one condition, a DataType or MatchType near a listed one
// (letter case, blanks, a usual other spelling, a slip of one or two
// letters, a look-alike letter of another script), a MatchType that asks for
// an operator its DataType does not have (so it gets ==), any other
// MatchType or DataType word (but the equality words EQ, eq, equals, ==, =,
// the empty text and their spellings, and bool and boolean), a MatchType
// that negates (its negation is lost), a member named twice in any record,
// a Type with blanks at its ends, a Type or Attribute that mixes Latin
// letters with Greek or Cyrillic look-alikes, an Attribute that begins with
// the loop variable (x.) or holds an index in brackets, an empty LIKE
// pattern or one with * or ?, undefined, null, NaN or [object Object] as a
// text value, a condition whose
// Attribute is missing, has an empty part or blanks around a part, a
// condition without a Value, a bare value of another kind than its DataType
// (null under number), a LIKE pattern's value with % _ or \ in it, a bound
// number that a double cannot hold exactly, an entity with an empty Type, no
// Return or an empty return list; what the relations' queries would refuse
// (a relation with an empty Type or none, an index that names no entity, a
// negative Depth bound or a Depth.Min above its Max, a Direction that is not
// OUTBOUND, INBOUND or ANY, a Return.Relations index that names no
// relation), and a value without a written form in a condition that is not
// written (of a relation, or of an entity no entry returns); and, as a note,
// once, that relations take no part in the query text (when the document
// holds one and their queries are not asked for).
// The document is judged as decoding reads it (a later string wins, a null
// leaves a field as it is, a list given twice is filled over itself). A
// warning tells what the query text holds only of a condition that takes
// part in it (of a returned entity); of the others, only what their words
// are. In document order, each with its offset (aqlgen/locate.hpp turns it
// into a line and a column).
//
// Which warnings go with an error: for a document that fails the validity
// scan or the decoding (a syntax error, a type mismatch), the warnings of
// what comes before the error's offset; a document that fails only in the
// generation (an index out of range, a value without a written form) has
// been read whole, and all its warnings hold. DocumentWarnings returns
// exactly these, so every caller that shows them beside the error (the
// program, the JavaScript package) shows the same.
enum class WarningCode {
    UnknownMember,            // the place: the member's key
    NearMissDataType,         // the DataType's string
    NearMissMatchType,        // the MatchType's string
    EmptyType,                // the Type member's value, or the entity's opening brace (or the null entity);
                              // of a relation, its string, or the relation's opening brace (or the null relation)
    NoReturn,                 // the top-level value's first byte
    EmptyReturnList,          // the first byte of Return's Entities value, [ or null (or Return's brace)
    EntityIndexOutOfRange,    // a relation's EntityFrom or EntityTo number
    DepthMinAboveMax,         // the Depth value's opening brace
    RelationIndexOutOfRange,  // the Return.Relations number
    OperatorFallsToEquality,  // the MatchType's string
    EmptyAttributePath,       // the Attribute's string or null, or the condition's opening brace when it has none
    NoValue,                  // the condition's opening brace, or the null of its Value member
    LikeWildcard,             // the Value's string
    InexactNumber,            // the Value's string (only with WarningOptions::boundValues)
    MemberNamedTwice,         // the value decoding drops: the earlier string, or a later null
    BlanksInAttribute,        // the Attribute's string
    BareValueOfOtherKind,     // the Value's string
    RelationsNotWritten,      // a note, once: the opening brace of the first relation
    InvalidDirection,         // a relation's Direction value that is not OUTBOUND, INBOUND or ANY
    UnknownDataType,          // the DataType's string
    UnknownMatchType,         // the MatchType's string
    LostNegation,             // the MatchType's string
    BlanksInType,             // the Type's string (of an entity or a relation)
    MixedScripts,             // the Type's or the Attribute's string
    LoopVariableInAttribute,  // the Attribute's string
    BracketsInAttribute,      // the Attribute's string
    PatternMatchesAll,        // the Value's string
    ForeignWildcard,          // the Value's string
    PlaceholderValue,         // the Value's string
    NegativeDepth,            // a relation's Depth.Min or Depth.Max number
    InvalidValue,             // the Value's string, of a condition that is not written
};

// A note tells how the document is read; it is no likely mistake, and a
// caller that makes warnings errors (--strict) leaves notes as they are.
enum class WarningSeverity { Warning, Note };

struct Warning {
    std::string message;
    std::size_t offset = 0;
    WarningCode code = WarningCode::UnknownMember;
    std::string hint = {};  // the likely fix, as "did you mean ...?", or empty; shown after "; "
    WarningSeverity severity = WarningSeverity::Warning;
};

struct WarningOptions {
    // The values go out as bind parameters (GenerateBoundQueries), read by
    // JSON readers that may hold every number as a double: warn of each bare
    // number that such a reader would read as another.
    bool boundValues = false;
    // The relations' queries are written too (QueryOptions::relations): an
    // empty return list beside a Return.Relations entry leaves the output
    // not empty, and is no warning.
    bool relations = false;
};

std::vector<Warning> DocumentWarnings(std::string_view document, WarningOptions options = {});

// Where a call hands the warnings one at a time, in document order, instead
// of returning them all: a caller that shows them as they come (aqlgen-convert
// writes each to standard error) holds one message at a time, however many a
// document draws. The warning handed is valid only during the call; take may
// throw (std::bad_alloc), and nothing else is handed after it has.
class WarningSink {
public:
    virtual void take(const Warning& warning) = 0;

protected:
    WarningSink() = default;
    WarningSink(const WarningSink&) = default;
    WarningSink& operator=(const WarningSink&) = default;
    ~WarningSink() = default;
};

// The code's name as it is spelt here ("UnknownMember").
std::string_view Name(WarningCode code) noexcept;

// {"queries":["...","..."]}: compact, with only the escapes JSON requires.
std::string QueriesJSON(const std::vector<std::string>& queries);

// {"queries":[{"query":"...","bindVars":{...}},...]}
std::string BoundQueriesJSON(const BoundQueries& queries);

// text as a JSON string: a backslash before " and \, \b \f \n \r \t, \u00XX
// (lower-case hex) for the other bytes below 0x20, every other byte as it is.
std::string JSONString(std::string_view text);

// The text a JSON string literal holds, the inverse of JSONString: its
// escapes undone, by JSON's rules (as the reader decodes a document's
// strings), for a literal JSONString wrote or any other well-formed one;
// appended to out, or returned.
void AppendJSONStringText(std::string& out, std::string_view literal);
std::string JSONStringText(std::string_view literal);

}  // namespace aqlgen::aql
