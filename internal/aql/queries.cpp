// SPDX-License-Identifier: Apache-2.0
// One query per entry, as text and in bound form, and their JSON texts.
#include "aqlgen/queries.hpp"

#include "aql/bound_forms.hpp"
#include "aql/messages.hpp"
#include "aql/query.hpp"
#include "aql/query_text.hpp"
#include "aql/text_writer.hpp"
#include "aql/workspace.hpp"

namespace aqlgen::aql {

namespace {

// For larger documents, and small ones of a shape the walk's writer leaves
// to the tape: once every failure of the text has been ruled out, calls
// write(entityIndex, entity) for each entry of the return list, in order.
template <class Write>
Status forEachEntry(std::string_view document, Workspace& workspace, Write write) {
    if (Status status = indexDocument(document, workspace.index, true); !status) {
        return status;
    }
    const IndexedReturnList returned(document, workspace.index);
    IndexedEntities& entities = workspace.entities;
    if (Status status = checkQuery(returned, entities); !status) {
        return status;
    }
    for (std::size_t k = 0; k < returned.size(); ++k) {
        const std::int64_t entityIndex = returned[k];
        write(entityIndex, entities.entity(static_cast<std::size_t>(entityIndex)));
    }
    return {};
}

// The entry's block, of an entity checkQuery let pass, written into the
// workspace's text with forms.
template <class Forms>
void writeBlock(Workspace& workspace, std::int64_t entityIndex, const EntityRecord& entity, Forms& forms) {
    workspace.text.clear();
    createNodeQuery(workspace.text, entity, NodeName(entityIndex).view(), forms);
}

}  // namespace

Result<std::vector<std::string>> GenerateQueries(std::string_view document) {
    WorkspaceLease workspace(document);
    if (Status status;
        document.size() <= kCheckedDocumentLimit && writeDuringWalk(document, *workspace, false, status)) {
        if (!status) {
            return unexpected(std::move(status).error());
        }
        return workspace->writer.queries(IndexedReturnList(document, workspace->index));
    }
    std::vector<std::string> blocks;
    Status status = forEachEntry(document, *workspace, [&](std::int64_t entityIndex, const EntityRecord& entity) {
        if (blocks.capacity() == 0) {
            blocks.reserve(workspace->index.returned().size());
        }
        WrittenForms forms;
        writeBlock(*workspace, entityIndex, entity, forms);
        blocks.emplace_back(workspace->text.view());
    });
    if (!status) {
        return unexpected(std::move(status).error());
    }
    return blocks;
}

Result<std::vector<BoundQuery>> GenerateBoundQueries(std::string_view document) {
    WorkspaceLease workspace(document);
    if (Status status;
        document.size() <= kCheckedDocumentLimit && writeDuringWalk(document, *workspace, true, status)) {
        if (!status) {
            return unexpected(std::move(status).error());
        }
        return workspace->writer.boundQueries(IndexedReturnList(document, workspace->index));
    }
    std::vector<BoundQuery> blocks;
    Status status = forEachEntry(document, *workspace, [&](std::int64_t entityIndex, const EntityRecord& entity) {
        if (blocks.capacity() == 0) {
            blocks.reserve(workspace->index.returned().size());
        }
        workspace->values.clear();
        workspace->parameters.clear();
        BoundForms forms(workspace->values, workspace->parameters);
        writeBlock(*workspace, entityIndex, entity, forms);
        const std::vector<ParameterMark>& marks = workspace->parameters;
        makeBoundQuery(blocks.emplace_back(), workspace->text.view(), marks.data(), marks.data() + marks.size(),
                       workspace->values);
    });
    if (!status) {
        return unexpected(std::move(status).error());
    }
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
