// SPDX-License-Identifier: Apache-2.0
// The pieces of the query text, to any Out with append(std::string_view)
// and push_back(char): the node block's skeleton, its FILTER line and each
// condition's filter expression, with the forms of names and values as a
// policy (WrittenForms here, the bound form's in bound_forms.hpp). Every
// block is written by these, from the entity model; which blocks are written, in
// what order and where to, is the driver's (query_driver.hpp).
//
// For each entry of the return list: a blank and a line feed, then the
// entity's node block:
//
//   LET n0 = (
//   <tab>FOR x IN Person <line feed>
//   <tab>FILTER <tab>x.age > 30 AND
//   <tab><tab>x.name == "Bo"
//   <tab>RETURN x
//   )
//   FOR n in n0
//   RETURN n
//
// An entity without conditions gets no FILTER line: a FILTER with nothing
// after it is not valid AQL.
//
// The pieces take records of any text type (owned strings or located views
// of the document). They write what they are given: a condition that the
// refusal rule (refusal.hpp) refuses must not reach them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include "aql/comparison.hpp"
#include "aql/records.hpp"
#include "aql/text_writer.hpp"
#include "aql/written_forms.hpp"
#include "support/decimal_text.hpp"

namespace aqlgen::aql {

// "n" and the index in decimal.
class NodeName {
public:
    explicit NodeName(std::int64_t entityIndex) noexcept : digits_(entityIndex, 'n') {}
    [[nodiscard]] std::string_view view() const noexcept { return digits_.view(); }

private:
    DecimalText digits_;
};

// Pieces of text one after the other (one loop, not an append a piece
// inlined).
template <class Out>
void appendPieces(Out& out, std::initializer_list<std::string_view> pieces) {
    for (const std::string_view piece : pieces) {
        out.append(piece);
    }
}

// Whether a value of this form is written as a LIKE pattern.
constexpr bool isLikePattern(ValueForm form) noexcept {
    return form == ValueForm::Prefix || form == ValueForm::Suffix || form == ValueForm::Substring;
}

// The LIKE pattern of a value: percent signs around content(out, value) as
// the form asks.
template <class Out, class Content>
void appendLikePattern(Out& out, std::string_view value, ValueForm form, Content content) {
    if (form == ValueForm::Suffix || form == ValueForm::Substring) {
        out.push_back('%');
    }
    content(out, value);
    if (form == ValueForm::Prefix || form == ValueForm::Substring) {
        out.push_back('%');
    }
}

// The query text's own forms of names and values (written_forms.hpp): the
// collection and each part of an attribute path as names, a value as a
// string literal or bare. The bound form (queries.cpp) puts bind parameters
// in their places; nothing else differs.
struct WrittenForms {
    template <class Out>
    static void collection(Out& out, std::string_view type) {
        appendName(out, type);
    }
    // The longest that the collection can be: doubled, and two backticks.
    static std::size_t longestCollection(std::string_view type) noexcept { return 2 * type.size() + 2; }
    // asWritten (the path holds nothing to escape) does not make a name plain.
    template <class Out>
    static void attributePart(Out& out, std::string_view part, bool /*asWritten*/) {
        appendName(out, part);
    }
    // The whole path, each part's end found and its plainness judged in one pass.
    template <class Out>
    static void attributePath(Out& out, std::string_view path, bool /*asWritten*/) {
        appendNamePath(out, path);
    }
    // The longest that x.<attribute> and the value can be, written in these
    // forms: each part of the path may double and take two backticks, a
    // string literal may double and take two quotes and two percent signs.
    static std::size_t longest(std::string_view attribute, std::string_view value) noexcept {
        return 2 + 5 * attribute.size() + 2 + 2 * value.size() + 4;
    }
    template <class Out, class Text>
    static void value(Out& out, const Text& value, ValueForm form) {
        if (form == ValueForm::Bare) {
            out.append(value);
            return;
        }
        const bool asWritten = holdsNothingToEscape(value);
        out.push_back('"');
        appendLikePattern(out, value, form, [asWritten](Out& o, std::string_view v) {
            if (asWritten) {
                o.append(v);
            } else {
                appendStringContent(o, v);
            }
        });
        out.push_back('"');
    }
};

// x.<attribute> <operator> <value>, for a condition that the refusal rule
// lets pass, its operator and value form chosen as comparison; a relation's
// query writes it over another variable (variable: its name and a point).
template <class Out, class Constraint, class Forms>
[[gnu::always_inline]] inline void writeQueryConstraint(Out& out, const Constraint& constraint,
                                                        const Comparison& comparison, Forms& forms,
                                                        std::string_view variable) {
    const bool asWritten = holdsNothingToEscape(constraint.Attribute);
    out.append(variable);
    if constexpr (requires { forms.attributePath(out, std::string_view(), true); }) {
        forms.attributePath(out, constraint.Attribute, asWritten);
    } else {
        appendAttributePath(out, constraint.Attribute,
                            [&](Out& into, std::string_view part) { forms.attributePart(into, part, asWritten); });
    }
    out.push_back(' ');
    out.append(comparison.op);
    out.push_back(' ');
    forms.value(out, constraint.Value, comparison.form);
}

// The longest that the expression can be, where the forms know it.
template <class Constraint, class Forms>
std::size_t longestQueryConstraint(const Constraint& constraint, const Comparison& comparison, const Forms& forms,
                                   std::string_view variable) noexcept {
    return forms.longest(constraint.Attribute, constraint.Value) + comparison.op.size() + 4 + variable.size();
}

// Out can make room ahead, and Forms say how long an expression can be: then
// a condition is written into room made for it at once, piece after piece
// with no check of its own.
template <class Out, class Constraint, class Forms>
inline constexpr bool kWritesInRoom = requires(Out& out, const Constraint& constraint, const Forms& forms) {
    out.room(0);
    forms.longest(constraint.Attribute, constraint.Value);
};

template <class Out, class Constraint, class Forms>
void createQueryConstraint(Out& out, const Constraint& constraint, const Comparison& comparison, Forms& forms,
                           std::string_view variable = "x.") {
    constexpr bool kInRoom = kWritesInRoom<Out, Constraint, Forms>;
    if constexpr (kInRoom) {
        char* at = out.room(longestQueryConstraint(constraint, comparison, forms, variable));
        if (kRoomAlways<Out> || at != nullptr) {
            RoomWriter room(at);
            writeQueryConstraint(room, constraint, comparison, forms, variable);
            out.commit(room.end());
            return;
        }
    }
    if constexpr (!kInRoom || !kRoomAlways<Out>) {
        writeQueryConstraint(out, constraint, comparison, forms, variable);
    }
}

template <class Out, class Constraint, class Forms>
void createQueryConstraint(Out& out, const Constraint& constraint, Forms& forms, std::string_view variable = "x.") {
    createQueryConstraint(out, constraint, chooseComparison(constraint.DataType, constraint.MatchType), forms,
                          variable);
}

// A FILTER line, one condition at a time: "\tFILTER \te1 AND\n\t\te2 AND\n\t\te3"
// and a line feed: one blank before every AND, and a single expression is
// followed by one blank.
class FilterLine {
public:
    // Before the next condition.
    template <class Out>
    void before(Out& out) const {
        if (count_ == 0) {
            out.append("\tFILTER \t");
        } else {
            out.append(count_ == 1 ? "AND\n\t\t" : " AND\n\t\t");
        }
    }
    // After it.
    template <class Out>
    void after(Out& out) {
        if (count_++ == 0) {
            out.push_back(' ');
        }
    }
    [[nodiscard]] std::size_t count() const noexcept { return count_; }
    void restart() noexcept { count_ = 0; }

    // The most that before() and after() write together.
    static constexpr std::size_t kLongestJoin = 10;

private:
    std::size_t count_ = 0;
};

// The next condition of line, what joins it to the others with it: in one
// room for the three, where out makes room ahead.
template <class Out, class Constraint, class Forms>
[[gnu::always_inline]] inline void appendFilterCondition(Out& out, FilterLine& line, const Constraint& constraint,
                                                         const Comparison& comparison, Forms& forms,
                                                         std::string_view variable = "x.") {
    constexpr bool kInRoom = kWritesInRoom<Out, Constraint, Forms>;
    if constexpr (kInRoom) {
        char* at = out.room(FilterLine::kLongestJoin + longestQueryConstraint(constraint, comparison, forms, variable));
        if (kRoomAlways<Out> || at != nullptr) {
            RoomWriter room(at);
            line.before(room);
            writeQueryConstraint(room, constraint, comparison, forms, variable);
            line.after(room);
            out.commit(room.end());
            return;
        }
    }
    if constexpr (!kInRoom || !kRoomAlways<Out>) {
        line.before(out);
        writeQueryConstraint(out, constraint, comparison, forms, variable);
        line.after(out);
    }
}

// The FILTER line of conditions, each of which the refusal rule lets pass.
template <class Out, class Constraints, class Forms>
void appendFilterLine(Out& out, const Constraints& constraints, Forms& forms, std::string_view variable = "x.") {
    FilterLine line;
    forEachCondition(constraints, [&](const auto& constraint) {
        appendFilterCondition(out, line, constraint, chooseComparison(constraint.DataType, constraint.MatchType), forms,
                              variable);
        return true;
    });
    out.push_back('\n');
}

// The block's lines before its FILTER line, and after it.
inline constexpr std::string_view kNodeLet = "LET ";
inline constexpr std::string_view kNodeFor = " = (\n\tFOR x IN ";
inline constexpr std::string_view kNodeHeadEnd = " \n";
// A subquery's LET up to its loop's variable, for loops over another.
inline constexpr std::string_view kSubqueryFor = kNodeFor.substr(0, kNodeFor.find('x'));
template <class Out, class Type, class Forms>
void appendNodeHead(Out& out, std::string_view name, const Type& type, Forms& forms) {
    out.append(kNodeLet);
    out.append(name);
    out.append(kNodeFor);
    forms.collection(out, type);
    out.append(kNodeHeadEnd);
}
// The subquery's end and the loop over it, in one piece.
inline constexpr std::string_view kNodeTail = "\tRETURN x\n)\nFOR n in ";
inline constexpr std::string_view kNodeReturn = "\nRETURN n";
template <class Out>
void appendNodeTail(Out& out, std::string_view name) {
    out.append(kNodeTail);
    out.append(name);
    out.append(kNodeReturn);
}

// The node block under the node name name (n0, n7, ...) of an entity whose
// collection is type: filterLine(out) writes its FILTER line, if it has one.
template <class Out, class Type, class Forms, class WriteFilterLine>
void createNodeQuery(Out& out, std::string_view name, const Type& type, Forms& forms, WriteFilterLine filterLine) {
    appendNodeHead(out, name, type, forms);
    filterLine(out);
    appendNodeTail(out, name);
}

// The same for a FILTER line known to take filterLength bytes: in one room
// made for the whole block, where out makes room ahead and the forms know
// how long the collection can be written.
template <class Out, class Type, class Forms, class WriteFilterLine>
void createNodeQuery(Out& out, std::string_view name, const Type& type, Forms& forms, WriteFilterLine filterLine,
                     std::size_t filterLength) {
    constexpr bool kInRoom = requires {
        out.room(0);
        forms.longestCollection(std::string_view());
    };
    if constexpr (kInRoom) {
        constexpr std::size_t kFixed =
            kNodeLet.size() + kNodeFor.size() + kNodeHeadEnd.size() + kNodeTail.size() + kNodeReturn.size();
        char* at = out.room(kFixed + 2 * name.size() + forms.longestCollection(type) + filterLength);
        if (kRoomAlways<Out> || at != nullptr) {
            RoomWriter room(at);
            createNodeQuery(room, name, type, forms, filterLine);
            out.commit(room.end());
            return;
        }
    }
    if constexpr (!kInRoom || !kRoomAlways<Out>) {
        createNodeQuery(out, name, type, forms, filterLine);
    }
}

// The FILTER line of an entity none of whose conditions is refused, if it
// has conditions.
template <class Out, class Entity, class Forms>
void appendFilterLineOf(Out& out, const Entity& node, Forms& forms) {
    if (!node.Constraints.empty()) {
        appendFilterLine(out, node.Constraints, forms);
    }
}

// The node block of an entity none of whose conditions is refused.
template <class Out, class Entity, class Forms>
void createNodeQuery(Out& out, const Entity& node, std::string_view name, Forms& forms) {
    createNodeQuery(out, name, node.Type, forms, [&](Out& o) { appendFilterLineOf(o, node, forms); });
}

// The entity's subquery alone, as its node block has it (the LET and its
// parentheses) but for its documents' variable (x in the block), for
// queries that use it otherwise.
template <class Out, class Entity, class Forms>
void createSubquery(Out& out, const Entity& node, std::string_view name, std::string_view variable, Forms& forms) {
    appendPieces(out, {kNodeLet, name, kSubqueryFor, variable, " IN "});
    forms.collection(out, node.Type);
    out.append(kNodeHeadEnd);
    if (!node.Constraints.empty()) {
        appendFilterLine(out, node.Constraints, forms, std::string(variable) + '.');
    }
    appendPieces(out, {"\tRETURN ", variable, "\n)"});
}

inline constexpr std::string_view kBlockLeadIn = " \n";

}  // namespace aqlgen::aql
