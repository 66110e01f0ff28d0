// SPDX-License-Identifier: Apache-2.0
#include "values.hpp"

#include <Python.h>

#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace aqlgen::python {

namespace py = pybind11;

namespace {

py::object owned(PyObject* object) {
    if (object == nullptr) {
        throw py::error_already_set();
    }
    return py::reinterpret_steal<py::object>(object);
}

int hexDigit(char h) {
    return h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10;
}

// The text a JSON string literal of the library holds. The library escapes
// only " \ and the bytes below 0x20 (\b \f \n \r \t, else \u00XX), so every
// escape stands for one byte.
py::str stringValue(std::string_view literal) {
    literal = literal.substr(1, literal.size() - 2);
    std::size_t escape = literal.find('\\');
    if (escape == std::string_view::npos) {
        return text(literal);
    }
    std::string out;
    out.reserve(literal.size());
    for (; escape != std::string_view::npos; escape = literal.find('\\')) {
        out.append(literal.substr(0, escape));
        const char kind = literal[escape + 1];
        std::size_t length = 2;
        switch (kind) {
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'u':
                out.push_back(static_cast<char>(hexDigit(literal[escape + 4]) * 16 + hexDigit(literal[escape + 5])));
                length = 6;
                break;
            default:  // " and backslash
                out.push_back(kind);
        }
        literal.remove_prefix(escape + length);
    }
    out.append(literal);
    return text(out);
}

py::object numberValue(std::string_view spelling) {
    if (spelling.find_first_of(".eE") == std::string_view::npos) {
        // Up to 18 digits fit in 64 bits; longer ones go through Python's own digits reader.
        std::int64_t small = 0;
        const char* const end = spelling.data() + spelling.size();
        if (spelling.size() <= 18) {
            const auto [stop, failure] = std::from_chars(spelling.data(), end, small);
            if (failure == std::errc() && stop == end) {
                return owned(PyLong_FromLongLong(small));
            }
        }
        return owned(PyLong_FromString(std::string(spelling).c_str(), nullptr, 10));
    }
    // As float() reads it: correctly rounded, and no exception on overflow.
    const double value = PyOS_string_to_double(std::string(spelling).c_str(), nullptr, nullptr);
    if (value == -1.0 && PyErr_Occurred() != nullptr) {
        throw py::error_already_set();
    }
    return owned(PyFloat_FromDouble(value));
}

}  // namespace

py::str text(std::string_view utf8) {
    return py::reinterpret_steal<py::str>(
        owned(PyUnicode_DecodeUTF8(utf8.data(), static_cast<Py_ssize_t>(utf8.size()), "replace")).release());
}

py::object bindValue(std::string_view json) {
    switch (json.empty() ? '?' : json.front()) {
        case '"':
            return stringValue(json);
        case 't':
            return py::bool_(true);
        case 'f':
            return py::bool_(false);
        case 'n':
            return py::none();
        case '?':
            break;
        default:
            if (json.front() == '-' || (json.front() >= '0' && json.front() <= '9')) {
                return numberValue(json);
            }
    }
    // No value the library writes.
    throw std::logic_error("aqlgen: a bind value that is no JSON value: " + std::string(json));
}

}  // namespace aqlgen::python
