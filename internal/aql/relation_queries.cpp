// SPDX-License-Identifier: Apache-2.0
// The relations' queries, where they are asked for (QueryOptions): for each
// entry of Return.Relations, the subqueries of the relation's two entities,
// written by the node block's own pieces (query_text.hpp), and a traversal
// from the first to the second along the relation's edge collection:
//
//   LET n0 = (
//   <tab>FOR x IN Person <line feed>
//   <tab>RETURN x
//   )
//   LET n1 = (
//   <tab>FOR x IN City <line feed>
//   <tab>RETURN x
//   )
//   LET r0 = (
//   <tab>FOR s IN n0
//   <tab><tab>FOR v, e, p IN 1..2 OUTBOUND s livesIn
//   <tab><tab>FILTER p.edges[*].since ALL >= 2000
//   <tab><tab>FILTER p.edges[* RETURN CURRENT.kind LIKE "home%"] ALL == true
//   <tab><tab>FILTER v._id IN n1[*]._id
//   <tab><tab>RETURN p
//   )
//   FOR r in r0
//   RETURN r
//
// A relation's condition holds for every edge of the path: its operator and
// value as an entity's condition has them, over the attribute of each edge
// (ALL), and LIKE, which has no ALL form, over the inline projection of
// each edge's match. The same entity at both ends has one subquery.
//
// Every failure is ruled out before any of these queries is written, in the
// order of Return.Relations and, for each relation, its Type, EntityFrom,
// EntityTo, Depth, then the values of the two entities and of its own
// conditions.
#include <cstddef>
#include <cstdint>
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
#include "aql/relation_index.hpp"
#include "aql/relation_queries.hpp"
#include "aql/text_writer.hpp"
#include "aql/written_forms.hpp"
#include "aqlgen/queries.hpp"
#include "support/decimal_text.hpp"

namespace aqlgen::aql {

namespace {

// The depth's bounds as the traversal writes them: both 0 (no Depth) is one
// step.
std::pair<std::int64_t, std::int64_t> depthOf(const PlacedRelation& relation) noexcept {
    if (relation.Min.value == 0 && relation.Max.value == 0) {
        return {1, 1};
    }
    return {relation.Min.value, relation.Max.value};
}

Status checkRelationShape(const PlacedRelation& relation, std::int64_t index, std::size_t entityCount) {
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
    return {};
}

// The text's forms of names and values, and the edge collection as a name.
struct TraversalTextForms : WrittenForms {
    template <class Out>
    static void edges(Out& out, std::string_view type) {
        appendName(out, type);
    }
};

// The bound form: the entities' collections as @@collection0, @@collection1
// in writing order, the edge collection as @@edges, the attribute parts and
// values numbered through the whole query as in an entity's block.
class TraversalBoundForms {
public:
    TraversalBoundForms(TextBuffer& values, std::vector<ParameterMark>& marks) noexcept
        : inner_(values, marks), values_(values), marks_(marks) {}

    template <class Out, class Text>
    void collection(Out& out, const Text& type) {
        const DecimalText number(collections_);
        out.append("@@collection");
        out.append(number.view());
        mark('c', collections_++, type);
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
    std::size_t collections_ = 0;
};

// The entity's subquery, as its node block has it, and a line feed.
template <class Out, class Forms>
void appendSubquery(Out& out, const EntityRecord& entity, std::int64_t index, Forms& forms) {
    createSubquery(out, entity, NodeName(index).view(), forms);
    out.push_back('\n');
}

// The condition over every edge of the path p.
template <class Out, class Forms>
void appendEdgeCondition(Out& out, const PlacedCondition& condition, Forms& forms) {
    const Comparison comparison = chooseComparison(condition.DataType, condition.MatchType);
    const bool asWritten = holdsNothingToEscape(std::string_view(condition.Attribute));
    const auto path = [&] {
        appendAttributePath(out, condition.Attribute,
                            [&](Out& into, std::string_view part) { forms.attributePart(into, part, asWritten); });
    };
    const bool like = comparison.form == ValueForm::Prefix || comparison.form == ValueForm::Suffix ||
                      comparison.form == ValueForm::Substring;
    if (like) {
        out.append("p.edges[* RETURN CURRENT.");
        path();
        out.push_back(' ');
        out.append(comparison.op);
        out.push_back(' ');
        forms.value(out, condition.Value, comparison.form);
        out.append("] ALL == true");
        return;
    }
    out.append("p.edges[*].");
    path();
    out.append(" ALL ");
    out.append(comparison.op);
    out.push_back(' ');
    forms.value(out, condition.Value, comparison.form);
}

template <class Out, class Forms>
void appendTraversal(Out& out, const PlacedRelation& relation, std::int64_t index, Forms& forms) {
    const DecimalText name(index, 'r');
    const auto [min, max] = depthOf(relation);
    out.append("LET ");
    out.append(name.view());
    out.append(" = (\n\tFOR s IN ");
    out.append(NodeName(relation.EntityFrom.value).view());
    out.append("\n\t\tFOR v, e, p IN ");
    out.append(std::to_string(min));
    out.append("..");
    out.append(std::to_string(max));
    out.append(" OUTBOUND s ");
    forms.edges(out, relation.Type);
    out.push_back('\n');
    for (const PlacedCondition& condition : relation.Constraints) {
        out.append("\t\tFILTER ");
        appendEdgeCondition(out, condition, forms);
        out.push_back('\n');
    }
    out.append("\t\tFILTER v._id IN ");
    out.append(NodeName(relation.EntityTo.value).view());
    out.append("[*]._id\n\t\tRETURN p\n)\nFOR r in ");
    out.append(name.view());
    out.append("\nRETURN r");
}

// The relation's whole query, of one that checkRelations let pass.
template <class Forms>
std::string relationQuery(const PlacedRelation& relation, std::int64_t index, IndexedEntities& entities, Forms& forms) {
    std::string query;
    const std::int64_t from = relation.EntityFrom.value;
    const std::int64_t to = relation.EntityTo.value;
    appendSubquery(query, entities.entity(static_cast<std::size_t>(from)), from, forms);
    if (to != from) {
        appendSubquery(query, entities.entity(static_cast<std::size_t>(to)), to, forms);
    }
    appendTraversal(query, relation, index, forms);
    return query;
}

}  // namespace

Status checkRelations(const RelationIndex& index, IndexedEntities& entities) {
    const std::vector<PlacedRelation>& relations = index.relations();
    for (const PlacedInteger& returned : index.returned()) {
        if (!namesAnEntity(returned.value, relations.size())) {
            return unexpected(relationIndexOutOfRange(returned.value, relations.size(), returned.at));
        }
        const PlacedRelation& relation = relations[static_cast<std::size_t>(returned.value)];
        if (Status status = checkRelationShape(relation, returned.value, entities.size()); !status) {
            return status;
        }
        for (const std::int64_t end : {relation.EntityFrom.value, relation.EntityTo.value}) {
            if (Status status = checkNodeQuery(entities.entity(static_cast<std::size_t>(end))); !status) {
                return status;
            }
        }
        for (const PlacedCondition& condition : relation.Constraints) {
            if (Status status = checkQueryConstraint(condition); !status) {
                return status;
            }
        }
    }
    return {};
}

void appendRelationQueries(const RelationIndex& index, IndexedEntities& entities, std::vector<std::string>& queries) {
    for (const PlacedInteger& returned : index.returned()) {
        TraversalTextForms forms;
        queries.push_back(relationQuery(index.relations()[static_cast<std::size_t>(returned.value)], returned.value,
                                        entities, forms));
    }
}

void appendRelationQueries(const RelationIndex& index, IndexedEntities& entities, std::vector<BoundQuery>& queries) {
    TextBuffer values;
    std::vector<ParameterMark> marks;
    for (const PlacedInteger& returned : index.returned()) {
        values.clear();
        marks.clear();
        TraversalBoundForms forms(values, marks);
        const std::string query =
            relationQuery(index.relations()[static_cast<std::size_t>(returned.value)], returned.value, entities, forms);
        makeBoundQuery(queries.emplace_back(), query, marks.data(), marks.data() + marks.size(), values);
    }
}

}  // namespace aqlgen::aql
