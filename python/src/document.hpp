// SPDX-License-Identifier: Apache-2.0
// A document handed to the module, as the UTF-8 bytes the library reads.
//
// bytes (and subclasses) are read as they are; a str is read as its UTF-8
// form, which CPython keeps with the string (for an ASCII string that is the
// string's own data, so nothing is copied). Both are immutable and the caller
// holds a reference for the whole call, so the view stays good while the
// module works without the GIL. A str holding surrogates (which UTF-8 cannot
// spell) is copied, each surrogate code point written as U+FFFD, as an
// encoder of UTF-16 strings writes a lone surrogate: offsets and columns then
// count that character's three bytes. Anything else is a TypeError.
#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <string_view>

namespace aqlgen::python {

class Document {
public:
    // Needs the GIL; throws pybind11::type_error, or error_already_set.
    explicit Document(pybind11::handle object);
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    [[nodiscard]] std::string_view bytes() const noexcept { return bytes_; }

private:
    std::string copy_;  // only for a str with surrogates
    std::string_view bytes_;
};

}  // namespace aqlgen::python
