// SPDX-License-Identifier: Apache-2.0
// The one read of a document that gathers everything a front end shows of
// it: what the conversion keeps (the workspace's entity model, each
// condition judged as it is read), the relations where their queries are
// asked for, and, where warnings are
// asked for, the warnings: one walk of the reader, whatever is asked. (The
// warnings alone read a document again where a list given twice fills over
// conditions they had let go as quiet.) The warnings are kept as compact
// records (warning_list.hpp) beside what they were judged on, and each
// message is made only when the warning is handed over.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "aql/warning_list.hpp"
#include "aql/workspace.hpp"
#include "aqlgen/queries.hpp"
#include "support/status.hpp"

namespace aqlgen::aql {

class WarningsConsumer;

// The warnings of one read, in document order; before a failure, those of
// what came before its place. They read the document's bytes when handed
// over, so it must outlive them.
class GatheredWarnings {
public:
    GatheredWarnings() noexcept;
    explicit GatheredWarnings(std::unique_ptr<WarningsConsumer> judge) noexcept;
    GatheredWarnings(GatheredWarnings&&) noexcept;
    GatheredWarnings& operator=(GatheredWarnings&&) noexcept;
    ~GatheredWarnings();

    // Each warning for which drop(index, warning) holds taken out.
    template <class Drop>
    void eraseIf(Drop drop) {
        if (WarningList* gathered = list()) {
            gathered->eraseIf(drop);
        }
    }
    // Each warning, its message made, in order.
    void handTo(WarningSink& sink);
    std::vector<Warning> take();

private:
    WarningList* list() noexcept;
    std::unique_ptr<WarningsConsumer> judge_;
};

struct JudgedRead {
    Status status;  // the read's failure, or none
    GatheredWarnings warnings;
};

// relations: the workspace's model keeps the relations too; judge: the
// warnings' options, or nullptr where no warnings are wanted.
JudgedRead readAndJudge(std::string_view document, Workspace& workspace, bool relations, const WarningOptions* judge);

}  // namespace aqlgen::aql
