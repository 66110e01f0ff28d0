// SPDX-License-Identifier: Apache-2.0
// A library error as the package's AqlgenError(message, code, offset, line,
// column, path, hint, pos), made or raised.
//
// pos is the offset in the caller's own index (Document::index). path is a
// tuple of keys and list positions ("Entities[1].Type" is
// ("Entities", 1, "Type")); () for a type mismatch of the top-level value,
// None for every other error. The library names an invalid byte of 0x80 or
// more as '\xHH'; when the caller gave a str, the message names the str's
// own character at pos instead, as repr() shows it ('é', '\u2028',
// '\ud800'): the str holds that character, not its UTF-8 lead byte. bytes and
// buffers keep the library's message.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>

#include "aqlgen/locate.hpp"
#include "aqlgen/result.hpp"
#include "document.hpp"

namespace aqlgen::python {

// Needs the GIL: the error as an object, not raised.
pybind11::object makeError(pybind11::handle type, const Document& document, const aqlgen::aql::Error& error,
                           aqlgen::aql::Position at, std::size_t index);

// Needs the GIL; always throws (error_already_set, with the error set).
[[noreturn]] void raiseError(pybind11::handle type, const Document& document, const aqlgen::aql::Error& error,
                             aqlgen::aql::Position at, std::size_t index);

}  // namespace aqlgen::python
