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
// the largest.
//
// readValue needs no GIL: it reads what can be read without Python (the
// string's text, a number that fits 64 bits or a double); the rest are made
// from the spelling with the GIL. The functions that make objects need the
// GIL; each returns a new reference or throws error_already_set.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace aqlgen::python {

pybind11::str text(std::string_view utf8);

// A str of text known to be ASCII: a copy of its bytes, with no decoding.
pybind11::str asciiText(std::string_view ascii);

// Whether every byte is below 0x80. Needs no GIL.
bool isAscii(std::string_view bytes) noexcept;

// A bind value read without the GIL: its kind, and a number's value.
struct ReadValue {
    enum Kind : std::uint8_t { Text, Integer, Float, True, False, Null, Spelled } kind = Null;
    union {
        std::int64_t integer = 0;
        double number;
    };
};

// A new reference that the C API gave, owned; a null one (the API failed,
// its error set) raised as that error.
pybind11::object owned(PyObject* object);

// Whether a string literal has escapes: its characters are then the
// library's JSONStringText(literal), else the literal's own without the quotes.
bool hasEscapes(std::string_view literal) noexcept;

// Throws std::logic_error for what is no JSON value the library writes.
ReadValue readValue(std::string_view json);

// The object of a bind value: Integer, Float, True, False and Null from
// the value itself, Spelled from json, its spelling. Not for Text.
pybind11::object valueObject(const ReadValue& value, std::string_view json);

}  // namespace aqlgen::python
