// SPDX-License-Identifier: Apache-2.0
// The converter's road: a document checked and indexed, with every failure
// of its query text ruled out, so that the text can be written in pieces as
// it is made and never needs to be held whole. The document's bytes must
// outlive the Query: the text is read from them as it is written.
#pragma once

#include <string>
#include <string_view>

#include "aql/document_index.hpp"
#include "aql/indexed_entities.hpp"
#include "aql/workspace.hpp"
#include "support/output.hpp"
#include "support/status.hpp"

namespace aqlgen::aql {

// A Query holds its thread's workspace (aql/workspace.hpp): it is written
// and ended on the thread that prepared it.
class Query {
public:
    // Hands the text to out; nothing can fail here but out itself. The
    // entity records reused here have grown as large as they need while
    // prepareQuery checked every entity, so writing allocates nothing.
    void write(OutputBuffer& out);

private:
    friend Result<Query> prepareQuery(std::string_view jsonMsg);
    Query(std::string_view document, WorkspaceLease workspace) noexcept
        : document_(document), workspace_(std::move(workspace)) {}

    std::string_view document_;
    WorkspaceLease workspace_;  // the index and the entities' reader
};

// Checks the document and rules out every failure of its text; writes nothing.
Result<Query> prepareQuery(std::string_view jsonMsg);

// As prepareQuery; on failure it has also written the error's message and a
// line feed to standard output, as ConvertJSONToAQL does.
Result<Query> convertJSONToQuery(std::string_view jsonMsg);

}  // namespace aqlgen::aql
