// The query text: for each entry of the return list a blank and a line feed,
// then the entity's node block:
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
#include <charconv>
#include <limits>

#include "aql/aql.hpp"
#include "aql/comparison.hpp"
#include "aql/written_forms.hpp"

namespace aqlgen::aql {

namespace {

Error invalidBareValue(const constraintStruct& constraint) {
    return Error{"invalid value " + quoteForMessage(constraint.Value) + " for attribute " +
                 quoteForMessage(constraint.Attribute) + " (data type " + quoteForMessage(constraint.DataType) +
                 "): expected a JSON number, true, false or null"};
}

Error indexOutOfRange(std::int64_t index, std::size_t entityCount) {
    return Error{"entity index " + std::to_string(index) +
                 " in Return.Entities is out of range (entity count: " + std::to_string(entityCount) + ")"};
}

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

void appendValue(TextWriter& out, std::string_view value, ValueForm form) {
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

Status appendQueryConstraint(TextWriter& out, const constraintStruct& constraint) {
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

// "\tFILTER \te1 AND\n\t\te2 AND\n\t\te3\n": one blank before every AND, and a
// single expression is followed by one blank.
Status appendFilterLine(TextWriter& out, const std::vector<constraintStruct>& constraints) {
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

Status appendNodeQuery(TextWriter& out, const entityStruct& node, std::string_view name) {
    out.append("LET ");
    out.append(name);
    out.append(" = (\n\tFOR x IN ");
    appendName(out, node.Type);
    out.append(" \n");
    if (!node.Constraints.empty()) {
        if (Status status = appendFilterLine(out, node.Constraints); !status) {
            return status;
        }
    }
    out.append("\tRETURN x\n)\nFOR n in ");
    out.append(name);
    out.append("\nRETURN n");
    return {};
}

constexpr std::string_view kBlockLeadIn = " \n";
constexpr std::size_t kNotYet = std::numeric_limits<std::size_t>::max();
// How far ahead of the writing the query text is grown (and zero-filled).
constexpr std::size_t kGrowth = std::size_t{64} * 1024;

// At least the length of the entity's node block: every name quoted with
// every byte escaped, every value in its longest form, the widest separator
// and operator.
std::size_t nodeQueryBound(const entityStruct& node, std::size_t nameLength) {
    std::size_t bound = 64 + 2 * nameLength + nameBound(node.Type);
    for (const constraintStruct& constraint : node.Constraints) {
        bound += 24 + attributePathBound(constraint.Attribute) + 2 * constraint.Value.size();
    }
    return bound;
}

// Per entity: its block's bound once computed, and where its first copy
// stands in the text once written; later entries copy those bytes.
struct BlockPlace {
    std::size_t bound = kNotYet;
    std::size_t offset = kNotYet;
    std::size_t length = 0;
};

}  // namespace

Result<std::string> createQueryConstraint(const constraintStruct& constraint) {
    std::string line;
    {
        TextWriter out(line);
        if (Status status = appendQueryConstraint(out, constraint); !status) {
            return std::move(status).error();
        }
    }
    return line;
}

Result<std::string> createNodeQuery(const entityStruct& node, std::string_view name) {
    std::string block;
    {
        TextWriter out(block);
        if (Status status = appendNodeQuery(out, node, name); !status) {
            return std::move(status).error();
        }
    }
    return block;
}

// The text is reserved at a bound of its size first, in one allocation: it
// may be far larger than the document, and the pages beyond what is written
// are never touched, so they cost no memory.
Result<std::string> createAllNodesQuery(const std::vector<std::int64_t>& returnEntitiesIndices,
                                        const std::vector<entityStruct>& entities) {
    std::vector<BlockPlace> places(returnEntitiesIndices.empty() ? 0 : entities.size());
    std::size_t bound = 0;
    for (const std::int64_t entityIndex : returnEntitiesIndices) {
        if (entityIndex < 0 || static_cast<std::uint64_t>(entityIndex) >= entities.size()) {
            continue;  // reported below, in writing order
        }
        BlockPlace& place = places[static_cast<std::size_t>(entityIndex)];
        if (place.bound == kNotYet) {
            place.bound =
                nodeQueryBound(entities[static_cast<std::size_t>(entityIndex)], NodeName(entityIndex).view().size());
        }
        bound += kBlockLeadIn.size() + place.bound;
    }

    std::string query;
    query.reserve(bound);
    {
        TextWriter out(query, kGrowth);
        for (const std::int64_t entityIndex : returnEntitiesIndices) {
            if (entityIndex < 0 || static_cast<std::uint64_t>(entityIndex) >= entities.size()) {
                return indexOutOfRange(entityIndex, entities.size());
            }
            BlockPlace& place = places[static_cast<std::size_t>(entityIndex)];
            out.append(kBlockLeadIn);
            if (place.offset != kNotYet) {
                out.appendWritten(place.offset, place.length);
                continue;
            }
            place.offset = out.size();
            const NodeName nodeID(entityIndex);
            if (Status status = appendNodeQuery(out, entities[static_cast<std::size_t>(entityIndex)], nodeID.view());
                !status) {
                return std::move(status).error();
            }
            place.length = out.size() - place.offset;
        }
    }
    return query;
}

}  // namespace aqlgen::aql
