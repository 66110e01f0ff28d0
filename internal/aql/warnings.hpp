// SPDX-License-Identifier: Apache-2.0
// The one read of a document that gathers everything a front end shows of
// it: what the conversion keeps (the workspace's entity model, each
// condition judged as it is read), the relations where their queries are
// asked for, and, where warnings are
// asked for, the warnings: one walk of the reader, whatever is asked. (The
// warnings alone read a document again where a list given twice fills over
// conditions they had let go as quiet.)
#pragma once

#include <string_view>
#include <vector>

#include "aql/relation_index.hpp"
#include "aql/workspace.hpp"
#include "aqlgen/queries.hpp"
#include "support/status.hpp"

namespace aqlgen::aql {

struct JudgedRead {
    Status status;                  // the read's failure, or none
    std::vector<Warning> warnings;  // in document order; before a failure, those of what came before its place
};

// judge: the warnings' options, or nullptr where no warnings are wanted.
JudgedRead readAndJudge(std::string_view document, Workspace& workspace, RelationIndex& relations,
                        const WarningOptions* judge);

}  // namespace aqlgen::aql
