// SPDX-License-Identifier: Apache-2.0
// The generation's three operations on decoded records. Each rules out its
// failures before it writes, so a failing call builds no text.
#include "reference/generate.hpp"
#include "aql/query_driver.hpp"
#include "aql/query_text.hpp"
#include "aql/refusal.hpp"
#include "reference/blocks.hpp"
#include "support/status.hpp"

namespace aqlgen::reference {

using namespace aql;  // the records and the writers of the library

Result<std::string> createQueryConstraint(const constraintStruct& constraint) {
    if (Status status = checkQueryConstraint(placed(constraint)); !status) {
        return unexpected(std::move(status).error());
    }
    std::string line;
    TextWriter out(line);
    WrittenForms forms;
    aql::createQueryConstraint(out, constraint, forms);
    out.finish();
    return line;
}

Result<std::string> createNodeQuery(const entityStruct& node, std::string_view name) {
    if (Status status = checkNodeQuery(placed(node)); !status) {
        return unexpected(std::move(status).error());
    }
    std::string block;
    TextWriter out(block);
    WrittenForms forms;
    aql::createNodeQuery(out, node, name, forms);
    out.finish();
    return block;
}

Result<std::string> createAllNodesQuery(const std::vector<std::int64_t>& returnEntitiesIndices,
                                        const std::vector<entityStruct>& entities) {
    const UnplacedReturnList returned(returnEntitiesIndices);
    RecordBlocks<entityStruct> source(entities);
    return generate<TextSink>(returned, source);
}

}  // namespace aqlgen::reference
