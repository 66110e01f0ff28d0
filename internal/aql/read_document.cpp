// SPDX-License-Identifier: Apache-2.0
// The read into the model (read_document.hpp): a unit of its own, so that the
// program links this reader alone, and the compiler weighs its inlining alone.
#include "aql/read_document.hpp"

#include "aql/records.hpp"
#include "json/reader.hpp"

namespace aqlgen::aql {

Status readDocument(std::string_view document, Workspace& workspace) {
    return json::Reader<EntityModel>(document, workspace.model).read<parsedJSON>();
}

}  // namespace aqlgen::aql
