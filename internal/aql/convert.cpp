// SPDX-License-Identifier: Apache-2.0
#include <unistd.h>

#include "aql/query.hpp"
#include "aql/query_text.hpp"
#include "support/status.hpp"

namespace aqlgen::aql {

namespace {

// The converter writes a failure once, as one line on standard output. The
// run fails either way, so a refused write of that line changes nothing the
// caller could act on.
void writeErrorLine(const Error& error) {
    (void)writeAll(STDOUT_FILENO, {error.message, "\n"});
}

}  // namespace

void Query::write(OutputBuffer& out) {
    createAllNodesQuery(out, IndexedReturnList(document_, *index_), *entities_);
}

std::string Query::text() {
    return queryString(IndexedReturnList(document_, *index_), *entities_);
}

Result<Query> prepareQuery(std::string_view jsonMsg) {
    auto index = std::make_unique<DocumentIndex>();
    if (Status status = indexDocument(jsonMsg, *index); !status) {
        return unexpected(std::move(status).error());
    }
    Query query(jsonMsg, std::move(index));
    if (Status status = checkQuery(IndexedReturnList(jsonMsg, *query.index_), *query.entities_); !status) {
        return unexpected(std::move(status).error());
    }
    return query;
}

Result<Query> convertJSONToQuery(std::string_view jsonMsg) {
    Result<Query> query = prepareQuery(jsonMsg);
    if (!query) {
        writeErrorLine(query.error());
    }
    return query;
}

Result<std::string> GenerateAQL(std::string_view jsonMsg) {
    Result<Query> query = prepareQuery(jsonMsg);
    if (!query) {
        return unexpected(std::move(query).error());
    }
    return query.value().text();
}

Result<std::string> ConvertJSONToAQL(std::string_view jsonMsg) {
    Result<std::string> result = GenerateAQL(jsonMsg);
    if (!result) {
        writeErrorLine(result.error());
    }
    return result;
}

}  // namespace aqlgen::aql
