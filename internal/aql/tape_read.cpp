// SPDX-License-Identifier: Apache-2.0
// The tape road's read (roads.hpp): a unit of its own, so that the program
// links this reader alone, and the compiler weighs its inlining alone.
#include "aql/records.hpp"
#include "aql/roads.hpp"
#include "json/consumer.hpp"
#include "json/reader.hpp"

namespace aqlgen::aql {

Status readOnTape(std::string_view document, Workspace& workspace) {
    json::Tee<DocumentIndex, Voucher> consumer(workspace.index, workspace.vouch);
    return json::Reader<json::Tee<DocumentIndex, Voucher>>(document, consumer).read<parsedJSON>();
}

}  // namespace aqlgen::aql
