// SPDX-License-Identifier: Apache-2.0
// The pieces of the query text, to any Out with append(std::string_view)
// and push_back(char): the node block's skeleton, its FILTER line and each
// condition's filter expression, with the forms of names and values as a
// policy (WrittenForms here, the bound form's in bound_forms.hpp). Every
// block of every road is written by these; which blocks are written, in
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
    // asWritten (the path holds nothing to escape) does not make a name plain.
    template <class Out>
    static void attributePart(Out& out, std::string_view part, bool /*asWritten*/) {
        appendName(out, part);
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
void createQueryConstraint(Out& out, const Constraint& constraint, const Comparison& comparison, Forms& forms,
                           std::string_view variable = "x.") {
    const auto write = [&](auto& o) {
        using O = std::remove_cvref_t<decltype(o)>;
        const bool asWritten = holdsNothingToEscape(constraint.Attribute);
        o.append(variable);
        appendAttributePath(o, constraint.Attribute,
                            [&](O& into, std::string_view part) { forms.attributePart(into, part, asWritten); });
        o.push_back(' ');
        o.append(comparison.op);
        o.push_back(' ');
        forms.value(o, constraint.Value, comparison.form);
    };
    // Where the forms know how long the expression can be, it is written
    // into room made for it at once, if out has that much.
    if constexpr (requires {
                      out.room(0);
                      forms.longest(constraint.Attribute, constraint.Value);
                  }) {
        if (char* at = out.room(forms.longest(constraint.Attribute, constraint.Value) + comparison.op.size() + 4 +
                                variable.size())) {
            RoomWriter room(at);
            write(room);
            out.commit(room.end());
            return;
        }
    }
    write(out);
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

private:
    std::size_t count_ = 0;
};

// The FILTER line of conditions, each of which the refusal rule lets pass.
template <class Out, class Constraints, class Forms>
void appendFilterLine(Out& out, const Constraints& constraints, Forms& forms, std::string_view variable = "x.") {
    FilterLine line;
    forEachCondition(constraints, [&](const auto& constraint) {
        line.before(out);
        createQueryConstraint(out, constraint, forms, variable);
        line.after(out);
        return true;
    });
    out.push_back('\n');
}

// The block's lines before its FILTER line, and after it.
template <class Out, class Type, class Forms>
void appendNodeHead(Out& out, std::string_view name, const Type& type, Forms& forms) {
    out.append("LET ");
    out.append(name);
    out.append(" = (\n\tFOR x IN ");
    forms.collection(out, type);
    out.append(" \n");
}
// The subquery's end and the loop over it, in one piece; the subquery alone
// ends at kSubqueryEnd.
inline constexpr std::string_view kNodeTail = "\tRETURN x\n)\nFOR n in ";
inline constexpr std::size_t kSubqueryEnd = kNodeTail.find("\nFOR");
template <class Out>
void appendNodeTail(Out& out, std::string_view name) {
    out.append(kNodeTail);
    out.append(name);
    out.append("\nRETURN n");
}

// The node block under the node name name (n0, n7, ...) of an entity whose
// collection is type: filterLine(out) writes its FILTER line, if it has one.
template <class Out, class Type, class Forms, class WriteFilterLine>
void createNodeQuery(Out& out, std::string_view name, const Type& type, Forms& forms, WriteFilterLine filterLine) {
    appendNodeHead(out, name, type, forms);
    filterLine(out);
    appendNodeTail(out, name);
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
// parentheses), for queries that use it otherwise.
template <class Out, class Entity, class Forms>
void createSubquery(Out& out, const Entity& node, std::string_view name, Forms& forms) {
    appendNodeHead(out, name, node.Type, forms);
    appendFilterLineOf(out, node, forms);
    out.append(kNodeTail.substr(0, kSubqueryEnd));
}

inline constexpr std::string_view kBlockLeadIn = " \n";

}  // namespace aqlgen::aql
