// SPDX-License-Identifier: Apache-2.0
// The Python objects of the library's answers, made as json.loads makes them
// from aqlgen-convert's output, so that both give equal objects.
//
// Texts: the library's texts are UTF-8 (ill-formed input decodes to U+FFFD);
// should one not be, each ill-formed sequence becomes U+FFFD, as a decoder
// of the output would make it. A bind variable's value (JSON text): a string
// literal gives str, true and false bool, null None; a number without point
// or exponent gives int, exactly, at any size (up to Python's limit for
// converting digits, 4300 unless changed, past which json.loads and this
// raise ValueError); any other number gives the nearest float, inf beyond
// the largest. All need the GIL; each returns a new reference or throws
// error_already_set.
#pragma once

#include <pybind11/pybind11.h>

#include <string_view>

namespace aqlgen::python {

pybind11::str text(std::string_view utf8);

pybind11::object bindValue(std::string_view json);

}  // namespace aqlgen::python
