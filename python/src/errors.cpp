// SPDX-License-Identifier: Apache-2.0
#include "errors.hpp"

#include <Python.h>

#include <string>
#include <string_view>

#include "values.hpp"

namespace aqlgen::python {

namespace py = pybind11;
namespace lib = aqlgen::aql;

namespace {

// "Entities[1].Constraints[0].Value" as ("Entities", 1, "Constraints", 0, "Value").
py::object pathOf(const lib::Error& error) {
    // An empty path is ambiguous by itself: for a type mismatch it means the top-level value and
    // gives the empty tuple, for other codes it means there is no path.
    if (error.path.empty() && error.code != lib::ErrorCode::TypeMismatch) {
        return py::none();
    }
    py::list parts;
    std::string_view rest = error.path;
    while (!rest.empty()) {
        // For "Entities[1].Type" the first round adds "Entities" and 1 and leaves ".Type"; the
        // second finds the point at 0, adds nothing and drops it; the third finds no stop and adds
        // "Type".
        const std::size_t stop = rest.find_first_of(".[");
        if (stop != 0) {
            parts.append(text(rest.substr(0, stop)));
        }
        // Must come before rest[stop] is read: without a further separator the key just added was
        // the last part.
        if (stop == std::string_view::npos) {
            break;
        }
        if (rest[stop] == '[') {
            const std::size_t close = rest.find(']', stop);
            // In "Entities[1]" stop is 8 and close is 10, so one digit is taken. The copy into a
            // std::string gives the C API the terminating zero that a view lacks.
            parts.append(
                owned(PyLong_FromString(std::string(rest.substr(stop + 1, close - stop - 1)).c_str(), nullptr, 10)));
            rest.remove_prefix(close == std::string_view::npos ? rest.size() : close + 1);
        } else {
            rest.remove_prefix(stop + 1);
        }
    }
    return py::tuple(parts);
}

// The message, with the str's own character where the library names a lead byte.
py::str messageOf(const Document& document, const lib::Error& error, std::size_t index) {
    const std::string_view bytes = document.bytes();
    // The offset is tested here because the byte at it is read next; an error at the end of the
    // document has no byte to look up.
    if (!document.isText() || error.code != lib::ErrorCode::InvalidCharacter || error.offset >= bytes.size()) {
        return text(error.message);
    }
    const auto byte = static_cast<unsigned char>(bytes[error.offset]);
    if (byte < 0x80) {
        return text(error.message);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    // Spelled just as in the library's message, quotes included: byte 0xC3 gives '\xc3'. If the
    // message does not hold it, the message is passed on unchanged.
    const std::string shown{'\'', '\\', 'x', kHex[byte >> 4], kHex[byte & 0xF], '\''};
    const std::size_t at = error.message.find(shown);
    if (at == std::string::npos) {
        return text(error.message);
    }
    const auto i = static_cast<Py_ssize_t>(index);
    // Taken from the caller's str and not from document.bytes(), where a surrogate has already
    // become U+FFFD. index must therefore count code points of this same str, not bytes.
    const py::object character = owned(PyUnicode_Substring(document.text(), i, i + 1));
    const py::object shownCharacter = owned(PyObject_Repr(character.ptr()));
    // The pieces are cut by byte positions in the UTF-8 message, then joined as str objects. The
    // named objects keep their references until PyUnicode_FromFormat has read them.
    const py::str before = text(error.message.substr(0, at));
    const py::str after = text(error.message.substr(at + shown.size()));
    return py::reinterpret_steal<py::str>(
        owned(PyUnicode_FromFormat("%U%U%U", before.ptr(), shownCharacter.ptr(), after.ptr())).release());
}

}  // namespace

py::object makeError(py::handle type, const Document& document, const lib::Error& error, lib::Position at,
                     std::size_t index) {
    const py::object hint = error.hint.empty() ? py::object(py::none()) : py::object(text(error.hint));
    // Both positions are passed: error.offset counts bytes of the UTF-8 form, index counts in the
    // caller's object. For a str with non-ASCII text before the error the two differ.
    return type(messageOf(document, error, index), text(lib::Name(error.code)), error.offset, at.line, at.column,
                pathOf(error), hint, index);
}

void raiseError(py::handle type, const Document& document, const lib::Error& error, lib::Position at,
                std::size_t index) {
    const py::object raised = makeError(type, document, error, at, index);
    // The error indicator takes its own reference to the object, and error_already_set then picks
    // up the error set here, so nothing may clear it between the two lines.
    PyErr_SetObject(type.ptr(), raised.ptr());
    throw py::error_already_set();
}

}  // namespace aqlgen::python
