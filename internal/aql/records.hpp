// SPDX-License-Identifier: Apache-2.0
// The query description document as records. Each field's name is also its
// key in the document; a field the document leaves out keeps its zero value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "json/describe.hpp"
#include "json/located_text.hpp"

namespace aqlgen::aql {

// One condition, of an entity or of a relation. Numbers and truth values
// arrive as text too. Text is std::string in records that own their texts
// (the tests' reference conversion fills such); the converter reads entities
// with located texts: views of the document bytes or of decoded copies, with
// where in the document each came from.
template <class Text>
struct basicConstraintStruct {
    Text Attribute;
    Text Value;
    Text DataType;
    Text MatchType;
};

template <class Text>
struct basicEntityStruct {
    Text Type;  // the collection the entity's documents live in
    std::vector<basicConstraintStruct<Text>> Constraints;
};

using constraintStruct = basicConstraintStruct<std::string>;
using entityStruct = basicEntityStruct<std::string>;
using constraintView = basicConstraintStruct<json::LocatedText>;
using entityView = basicEntityStruct<json::LocatedText>;

// visit(condition) for each condition of a list in order, while it returns
// true; false when it stopped the walk. A list that is no container (the
// entity model's, model_blocks.hpp) walks itself with forEach.
template <class Constraints, class Visit>
bool forEachCondition(const Constraints& constraints, Visit visit) {
    if constexpr (requires { constraints.forEach(visit); }) {
        return constraints.forEach(visit);
    } else {
        for (const auto& constraint : constraints) {
            if (!visit(constraint)) {
                return false;
            }
        }
        return true;
    }
}

struct searchDepthStruct {
    std::int64_t Min = 0;
    std::int64_t Max = 0;
};

struct relationStruct {
    std::string Type;
    std::int64_t EntityFrom = 0;
    std::int64_t EntityTo = 0;
    searchDepthStruct Depth;
    std::vector<constraintStruct> Constraints;
    // The traversal's direction, read only where the relations' queries are
    // written; elsewhere a value of any kind is passed over.
    json::AnyValue Direction;
};

struct returnStruct {
    std::vector<std::int64_t> Entities;  // the return list: entity indices in query order
    std::vector<std::int64_t> Relations;
};

struct parsedJSON {
    returnStruct Return;
    std::vector<entityStruct> Entities;
    std::vector<relationStruct> Relations;
};

}  // namespace aqlgen::aql

namespace aqlgen::json {

template <class Text>
struct Describe<aql::basicConstraintStruct<Text>> {
    using R = aql::basicConstraintStruct<Text>;
    static constexpr std::string_view name = "constraintStruct";
    static constexpr auto fields = std::tuple{field("Attribute", &R::Attribute), field("Value", &R::Value),
                                              field("DataType", &R::DataType), field("MatchType", &R::MatchType)};
};

template <class Text>
struct Describe<aql::basicEntityStruct<Text>> {
    using R = aql::basicEntityStruct<Text>;
    static constexpr std::string_view name = "entityStruct";
    static constexpr auto fields = std::tuple{field("Type", &R::Type), field("Constraints", &R::Constraints)};
};

template <>
struct Describe<aql::searchDepthStruct> {
    using R = aql::searchDepthStruct;
    static constexpr std::string_view name = "searchDepthStruct";
    static constexpr auto fields = std::tuple{field("Min", &R::Min), field("Max", &R::Max)};
};

template <>
struct Describe<aql::relationStruct> {
    using R = aql::relationStruct;
    static constexpr std::string_view name = "relationStruct";
    static constexpr auto fields =
        std::tuple{field("Type", &R::Type),   field("EntityFrom", &R::EntityFrom),   field("EntityTo", &R::EntityTo),
                   field("Depth", &R::Depth), field("Constraints", &R::Constraints), field("Direction", &R::Direction)};
};

template <>
struct Describe<aql::returnStruct> {
    using R = aql::returnStruct;
    static constexpr std::string_view name = "returnStruct";
    static constexpr auto fields = std::tuple{field("Entities", &R::Entities), field("Relations", &R::Relations)};
};

template <>
struct Describe<aql::parsedJSON> {
    using R = aql::parsedJSON;
    static constexpr std::string_view name = "parsedJSON";
    static constexpr auto fields =
        std::tuple{field("Return", &R::Return), field("Entities", &R::Entities), field("Relations", &R::Relations)};
};

}  // namespace aqlgen::json
