// SPDX-License-Identifier: Apache-2.0
// The relations' queries, where they are asked for (QueryOptions): for each
// entry of Return.Relations, the vertex collections declared (a cluster
// needs them), the start entity's subquery, written by the node block's own
// pieces (query_text.hpp), and a traversal from each of its documents along
// the relation's edge collection, its end vertex kept in place where it is
// a document of the end entity's collection that meets the end entity's
// conditions, written by the same pieces over v:
//
//   WITH Person, City
//   LET n0 = (
//   <tab>FOR x IN Person <line feed>
//   <tab>RETURN x
//   )
//   LET r0 = (
//   <tab>FOR s IN n0
//   <tab><tab>FOR v, e, p IN 1..2 OUTBOUND s livesIn
//   <tab><tab>FILTER p.edges[*].since ALL >= 2000
//   <tab><tab>FILTER p.edges[* RETURN CURRENT.kind LIKE "home%"] ALL == true
//   <tab><tab>FILTER IS_SAME_COLLECTION("City", v)
//   <tab><tab>FILTER v.name == "Bonn"
//   <tab><tab>RETURN p
//   )
//   FOR r in r0
//   RETURN r
//
// The start stays a subquery: it is the entity's block as the default forms
// write it, and the optimiser inlines a subquery that one FOR walks. The end
// is never materialised: its documents are tested as the traversal reaches
// them. A relation's condition holds for every edge of the path: its
// operator and value as an entity's condition has them, over the attribute
// of each edge (ALL), and LIKE, which has no ALL form, over the inline
// projection of each edge's match. The direction is the relation's
// (OUTBOUND unless it says otherwise).
//
// The relations are read from the model's records (readRelation), each
// made whole when it is asked for.
//
// Every failure is ruled out before any of these queries is written, in the
// order of Return.Relations and, for each relation, its Type, EntityFrom,
// EntityTo, Depth, Direction, then the values of the two entities and of its own
// conditions.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "aql/bound_forms.hpp"
#include "aql/comparison.hpp"
#include "aql/messages.hpp"
#include "aql/query_driver.hpp"
#include "aql/query_text.hpp"
#include "aql/refusal.hpp"
#include "aql/relation_queries.hpp"
#include "aql/text_writer.hpp"
#include "aql/vocabulary.hpp"
#include "aql/written_forms.hpp"
#include "aqlgen/queries.hpp"
#include "json/reader.hpp"
#include "support/decimal_text.hpp"

namespace aqlgen::aql {

namespace {

// A text of a relation's record: its string's body, decoded where it must
// be, where a string set it, else nothing at fallback.
void keptRelationText(std::string_view document, bool set, std::size_t at, std::size_t length, bool plain,
                      std::size_t fallback, json::OwnedLocatedText& out) {
    out.at = set ? at : fallback;
    out.fromString = set;
    out.text.clear();
    const std::string_view body(document.data() + at + 1, length);
    if (set) {
        plain ? (void)out.text.assign(body) : (void)json::stringText(body, false, out.text);
    }
}

// A number of a relation's record, read again from its place where one set it.
LocatedInteger keptRelationNumber(std::string_view document, bool set, std::size_t at, std::size_t fallback) noexcept {
    std::int64_t value = 0;
    if (set) {
        (void)json::readInteger(document.data() + at, document.data() + document.size(), value);  // checked when read
    }
    return {value, set ? at : fallback, set};
}

template <class Offset>
void readKeptRelation(std::string_view document, const KeptStore<Offset>& store, std::size_t i, LocatedRelation& out) {
    using Store = KeptStore<Offset>;
    using R = KeptRelation<Offset>;
    const Offset slot = store.relationSlots[i];
    R r{};
    if (Store::isFolded(slot)) {
        r.brace = static_cast<Offset>(Store::placeOf(slot));
    } else {
        r = store.relations[Store::indexOf(slot)];
    }
    const auto place = [](Offset at) { return static_cast<std::size_t>(at); };
    keptRelationText(document, r.has(R::kType), place(r.typeAt), place(r.typeLength), r.has(R::kTypePlain),
                     place(r.brace), out.Type);
    keptRelationText(document, r.has(R::kDirection), place(r.directionAt), place(r.directionLength),
                     r.has(R::kDirectionPlain), place(r.directionAt), out.Direction);
    out.directionOther = r.has(R::kDirectionOther);
    LocatedInteger* const numbers[4] = {&out.EntityFrom, &out.EntityTo, &out.Min, &out.Max};
    for (std::size_t n = 0; n < 4; ++n) {
        *numbers[n] = keptRelationNumber(document, r.has(R::kNumber << n), place(r.numberAt[n]),
                                         place(n < R::kMin ? r.brace : r.depthAt));
    }
    out.depthAt = place(r.depthAt);
    const auto count = static_cast<std::size_t>(r.count);
    out.scratch.resize(std::max(out.scratch.size(), count));  // before any view into it
    out.Constraints.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
        out.Constraints[k] = conditionView(
            document, store, store.relationConditionSlots[static_cast<std::size_t>(r.first) + k], out.scratch[k]);
    }
}

// The depth's bounds as the traversal writes them: both 0 (no Depth) is one
// step.
std::pair<std::int64_t, std::int64_t> depthOf(const LocatedRelation& relation) noexcept {
    if (relation.Min.value == 0 && relation.Max.value == 0) {
        return {1, 1};
    }
    return {relation.Min.value, relation.Max.value};
}

// The traversal's direction word: OUTBOUND where the relation sets none,
// else the one its Direction names; empty where it names none of them.
std::string_view directionOf(const LocatedRelation& relation) {
    if (relation.directionOther) {
        return {};
    }
    return relation.Direction.fromString ? directionWord(relation.Direction.text) : "OUTBOUND";
}

Status checkRelationShape(const LocatedRelation& relation, std::int64_t index, std::size_t entityCount) {
    if (relation.Type.text.empty()) {
        return unexpected(emptyEdgeCollection(index, relation.Type.at));
    }
    for (const auto& [field, end] : {std::pair{"EntityFrom", &relation.EntityFrom}, {"EntityTo", &relation.EntityTo}}) {
        if (!namesAnEntity(end->value, entityCount)) {
            return unexpected(relationEntityOutOfRange(index, field, end->value, entityCount, end->at));
        }
    }
    for (const auto& [bound, value] : {std::pair{"Min", &relation.Min}, {"Max", &relation.Max}}) {
        if (value->value < 0) {
            return unexpected(negativeDepth(index, bound, value->value, value->at));
        }
    }
    if (relation.Min.value > relation.Max.value) {
        return unexpected(depthMinAboveMax(index, relation.Min.value, relation.Max.value, relation.depthAt));
    }
    if (directionOf(relation).empty()) {
        const std::string* found = relation.directionOther ? nullptr : &relation.Direction.text;
        return unexpected(invalidDirection(index, found, relation.Direction.at));
    }
    return {};
}

// The text's forms of names and values, and the edge collection as a name.
struct TraversalTextForms : WrittenForms {
    template <class Out>
    static void edges(Out& out, std::string_view type) {
        appendName(out, type);
    }
};

// The bound form: the vertex collections as @@collection0, @@collection1 in
// writing order (a name met again takes its number again), the edge
// collection as @@edges, the attribute parts and values numbered through the
// whole query as in an entity's block.
class TraversalBoundForms {
public:
    TraversalBoundForms(TextBuffer& values, std::vector<ParameterMark>& marks) noexcept
        : inner_(values, marks), values_(values), marks_(marks) {}

    template <class Out, class Text>
    void collection(Out& out, const Text& type) {
        const std::string_view name(type);
        std::size_t number = 0;
        while (number < collections_.size() && collections_[number] != name) {
            ++number;
        }
        const DecimalText digits(number);
        out.append("@@collection");
        out.append(digits.view());
        if (number == collections_.size()) {
            collections_.emplace_back(name);
            mark('c', number, name);
        }
    }
    template <class Out>
    void edges(Out& out, std::string_view type) {
        out.append("@@edges");
        mark('e', 0, type);
    }
    template <class Out>
    void attributePart(Out& out, std::string_view part, bool asWritten) {
        inner_.attributePart(out, part, asWritten);
    }
    template <class Out, class Text>
    void value(Out& out, const Text& value, ValueForm form) {
        inner_.value(out, value, form);
    }

private:
    void mark(char kind, std::size_t number, std::string_view name) {
        const std::size_t begin = values_.size();
        appendJSONString(values_, name);
        marks_.push_back({kind, number, begin, values_.size()});
    }

    BoundForms inner_;
    TextBuffer& values_;
    std::vector<ParameterMark>& marks_;
    std::vector<std::string> collections_;
};

// The query's variables. A collection's name written bare where a variable
// of that name is in scope is read as the variable, backticks or not, so
// each variable differs from every collection name the query uses (its two
// vertex collections and its edge collection): where its usual name is one
// of them it takes underscores after it until it is none. The usual names
// differ and end in no underscore, so the chosen ones differ too.
struct Variables {
    std::string start;  // the start entity's subquery, n<index>
    std::string x;      // its documents
    std::string s, v, e, p;
    std::string paths;  // r<relation index>
    std::string r;
    std::string vertex;         // v. before an end's attribute
    std::string eachEdge;       // p.edges[*]. before a relation's attribute
    std::string eachEdgeMatch;  // p.edges[* RETURN CURRENT. before one matched by LIKE

    Variables(std::int64_t from, std::int64_t index, const std::string (&names)[3])
        : start(chosen(NodeName(from).view(), names)),
          x(chosen("x", names)),
          s(chosen("s", names)),
          v(chosen("v", names)),
          e(chosen("e", names)),
          p(chosen("p", names)),
          paths(chosen(DecimalText(index, 'r').view(), names)),
          r(chosen("r", names)),
          vertex(v + '.'),
          eachEdge(p + ".edges[*]."),
          eachEdgeMatch(p + ".edges[* RETURN CURRENT.") {}

    static std::string chosen(std::string_view usual, const std::string (&names)[3]) {
        std::string name(usual);
        while (std::find(std::begin(names), std::end(names), name) != std::end(names)) {
            name.push_back('_');
        }
        return name;
    }
};

// The condition over every edge of the path: its operator ALL over each
// edge's attribute, or, for LIKE, which has no ALL form, each edge's match
// projected and all of them true.
template <class Out, class Forms>
void appendEdgeCondition(Out& out, const constraintView& condition, const Variables& names, Forms& forms) {
    const Comparison comparison = chooseComparison(condition.DataType, condition.MatchType);
    if (isLikePattern(comparison.form)) {
        createQueryConstraint(out, condition, comparison, forms, names.eachEdgeMatch);
        out.append("] ALL == true");
        return;
    }
    const std::string all = "ALL " + std::string(comparison.op);
    createQueryConstraint(out, condition, Comparison{all, comparison.form}, forms, names.eachEdge);
}

// One of the traversal's FILTER lines: condition(out) between its lead and
// its line feed.
template <class Out, class Condition>
void appendTraversalFilter(Out& out, Condition condition) {
    out.append("\t\tFILTER ");
    condition(out);
    out.push_back('\n');
}

// WITH the start's and the end's collections, once each.
template <class Out, class Forms>
void appendWith(Out& out, const std::string& from, const std::string& to, Forms& forms) {
    out.append("WITH ");
    forms.collection(out, from);
    if (to != from) {
        out.append(", ");
        forms.collection(out, to);
    }
    out.push_back('\n');
}

// The traversal from each start document, its end vertex kept where it is
// a document of the end entity's collection that meets the end entity's
// conditions.
template <class Out, class Forms>
void appendTraversal(Out& out, const LocatedRelation& relation, const KeptEntityView& end, const Variables& names,
                     Forms& forms) {
    const auto [min, max] = depthOf(relation);
    appendPieces(out, {kNodeLet,     names.paths,
                       kSubqueryFor, names.s,
                       " IN ",       names.start,
                       "\n\t\tFOR ", names.v,
                       ", ",         names.e,
                       ", ",         names.p,
                       " IN ",       DecimalText(min).view(),
                       "..",         DecimalText(max).view(),
                       " ",          directionOf(relation),
                       " ",          names.s,
                       " "});
    forms.edges(out, relation.Type);
    out.push_back('\n');
    for (const constraintView& condition : relation.Constraints) {
        appendTraversalFilter(out, [&](Out& o) { appendEdgeCondition(o, condition, names, forms); });
    }
    appendTraversalFilter(out, [&](Out& o) {
        o.append("IS_SAME_COLLECTION(");
        forms.value(o, end.Type, ValueForm::StringLiteral);
        appendPieces(o, {", ", names.v, ")"});
    });
    forEachCondition(end.Constraints, [&](const auto& condition) {
        appendTraversalFilter(out, [&](Out& o) { createQueryConstraint(o, condition, forms, names.vertex); });
        return true;
    });
    appendPieces(out, {"\t\tRETURN ", names.p, "\n)\nFOR ", names.r, " in ", names.paths, "\nRETURN ", names.r});
}

// The relation's whole query, of one that the check let pass. The
// entities' records are read one at a time (each read reuses the last's).
template <class Out, class Forms>
void writeQuery(Out& out, const LocatedRelation& relation, std::int64_t index, KeptEntities& entities, Forms& forms) {
    const std::int64_t from = relation.EntityFrom.value;
    const std::string to(std::string_view(entities.entity(static_cast<std::size_t>(relation.EntityTo.value)).Type));
    const KeptEntityView& start = entities.entity(static_cast<std::size_t>(from));
    const std::string names[3] = {std::string(std::string_view(start.Type)), to, relation.Type.text};
    const Variables variables(from, index, names);
    appendWith(out, names[0], to, forms);
    createSubquery(out, start, variables.start, variables.x, forms);
    out.push_back('\n');
    appendTraversal(out, relation, entities.entity(static_cast<std::size_t>(relation.EntityTo.value)), variables,
                    forms);
}

}  // namespace

const LocatedRelation& readRelation(const EntityModel& model, std::size_t i, LocatedRelation& out) {
    model.withStore([&](const auto& store) { readKeptRelation(model.document(), store, i, out); });
    return out;
}

Status RelationBlocks::check(std::size_t i) {
    const LocatedRelation& relation = this->relation(i);
    if (Status status = checkRelationShape(relation, static_cast<std::int64_t>(i), workspace_.entities.size());
        !status) {
        return status;
    }
    for (const std::int64_t end : {relation.EntityFrom.value, relation.EntityTo.value}) {
        if (Status status = checkNodeQuery(workspace_.entities.entity(static_cast<std::size_t>(end))); !status) {
            return status;
        }
    }
    for (const constraintView& condition : relation.Constraints) {
        if (Status status = checkQueryConstraint(condition); !status) {
            return status;
        }
    }
    return {};
}

std::string_view RelationBlocks::text(std::size_t i) {
    query_.clear();
    TraversalTextForms forms;
    writeQuery(query_, relation(i), static_cast<std::int64_t>(i), workspace_.entities, forms);
    return query_.view();
}

void RelationBlocks::bound(std::size_t i, BoundQueriesBuilder& queries) {
    addBoundBlock<TraversalBoundForms>(queries, workspace_.text, workspace_.values, workspace_.parameters,
                                       [&](TextBuffer& out, TraversalBoundForms& forms) {
                                           writeQuery(out, relation(i), static_cast<std::int64_t>(i),
                                                      workspace_.entities, forms);
                                       });
}

}  // namespace aqlgen::aql
