// SPDX-License-Identifier: Apache-2.0
#include "aql/read_document.hpp"

#include "aql/records.hpp"
#include "json/consumer.hpp"
#include "json/reader.hpp"

namespace aqlgen::aql {

namespace {

// Reads the document with the streaming writer beside the return list's index.
Status readStreaming(std::string_view document, Workspace& workspace, Form form) {
    workspace.writer.bind({workspace.text, workspace.filter, workspace.values, workspace.parameters}, form);
    ReturnIndex& returns = workspace.model;
    json::Tee<ReturnIndex, StreamingWriter> consumer(returns, workspace.writer);
    return json::Reader<json::Tee<ReturnIndex, StreamingWriter>>(document, consumer).read<parsedJSON>();
}

}  // namespace

Result<BlockSource> readDocument(std::string_view document, Workspace& workspace, Form form) {
    if (document.size() <= kStreamingLimit) {
        if (Status status = readStreaming(document, workspace, form); !status) {
            return unexpected(std::move(status).error());
        }
        if (!workspace.writer.leavesToTape()) {
            return BlockSource::Streamed;
        }
        workspace.bind(document);
    }
    if (Status status = readOnTape(document, workspace); !status) {
        return unexpected(std::move(status).error());
    }
    return BlockSource::Tape;
}

}  // namespace aqlgen::aql
