// Query text layout. For each returned entity:
//
//    \n                          (a blank, then the line feed)
//   LET n0 = (
//   \tFOR x IN Person \n
//   \tFILTER \tx.a == 1 AND\n
//   \t\tx.b == 2
//   \tRETURN x
//   )
//   FOR n in n0
//   RETURN n
//
// An entity without conditions gets no FILTER line: a FILTER with nothing
// after it is not valid AQL.
#include <charconv>

#include "aql/aql.hpp"
#include "aql/comparison.hpp"
#include "aql/written_forms.hpp"

namespace aqlgen::aql {

namespace {

std::string decimal(std::int64_t number) {
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, number);
    return std::string(digits, end);
}

Error invalidBareValue(const constraintStruct& constraint) {
    return Error{"invalid value " + quoteForMessage(constraint.Value) + " for attribute " +
                 quoteForMessage(constraint.Attribute) + " (data type " + quoteForMessage(constraint.DataType) +
                 "): expected a JSON number, true, false or null"};
}

Error indexOutOfRange(std::int64_t index, std::size_t entityCount) {
    return Error{"entity index " + decimal(index) +
                 " in Return.Entities is out of range (entity count: " + std::to_string(entityCount) + ")"};
}

void appendValue(std::string& out, std::string_view value, ValueForm form) {
    if (form == ValueForm::Bare) {
        out.append(value);
        return;
    }
    out.push_back('"');
    if (form == ValueForm::Suffix || form == ValueForm::Substring) {
        out.push_back('%');
    }
    appendStringContent(out, value);
    if (form == ValueForm::Prefix || form == ValueForm::Substring) {
        out.push_back('%');
    }
    out.push_back('"');
}

Status appendQueryConstraint(std::string& out, const constraintStruct& constraint) {
    const Comparison comparison = chooseComparison(constraint.DataType, constraint.MatchType);
    if (comparison.form == ValueForm::Bare && !isBareValue(constraint.Value)) {
        return invalidBareValue(constraint);
    }
    out.append("x.");
    appendAttributePath(out, constraint.Attribute);
    out.push_back(' ');
    out.append(comparison.op);
    out.push_back(' ');
    appendValue(out, constraint.Value, comparison.form);
    return {};
}

// "\tFILTER \te1 AND\n\t\te2 AND\n\t\te3": one blank before every AND, and a
// single expression is followed by one blank.
Status appendFilterLine(std::string& out, const std::vector<constraintStruct>& constraints) {
    out.append("\tFILTER ");
    for (std::size_t i = 0; i < constraints.size(); ++i) {
        if (i == 0) {
            out.push_back('\t');
        } else {
            out.append(i == 1 ? "AND\n\t\t" : " AND\n\t\t");
        }
        if (Status status = appendQueryConstraint(out, constraints[i]); !status) {
            return status;
        }
        if (i == 0) {
            out.push_back(' ');
        }
    }
    out.push_back('\n');
    return {};
}

Status appendNodeQuery(std::string& out, const entityStruct& node, std::string_view name) {
    out.append("LET ").append(name).append(" = (\n");
    out.append("\tFOR x IN ");
    appendName(out, node.Type);
    out.append(" \n");
    if (!node.Constraints.empty()) {
        if (Status status = appendFilterLine(out, node.Constraints); !status) {
            return status;
        }
    }
    out.append("\tRETURN x\n)");
    out.append("\nFOR n in ").append(name).append("\nRETURN n");
    return {};
}

}  // namespace

Result<std::string> createQueryConstraint(const constraintStruct& constraint) {
    std::string line;
    if (Status status = appendQueryConstraint(line, constraint); !status) {
        return std::move(status).error();
    }
    return line;
}

Result<std::string> createNodeQuery(const entityStruct& node, std::string_view name) {
    std::string block;
    if (Status status = appendNodeQuery(block, node, name); !status) {
        return std::move(status).error();
    }
    return block;
}

Result<std::string> createAllNodesQuery(const std::vector<std::int64_t>& returnEntitiesIndices,
                                        const std::vector<entityStruct>& entities) {
    std::string query;
    for (const std::int64_t entityIndex : returnEntitiesIndices) {
        if (entityIndex < 0 || static_cast<std::uint64_t>(entityIndex) >= entities.size()) {
            return indexOutOfRange(entityIndex, entities.size());
        }
        char nodeID[24] = {'n'};
        const auto [idEnd, ec] = std::to_chars(nodeID + 1, nodeID + sizeof nodeID, entityIndex);
        query.append(" \n");
        if (Status status = appendNodeQuery(query, entities[static_cast<std::size_t>(entityIndex)],
                                            std::string_view(nodeID, static_cast<std::size_t>(idEnd - nodeID)));
            !status) {
            return std::move(status).error();
        }
    }
    return query;
}

}  // namespace aqlgen::aql
