// SPDX-License-Identifier: Apache-2.0
#include "values.hpp"

#include <Python.h>

#include <charconv>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

namespace aqlgen::python {

namespace py = pybind11;

// Takes over the reference it is given, so it is not for borrowed ones: those would be released
// once too often.
py::object owned(PyObject* object) {
    if (object == nullptr) {
        throw py::error_already_set();
    }
    return py::reinterpret_steal<py::object>(object);
}

bool hasEscapes(std::string_view literal) noexcept {
    return literal.find('\\') != std::string_view::npos;
}

namespace {

// A number as the fast roads read it: up to 18 digits fit in 64 bits, and a
// double that from_chars reads in range is the correctly rounded one that
// float() gives too. Anything else is left to Python's own readers.
void readNumber(std::string_view spelling, ReadValue& value) {
    const char* const end = spelling.data() + spelling.size();
    // Set first, so that every number the fast reads below do not take whole is left for
    // valueObject to read from its spelling.
    value.kind = ReadValue::Spelled;
    if (spelling.find_first_of(".eE") == std::string_view::npos) {
        // The minus sign counts as one of the 18 characters. The largest value let through,
        // 999999999999999999, is well below the 64-bit limit of 9223372036854775807; a 19-digit
        // number stays Spelled even where it would fit.
        if (spelling.size() <= 18) {
            const auto [stop, failure] = std::from_chars(spelling.data(), end, value.integer);
            if (failure == std::errc() && stop == end) {
                value.kind = ReadValue::Integer;
            }
        }
        return;
    }
    const auto [stop, failure] = std::from_chars(spelling.data(), end, value.number);
    // Both tests are needed: from_chars also succeeds on a mere prefix, and reports 1e400 as out
    // of range. Such a number stays Spelled and becomes inf in valueObject.
    if (failure == std::errc() && stop == end) {
        value.kind = ReadValue::Float;
    }
}

}  // namespace

py::str text(std::string_view utf8) {
    return py::reinterpret_steal<py::str>(
        owned(PyUnicode_DecodeUTF8(utf8.data(), static_cast<Py_ssize_t>(utf8.size()), "replace")).release());
}

py::str asciiText(std::string_view ascii) {
    // A maximum character of 127 makes a str that stores one byte per character, which is why a
    // plain memcpy fills it. A byte of 0x80 or more would break that form, so callers must know
    // the text is ASCII.
    py::object made = owned(PyUnicode_New(static_cast<Py_ssize_t>(ascii.size()), 127));
    // An empty view may have a null data pointer, which memcpy must not be given even for no
    // bytes.
    if (!ascii.empty()) {
        std::memcpy(PyUnicode_DATA(made.ptr()), ascii.data(), ascii.size());
    }
    return py::reinterpret_steal<py::str>(made.release());
}

bool isAscii(std::string_view bytes) noexcept {
    // Gathers the bits of all bytes and tests the high one once at the end, with no branch per
    // byte. Empty text counts as ASCII.
    unsigned char any = 0;
    for (const char c : bytes) {
        any |= static_cast<unsigned char>(c);
    }
    return any < 0x80;
}

ReadValue readValue(std::string_view json) {
    ReadValue value;
    // The first character alone decides the kind; the rest of a word such as true is not checked.
    // Empty input is mapped to '?', as front() needs a character, and ends in the throw below.
    switch (json.empty() ? '?' : json.front()) {
        case '"':
            value.kind = ReadValue::Text;
            return value;
        case 't':
            value.kind = ReadValue::True;
            return value;
        case 'f':
            value.kind = ReadValue::False;
            return value;
        case 'n':
            value.kind = ReadValue::Null;
            return value;
        case '?':
            break;
        default:
            if (json.front() == '-' || (json.front() >= '0' && json.front() <= '9')) {
                readNumber(json, value);
                return value;
            }
    }
    // No value the library writes.
    throw std::logic_error("aqlgen: a bind value that is no JSON value: " + std::string(json));
}

// json must be the spelling that value was read from; it is used only for Spelled, where the value
// holds no number.
py::object valueObject(const ReadValue& value, std::string_view json) {
    switch (value.kind) {
        case ReadValue::Integer:
            return owned(PyLong_FromLongLong(value.integer));
        case ReadValue::Float:
            return owned(PyFloat_FromDouble(value.number));
        case ReadValue::True:
            return py::bool_(true);
        case ReadValue::False:
            return py::bool_(false);
        case ReadValue::Null:
            return py::none();
        case ReadValue::Text:
            break;
        case ReadValue::Spelled: {
            const std::string spelling(json);
            if (spelling.find_first_of(".eE") == std::string::npos) {
                return owned(PyLong_FromString(spelling.c_str(), nullptr, 10));
            }
            // As float() reads it: correctly rounded, and no exception on overflow.
            const double number = PyOS_string_to_double(spelling.c_str(), nullptr, nullptr);
            // -1.0 is both the failure result and a possible value, so only a set error tells them
            // apart.
            if (number == -1.0 && PyErr_Occurred() != nullptr) {
                throw py::error_already_set();
            }
            return owned(PyFloat_FromDouble(number));
        }
    }
    throw std::logic_error("aqlgen: valueObject of a text");
}

}  // namespace aqlgen::python
