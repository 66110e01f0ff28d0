// SPDX-License-Identifier: Apache-2.0
#include "document.hpp"

#include <Python.h>

#include <string>

namespace aqlgen::python {

namespace {

// Gives the rest of the module one byte view over a Python object, whatever its type. The
// constructor tries bytes first, then the UTF-8 form of a str, and only when that cannot be
// encoded rebuilds the text code point by code point. Only the rebuilt text lives in copy_; the
// other views point into the Python object's own storage. Surrogates are replaced before the
// length is chosen, so U+D800 becomes EF BF BD.
void appendUtf8(std::string& out, Py_UCS4 c) {
    if (c >= 0xD800 && c <= 0xDFFF) {
        c = 0xFFFD;
    }
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The UTF-8 of a str that has surrogates, each as U+FFFD.
std::string withReplacedSurrogates(PyObject* text) {
    const Py_ssize_t length = PyUnicode_GET_LENGTH(text);
    const int kind = PyUnicode_KIND(text);
    const void* data = PyUnicode_DATA(text);
    std::string out;
    out.reserve(static_cast<std::size_t>(length) * 3);
    for (Py_ssize_t i = 0; i < length; ++i) {
        appendUtf8(out, PyUnicode_READ(kind, data, i));
    }
    return out;
}

}  // namespace

Document::Document(pybind11::handle object) {
    PyObject* const o = object.ptr();
    if (PyBytes_Check(o)) {
        bytes_ = std::string_view(PyBytes_AS_STRING(o), static_cast<std::size_t>(PyBytes_GET_SIZE(o)));
        return;
    }
    if (!PyUnicode_Check(o)) {
        throw pybind11::type_error("aqlgen: the document must be str or bytes, not " +
                                   std::string(Py_TYPE(o)->tp_name));
    }
    Py_ssize_t size = 0;
    if (const char* utf8 = PyUnicode_AsUTF8AndSize(o, &size)) {
        bytes_ = std::string_view(utf8, static_cast<std::size_t>(size));
        return;
    }
    // Only the encoding failure has a fallback; another error, such as running out of memory, goes
    // on to the caller.
    if (!PyErr_ExceptionMatches(PyExc_UnicodeEncodeError)) {
        throw pybind11::error_already_set();
    }
    // Left set, the handled exception would surface from a later Python call.
    PyErr_Clear();
    copy_ = withReplacedSurrogates(o);
    bytes_ = copy_;
}

}  // namespace aqlgen::python
