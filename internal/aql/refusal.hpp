// SPDX-License-Identifier: Apache-2.0
// The one rule that refuses a condition, and with it the document's text:
// its operator asks for a bare value and its value is none (a bare value
// must be a JSON number, true, false or null). The entity model judges each
// condition by it as the condition's object closes (entity_model.hpp), and
// the relations' check calls it on their conditions (checkQueryConstraint),
// so a new refusal is made here and nowhere else.
#pragma once

#include <string_view>

#include "aql/comparison.hpp"
#include "aql/messages.hpp"
#include "aql/records.hpp"
#include "aql/written_forms.hpp"
#include "support/status.hpp"

namespace aqlgen::aql {

// Whether a condition whose DataType and MatchType chose comparison has a
// written form; value() gives its Value, asked for only when the rule needs it.
template <class ValueText>
bool hasWrittenForm(const Comparison& comparison, ValueText value) {
    return comparison.form != ValueForm::Bare || isBareValue(value());
}

// The condition's refusal, or none.
template <class Constraint>
Status checkQueryConstraint(const Constraint& constraint) {
    const Comparison comparison = chooseComparison(constraint.DataType, constraint.MatchType);
    if (!hasWrittenForm(comparison, [&] { return std::string_view(constraint.Value); })) {
        return unexpected(invalidBareValue(constraint));
    }
    return {};
}

// The first condition of the entity that is refused.
template <class Entity>
Status checkNodeQuery(const Entity& node) {
    Status status;
    forEachCondition(node.Constraints, [&](const auto& constraint) {
        status = checkQueryConstraint(constraint);
        return status.has_value();
    });
    return status;
}

}  // namespace aqlgen::aql
