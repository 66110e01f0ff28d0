// SPDX-License-Identifier: Apache-2.0
// The query text, to any Out with append(std::string_view) and
// push_back(char). Off the tape it is written in two steps: every failure
// the text could meet is ruled out first, in writing order, and only then is
// the text written, so a failing conversion costs nothing in proportion to
// the text it would have written, and a writer may hand the text on in
// pieces as it goes. The walk's writer (walk_writer.hpp) writes the same
// pieces with forms that check each condition as it is written.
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
// The templates take records of any text type (owned strings or views) and
// an entity source: size(), and entity(i) giving a reference that stays valid
// until the next call.
#pragma once

#include <charconv>
#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "aql/comparison.hpp"
#include "aql/messages.hpp"
#include "aql/text_writer.hpp"
#include "aql/written_forms.hpp"
#include "support/status.hpp"

namespace aqlgen::aql {

// "n" and the index in decimal.
class NodeName {
public:
    explicit NodeName(std::int64_t entityIndex) noexcept {
        const auto [end, ec] = std::to_chars(text_ + 1, text_ + sizeof text_, entityIndex);
        size_ = static_cast<std::size_t>(end - text_);
    }
    [[nodiscard]] std::string_view view() const noexcept { return {text_, size_}; }

private:
    char text_[24] = {'n'};
    std::size_t size_ = 0;
};

// Whether the condition's value has a written form under its operator: a
// bare value must be a JSON number, true, false or null.
template <class Constraint>
Status checkQueryConstraint(const Constraint& constraint) {
    const Comparison comparison = chooseComparison(constraint.DataType, constraint.MatchType);
    if (comparison.form == ValueForm::Bare && !isBareValue(constraint.Value)) {
        return unexpected(invalidBareValue(constraint));
    }
    return {};
}

// The first condition of the entity whose value has no written form.
template <class Entity>
Status checkNodeQuery(const Entity& node) {
    for (const auto& constraint : node.Constraints) {
        if (Status status = checkQueryConstraint(constraint); !status) {
            return status;
        }
    }
    return {};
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

// Forms that check each condition before it is written: the first whose
// value has no written form is refused, its error kept, and the writing of
// its block stops there.
template <class Forms>
class Checked : public Forms {
public:
    using Forms::Forms;

    template <class Constraint>
    bool refuses(const Constraint& constraint, const Comparison& comparison) {
        if (comparison.form == ValueForm::Bare && !isBareValue(constraint.Value)) {
            refusal_ = unexpected(invalidBareValue(constraint));
            return true;
        }
        return false;
    }
    // The refused condition's error, once one was refused.
    Status refusal() { return std::move(refusal_); }

private:
    Status refusal_;
};

// x.<attribute> <operator> <value>, for a condition that checkNodeQuery let
// pass, or that forms check (refuses): false when they refuse it, and then
// nothing is written.
template <class Out, class Constraint, class Forms>
bool createQueryConstraint(Out& out, const Constraint& constraint, Forms& forms) {
    const Comparison comparison = chooseComparison(constraint.DataType, constraint.MatchType);
    if constexpr (requires { forms.refuses(constraint, comparison); }) {
        if (forms.refuses(constraint, comparison)) {
            return false;
        }
    }
    const auto write = [&](auto& o) {
        using O = std::remove_cvref_t<decltype(o)>;
        const bool asWritten = holdsNothingToEscape(constraint.Attribute);
        o.append("x.");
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
        if (char* at = out.room(forms.longest(constraint.Attribute, constraint.Value) + comparison.op.size() + 4)) {
            RoomWriter room(at);
            write(room);
            out.commit(room.end());
            return true;
        }
    }
    write(out);
    return true;
}

// The pieces of a FILTER line around its k-th condition (from 0):
// "\tFILTER \te1 AND\n\t\te2 AND\n\t\te3\n": one blank before every AND, and a
// single expression is followed by one blank; the line ends with a line feed.
template <class Out>
void beforeCondition(Out& out, std::size_t k) {
    if (k == 0) {
        out.append("\tFILTER \t");
    } else {
        out.append(k == 1 ? "AND\n\t\t" : " AND\n\t\t");
    }
}
template <class Out>
void afterCondition(Out& out, std::size_t k) {
    if (k == 0) {
        out.push_back(' ');
    }
}

// The FILTER line of the conditions; false when forms refused one: the line
// stops before it.
template <class Out, class Constraints, class Forms>
bool appendFilterLine(Out& out, const Constraints& constraints, Forms& forms) {
    std::size_t k = 0;
    for (const auto& constraint : constraints) {
        beforeCondition(out, k);
        if (!createQueryConstraint(out, constraint, forms)) {
            return false;
        }
        afterCondition(out, k);
        ++k;
    }
    out.push_back('\n');
    return true;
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
template <class Out>
void appendNodeTail(Out& out, std::string_view name) {
    out.append("\tRETURN x\n)\nFOR n in ");
    out.append(name);
    out.append("\nRETURN n");
}

// The node block of an entity that checkNodeQuery let pass, under the node
// name name (n0, n7, ...), with names and values in forms; false when forms
// refused a condition, and the block stops before it.
template <class Out, class Entity, class Forms>
bool createNodeQuery(Out& out, const Entity& node, std::string_view name, Forms& forms) {
    appendNodeHead(out, name, node.Type, forms);
    if (!node.Constraints.empty() && !appendFilterLine(out, node.Constraints, forms)) {
        return false;
    }
    appendNodeTail(out, name);
    return true;
}

template <class Out, class Entity>
void createNodeQuery(Out& out, const Entity& node, std::string_view name) {
    WrittenForms forms;
    createNodeQuery(out, node, name, forms);
}

inline constexpr std::string_view kBlockLeadIn = " \n";

inline bool namesAnEntity(std::int64_t index, std::size_t entityCount) noexcept {
    return index >= 0 && static_cast<std::uint64_t>(index) < entityCount;
}

// The failure that writing the text would meet first: an index that names no
// entity, or a value without written form. Each entity is checked at its
// first entry; later entries name a block already checked.
template <class ReturnList, class Source>
Status checkQuery(const ReturnList& returnEntitiesIndices, Source& entities) {
    std::vector<bool> checked;
    for (std::size_t k = 0; k < returnEntitiesIndices.size(); ++k) {
        const std::int64_t entityIndex = returnEntitiesIndices[k];
        if (!namesAnEntity(entityIndex, entities.size())) {
            return unexpected(indexOutOfRange(entityIndex, entities.size(), indexOffset(returnEntitiesIndices, k)));
        }
        const auto i = static_cast<std::size_t>(entityIndex);
        if (checked.empty()) {
            checked.resize(entities.size());
        }
        if (checked[i]) {
            continue;
        }
        checked[i] = true;
        if constexpr (requires { entities.vouched(i); }) {
            if (entities.vouched(i)) {
                continue;  // the walk found each of its values to have a written form
            }
        }
        if (Status status = checkNodeQuery(entities.entity(i)); !status) {
            return status;
        }
    }
    return {};
}

// The whole text, for a return list and entities that checkQuery let pass.
template <class Out, class ReturnList, class Source>
void createAllNodesQuery(Out& out, const ReturnList& returnEntitiesIndices, Source& entities) {
    for (std::size_t k = 0; k < returnEntitiesIndices.size(); ++k) {
        const std::int64_t entityIndex = returnEntitiesIndices[k];
        out.append(kBlockLeadIn);
        createNodeQuery(out, entities.entity(static_cast<std::size_t>(entityIndex)), NodeName(entityIndex).view());
    }
}

// An entity source over records held in a list.
template <class Entity>
class EntityList {
public:
    explicit EntityList(const std::vector<Entity>& entities) noexcept : entities_(entities) {}
    [[nodiscard]] std::size_t size() const noexcept { return entities_.size(); }
    [[nodiscard]] const Entity& entity(std::size_t i) const noexcept { return entities_[i]; }

private:
    const std::vector<Entity>& entities_;
};

// Counts what a text would take, writing nothing.
struct ByteCounter {
    std::size_t size = 0;
    void append(std::string_view piece) noexcept { size += piece.size(); }
    void push_back(char /*c*/) noexcept { ++size; }
};

// The length of a text with one more entry, a block of length bytes after
// its lead-in. Throws std::bad_alloc past what a size can count.
inline std::size_t withEntry(std::size_t total, std::size_t length) {
    const std::size_t entry = kBlockLeadIn.size() + length;
    if (entry > std::numeric_limits<std::size_t>::max() - total) {
        throw std::bad_alloc();
    }
    return total + entry;
}

namespace detail {

inline constexpr std::size_t kNotYet = std::numeric_limits<std::size_t>::max();

// Per entity: its block's length once measured, and where its first copy
// stands in the text once written.
struct BlockPlace {
    std::size_t length = kNotYet;
    std::size_t offset = kNotYet;
};

}  // namespace detail

// The whole text in one string of exactly its length, for a return list and
// entities that checkQuery let pass: each entity's block is measured once,
// the string is reserved at the sum, and later entries of an entity copy its
// first block. Throws std::bad_alloc when the text cannot be held.
template <class ReturnList, class Source>
std::string queryString(const ReturnList& returnEntitiesIndices, Source& entities) {
    using detail::BlockPlace;
    using detail::kNotYet;
    std::vector<BlockPlace> places(returnEntitiesIndices.size() == 0 ? 0 : entities.size());
    std::size_t total = 0;
    for (std::size_t k = 0; k < returnEntitiesIndices.size(); ++k) {
        const std::int64_t entityIndex = returnEntitiesIndices[k];
        BlockPlace& place = places[static_cast<std::size_t>(entityIndex)];
        if (place.length == kNotYet) {
            ByteCounter counter;
            createNodeQuery(counter, entities.entity(static_cast<std::size_t>(entityIndex)),
                            NodeName(entityIndex).view());
            place.length = counter.size;
        }
        total = withEntry(total, place.length);
    }

    std::string query = stringWithRoom(total);
    {
        TextWriter out(query, std::size_t{64} * 1024);
        for (std::size_t k = 0; k < returnEntitiesIndices.size(); ++k) {
            const std::int64_t entityIndex = returnEntitiesIndices[k];
            BlockPlace& place = places[static_cast<std::size_t>(entityIndex)];
            out.append(kBlockLeadIn);
            if (place.offset != kNotYet) {
                out.appendWritten(place.offset, place.length);
                continue;
            }
            place.offset = out.size();
            createNodeQuery(out, entities.entity(static_cast<std::size_t>(entityIndex)), NodeName(entityIndex).view());
        }
        out.finish();
    }
    return query;
}

}  // namespace aqlgen::aql
