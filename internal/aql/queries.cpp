// SPDX-License-Identifier: Apache-2.0
// One query per entry, as text and in bound form, and their JSON texts.
#include "aqlgen/queries.hpp"

#include "aql/messages.hpp"
#include "aql/query.hpp"
#include "aql/query_text.hpp"
#include "aql/text_writer.hpp"

namespace aqlgen::aql {

namespace {

// The bound form's names and values: the collection as @@collection, each
// part of an attribute path as @a0, @a1, ... and each value as @v0, @v1, ...,
// each with its value as JSON text; a bare value stays as the document wrote
// it, any other is the string its literal would hold.
class BoundForms {
public:
    explicit BoundForms(BoundQuery& bound) noexcept : bound_(bound) {}

    template <class Out>
    void collection(Out& out, std::string_view type) {
        out.append("@@collection");
        bound_.bindVars.push_back({"@collection", JSONString(type)});
    }
    template <class Out>
    void attributePart(Out& out, std::string_view part) {
        parameter(out, 'a', attributes_++, JSONString(part));
    }
    template <class Out>
    void value(Out& out, std::string_view value, ValueForm form) {
        if (form == ValueForm::Bare) {
            parameter(out, 'v', values_++, std::string(value));
            return;
        }
        std::string pattern;
        appendLikePattern(pattern, value, form, [](std::string& o, std::string_view v) { o.append(v); });
        parameter(out, 'v', values_++, JSONString(pattern));
    }

private:
    template <class Out>
    void parameter(Out& out, char kind, std::size_t number, std::string json) {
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
        createNodeQuery(out, entity, NodeName(entityIndex).view());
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
        BoundQuery& bound = blocks.emplace_back();
        BoundForms forms(bound);
        TextWriter out(bound.query);
        createNodeQuery(out, entity, NodeName(entityIndex).view(), forms);
        out.finish();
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
