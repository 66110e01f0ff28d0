// One query per entry, as text and in bound form, and their JSON texts.
#include "aqlgen/queries.hpp"

#include "aql/messages.hpp"
#include "aql/query.hpp"
#include "aql/query_text.hpp"
#include "aql/text_writer.hpp"

namespace aqlgen::aql {

namespace {

// Writes one block with bind parameters and collects their values.
class BoundBlockWriter {
public:
    explicit BoundBlockWriter(BoundQuery& bound) noexcept : bound_(bound) {}

    void write(const EntityRecord& node, std::string_view name) {
        TextWriter out(bound_.query);
        bound_.bindVars.push_back({"@collection", JSONString(node.Type)});
        appendNodeBlock(
            out, node, name, [](TextWriter& o) { o.append("@@collection"); },
            [this](TextWriter& o, const auto& constraint) { expression(o, constraint); });
        out.finish();
    }

private:
    template <class Constraint>
    void expression(TextWriter& out, const Constraint& constraint) {
        const Comparison comparison = chooseComparison(constraint.DataType, constraint.MatchType);
        out.append("x.");
        std::string_view path = constraint.Attribute;
        for (;;) {
            const std::size_t point = path.find('.');
            parameter(out, 'a', attributes_++, JSONString(path.substr(0, point)));
            if (point == std::string_view::npos) {
                break;
            }
            out.push_back('.');
            path.remove_prefix(point + 1);
        }
        out.push_back(' ');
        out.append(comparison.op);
        out.push_back(' ');
        parameter(out, 'v', values_++, value(constraint.Value, comparison.form));
    }

    // A bare value stays as the document wrote it; any other is the string
    // the literal holds, LIKE percent signs included.
    static std::string value(std::string_view text, ValueForm form) {
        if (form == ValueForm::Bare) {
            return std::string(text);
        }
        std::string content;
        if (form == ValueForm::Suffix || form == ValueForm::Substring) {
            content.push_back('%');
        }
        content.append(text);
        if (form == ValueForm::Prefix || form == ValueForm::Substring) {
            content.push_back('%');
        }
        return JSONString(content);
    }

    void parameter(TextWriter& out, char kind, std::size_t number, std::string json) {
        std::string name(1, kind);
        name.append(std::to_string(number));
        out.push_back('@');
        out.append(name);
        bound_.bindVars.push_back({std::move(name), std::move(json)});
    }

    BoundQuery& bound_;
    std::size_t attributes_ = 0;
    std::size_t values_ = 0;
};

}  // namespace

Result<std::vector<std::string>> GenerateQueries(std::string_view document) {
    Result<Query> query = prepareQuery(document);
    if (!query) {
        return unexpected(std::move(query).error());
    }
    std::vector<std::string> blocks;
    query->forEachEntry([&](std::int64_t entityIndex, const EntityRecord& entity) {
        std::string& block = blocks.emplace_back();
        TextWriter out(block);
        appendNodeQuery(out, entity, NodeName(entityIndex).view());
        out.finish();
    });
    return blocks;
}

Result<std::vector<BoundQuery>> GenerateBoundQueries(std::string_view document) {
    Result<Query> query = prepareQuery(document);
    if (!query) {
        return unexpected(std::move(query).error());
    }
    std::vector<BoundQuery> blocks;
    query->forEachEntry([&](std::int64_t entityIndex, const EntityRecord& entity) {
        BoundBlockWriter(blocks.emplace_back()).write(entity, NodeName(entityIndex).view());
    });
    return blocks;
}

std::string QueriesJSON(const std::vector<std::string>& queries) {
    std::string json = "{\"queries\":[";
    for (std::size_t i = 0; i < queries.size(); ++i) {
        if (i != 0) {
            json.push_back(',');
        }
        json.append(JSONString(queries[i]));
    }
    json.append("]}");
    return json;
}

std::string BoundQueriesJSON(const std::vector<BoundQuery>& queries) {
    std::string json = "{\"queries\":[";
    for (std::size_t i = 0; i < queries.size(); ++i) {
        if (i != 0) {
            json.push_back(',');
        }
        json.append("{\"query\":").append(JSONString(queries[i].query)).append(",\"bindVars\":{");
        for (std::size_t v = 0; v < queries[i].bindVars.size(); ++v) {
            if (v != 0) {
                json.push_back(',');
            }
            json.append(JSONString(queries[i].bindVars[v].name)).push_back(':');
            json.append(queries[i].bindVars[v].value);
        }
        json.append("}}");
    }
    json.append("]}");
    return json;
}

}  // namespace aqlgen::aql
