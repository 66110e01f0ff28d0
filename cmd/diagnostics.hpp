// SPDX-License-Identifier: Apache-2.0
// What aqlgen-convert writes on standard error: the warnings and the error
// of a document, each at its line and column, and the program's own errors
// (a FILE that cannot be read, a refused write), as lines for people or as
// one JSON object per line for machines.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "aqlgen/locate.hpp"
#include "convert_options.hpp"
#include "support/output.hpp"

namespace aqlgen::convert {

// A note tells how the document is read; --strict leaves it a note.
enum class Severity { Note, Warning, Error };

struct Diagnostic {
    Severity severity = Severity::Error;
    std::string_view code;   // the public name of its WarningCode or ErrorCode
    std::string message;     // the library's message
    std::string path;        // where in the records the value stands; may be empty
    std::size_t offset = 0;  // in the document as the library read it
    std::string hint = {};   // the likely fix, shown after the message and "; "; may be empty
};

// A document's name in diagnostics: the FILE as given, or <stdin>.
struct DocumentName {
    std::string_view text;
    bool standardInput = false;
};

// A FILE's name as a message shows it: shell-quoted, and as a JSON string
// (bytes that are no UTF-8 as U+FFFD), made before the FILE is read.
struct ReadyNames {
    std::string quoted;
    std::string json;
};
ReadyNames readyNames(DocumentName name);

// text as a JSON string whose bytes that begin no well-formed UTF-8 sequence
// are each U+FFFD, so that the JSON written is UTF-8 whatever a name holds.
std::string wellFormedJSONString(std::string_view text);

class DiagnosticWriter {
public:
    explicit DiagnosticWriter(DiagnosticsFormat format);

    // The diagnostics of one document, each written as it is added, in
    // pieces of the buffer's size, never held whole. document is what the
    // library read; skipped is the number of bytes the file holds before it
    // (a byte-order mark), so that lines and columns count from the
    // document's first byte and offsets from the file's. Places in document
    // order are located in one pass (an earlier one reads from the start).
    void begin(DocumentName name, std::string_view document, std::size_t skipped);
    void add(const Diagnostic& diagnostic);
    void end();

    // aqlgen-convert: FILE: REASON (the name quoted as a shell would need it).
    void unreadable(DocumentName name, std::string_view reason);

    // aqlgen-convert: cannot write to standard output: REASON
    void outputRefused(DocumentName name, std::string_view reason);

    // aqlgen-convert: FILE: out of memory (or its JSON object). Allocates
    // nothing, so it works when nothing more can be allocated: the names
    // come ready made (ReadyNames), or there is none before a FILE is read.
    static void outOfMemory(DiagnosticsFormat format, const struct ReadyNames* names) noexcept;

private:
    void programError(DocumentName name, std::string_view text, std::string_view message);

    DiagnosticsFormat format_;
    std::unique_ptr<OutputBuffer> out_;
    // The document being reported.
    DocumentName name_;
    std::string_view document_;
    std::size_t skipped_ = 0;
    std::optional<aql::Locator> locator_;
};

}  // namespace aqlgen::convert
