// SPDX-License-Identifier: Apache-2.0
// The two ways a document is read into blocks, and the one place that
// chooses between them:
//   streamed   - documents up to kStreamingLimit: the StreamingWriter
//                writes each block as the reader walks the document, and
//                no tape is kept (streaming_writer.hpp);
//   tape       - larger documents, small ones of a shape the writer leaves
//                to the tape, and the program: the walk keeps each entity
//                as a tape entry and marks the entries whose conditions all
//                have a written form (written_form_check.hpp), and the blocks are
//                written from the tape once every failure is ruled out, so
//                a failure costs nothing in proportion to the text (the
//                program's text is never held; a text returned whole is
//                held at most up to 256 KiB beside its result).
// Either way the driver (query_driver.hpp) checks the entries and hands
// the blocks to a sink.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

#include "aql/query_driver.hpp"
#include "aql/streaming_writer.hpp"
#include "aql/workspace.hpp"
#include "support/status.hpp"

namespace aqlgen::aql {

inline constexpr std::size_t kStreamingLimit = std::size_t{64} * 1024;

enum class BlockSource { Streamed, Tape };

// Reads the document into the workspace's tape.
Status readOnTape(std::string_view document, Workspace& workspace);

// Reads the document into the workspace in the way its size and shape take,
// blocks written while reading in form: where the blocks are to be read
// from, or the document's failure.
Result<BlockSource> readDocument(std::string_view document, Workspace& workspace, Form form);

// The document's result in a sink of type Sink (query_driver.hpp), written
// in form, or its first failure.
template <class Sink>
Result<typename Sink::Result> generateInto(std::string_view document, Form form) {
    WorkspaceLease workspace(document);
    Result<BlockSource> source = readDocument(document, *workspace, form);
    if (!source) {
        return unexpected(std::move(source).error());
    }
    const IndexedReturnList entries(document, workspace->model);
    if (*source == BlockSource::Streamed) {
        return generate<Sink>(entries, workspace->writer);
    }
    ModelBlocks blocks = workspace->blocks();
    return generate<Sink>(entries, blocks);
}

}  // namespace aqlgen::aql
