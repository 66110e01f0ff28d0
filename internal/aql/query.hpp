// SPDX-License-Identifier: Apache-2.0
// The converter's road: a document checked and indexed, with every failure
// of its query text ruled out, so that the text can be written in pieces as
// it is made and never needs to be held whole. The document's bytes must
// outlive the Query: the text is read from them as it is written.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "aql/document_index.hpp"
#include "support/output.hpp"
#include "support/status.hpp"

namespace aqlgen::aql {

class Query {
public:
    // Hands the text to out; nothing can fail here but out itself. The
    // entity records reused here have grown as large as they need while
    // prepareQuery checked every entity, so writing allocates nothing.
    void write(OutputBuffer& out);
    // The text in one string of exactly its length.
    [[nodiscard]] std::string text();

    // Calls visit(entityIndex, entity) for each entry of the return list, in
    // order; the entity is valid until the next call.
    template <class Visit>
    void forEachEntry(Visit visit) {
        const IndexedReturnList returned(document_, *index_);
        for (std::size_t k = 0; k < returned.size(); ++k) {
            const std::int64_t entityIndex = returned[k];
            visit(entityIndex, entities_->entity(static_cast<std::size_t>(entityIndex)));
        }
    }

private:
    friend Result<Query> prepareQuery(std::string_view jsonMsg);
    Query(std::string_view document, std::unique_ptr<DocumentIndex> index)
        : document_(document),
          index_(std::move(index)),
          entities_(std::make_unique<IndexedEntities>(document, *index_)) {}

    std::string_view document_;
    std::unique_ptr<DocumentIndex> index_;
    std::unique_ptr<IndexedEntities> entities_;
};

// Checks the document and rules out every failure of its text; writes nothing.
Result<Query> prepareQuery(std::string_view jsonMsg);

// As prepareQuery; on failure it has also written the error's message and a
// line feed to standard output, as ConvertJSONToAQL does.
Result<Query> convertJSONToQuery(std::string_view jsonMsg);

}  // namespace aqlgen::aql
