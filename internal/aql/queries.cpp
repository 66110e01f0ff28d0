// SPDX-License-Identifier: Apache-2.0
// One query per entry, as text and in bound form, and their JSON texts.
#include "aqlgen/queries.hpp"

#include <charconv>

#include "aql/messages.hpp"
#include "aql/query.hpp"
#include "aql/query_text.hpp"
#include "aql/text_writer.hpp"
#include "aql/workspace.hpp"

namespace aqlgen::aql {

namespace {

// A number in decimal, without allocating.
class NumberText {
public:
    explicit NumberText(std::size_t number) noexcept {
        const auto [end, ec] = std::to_chars(text_, text_ + sizeof text_, number);
        size_ = static_cast<std::size_t>(end - text_);
    }
    [[nodiscard]] std::string_view view() const noexcept { return {text_, size_}; }

private:
    char text_[24] = {};
    std::size_t size_ = 0;
};

// The bound form's names and values: the collection as @@collection, each
// part of an attribute path as @a0, @a1, ... and each value as @v0, @v1, ...,
// each with its value as JSON text; a bare value stays as the document wrote
// it, any other is the string its literal would hold. The values are
// written into the workspace, so that the block's bind variables can be
// made at their exact sizes once it is complete.
class BoundForms {
public:
    explicit BoundForms(Workspace& workspace) noexcept : text_(workspace.values), marks_(workspace.parameters) {}

    template <class Out, class Text>
    void collection(Out& out, const Text& type) {
        out.append("@@collection");
        appendJSONString(text_, type, holdsNothingToEscape(type));
        mark('@', 0);
    }
    template <class Out>
    void attributePart(Out& out, std::string_view part, bool asWritten) {
        parameter(out, 'a', attributes_++);
        appendJSONString(text_, part, asWritten);
        mark('a', attributes_ - 1);
    }
    template <class Out, class Text>
    void value(Out& out, const Text& value, ValueForm form) {
        parameter(out, 'v', values_++);
        if (form == ValueForm::Bare) {
            text_.append(value);
        } else {
            const bool asWritten = holdsNothingToEscape(value);
            text_.push_back('"');
            appendLikePattern(text_, value, form, [asWritten](TextBuffer& o, std::string_view v) {
                appendJSONStringContent(o, v, asWritten);
            });
            text_.push_back('"');
        }
        mark('v', values_ - 1);
    }

private:
    // text as a JSON string's content; asWritten: it holds nothing to escape.
    static void appendJSONStringContent(TextBuffer& out, std::string_view text, bool asWritten) {
        if (asWritten) {
            out.append(text);
        } else {
            aql::appendJSONStringContent(out, text);
        }
    }
    static void appendJSONString(TextBuffer& out, std::string_view text, bool asWritten) {
        out.push_back('"');
        appendJSONStringContent(out, text, asWritten);
        out.push_back('"');
    }
    template <class Out>
    static void parameter(Out& out, char kind, std::size_t number) {
        const NumberText digits(number);
        out.push_back('@');
        out.push_back(kind);
        out.append(digits.view());
    }
    void mark(char kind, std::size_t number) { marks_.push_back({kind, number, text_.size()}); }

    TextBuffer& text_;  // the values' JSON texts
    std::vector<ParameterMark>& marks_;
    std::size_t attributes_ = 0;
    std::size_t values_ = 0;
};

// Calls write(entityIndex, entity) for each entry of the return list, in
// order, until one fails; every failure of the text is found first, before
// the first entry for a large document, as each is written for a small one.
template <class Write>
Status forEachEntry(std::string_view document, Workspace& workspace, Write write) {
    const bool large = document.size() > kCheckedDocumentLimit;
    if (Status status = indexDocument(document, workspace.index, large); !status) {
        return status;
    }
    const IndexedReturnList returned(document, workspace.index);
    IndexedEntities& entities = workspace.entities;
    if (large) {
        if (Status status = checkQuery(returned, entities); !status) {
            return status;
        }
    }
    for (std::size_t k = 0; k < returned.size(); ++k) {
        const std::int64_t entityIndex = returned[k];
        if (!namesAnEntity(entityIndex, entities.size())) {
            return unexpected(indexOutOfRange(entityIndex, entities.size(), returned.offset(k)));
        }
        if (Status status = write(entityIndex, entities.entity(static_cast<std::size_t>(entityIndex))); !status) {
            return status;
        }
    }
    return {};
}

// The entry's block written into the workspace's text with forms, each
// condition checked as it is written.
template <class Forms>
Status writeBlock(Workspace& workspace, std::int64_t entityIndex, const EntityRecord& entity, Checked<Forms>& forms) {
    workspace.text.clear();
    if (!createNodeQuery(workspace.text, entity, NodeName(entityIndex).view(), forms)) {
        return forms.refusal();
    }
    return {};
}

}  // namespace

Result<std::vector<std::string>> GenerateQueries(std::string_view document) {
    WorkspaceLease workspace(document);
    std::vector<std::string> blocks;
    Status status = forEachEntry(document, *workspace, [&](std::int64_t entityIndex, const EntityRecord& entity) {
        if (blocks.capacity() == 0) {
            blocks.reserve(workspace->index.returned().size());
        }
        Checked<WrittenForms> forms;
        if (Status written = writeBlock(*workspace, entityIndex, entity, forms); !written) {
            return written;
        }
        blocks.emplace_back(workspace->text.view());
        return Status{};
    });
    if (!status) {
        return unexpected(std::move(status).error());
    }
    return blocks;
}

Result<std::vector<BoundQuery>> GenerateBoundQueries(std::string_view document) {
    WorkspaceLease workspace(document);
    std::vector<BoundQuery> blocks;
    Status status = forEachEntry(document, *workspace, [&](std::int64_t entityIndex, const EntityRecord& entity) {
        if (blocks.capacity() == 0) {
            blocks.reserve(workspace->index.returned().size());
        }
        workspace->values.clear();
        workspace->parameters.clear();
        Checked<BoundForms> forms(*workspace);
        if (Status written = writeBlock(*workspace, entityIndex, entity, forms); !written) {
            return written;
        }
        BoundQuery& bound = blocks.emplace_back();
        bound.query.assign(workspace->text.view());
        bound.bindVars.reserve(workspace->parameters.size());
        std::size_t start = 0;
        for (const ParameterMark& mark : workspace->parameters) {
            BindVariable& variable = bound.bindVars.emplace_back();
            if (mark.kind == '@') {
                variable.name = "@collection";
            } else {
                const NumberText digits(mark.number);
                variable.name.push_back(mark.kind);
                variable.name.append(digits.view());
            }
            variable.value.assign(workspace->values.view(start, mark.end - start));
            start = mark.end;
        }
        return Status{};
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
