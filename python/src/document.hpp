// SPDX-License-Identifier: Apache-2.0
// A document handed to the module, as the UTF-8 bytes the library reads, and
// its places in the caller's own indices.
//
// bytes (and subclasses) are read as they are; a str is read as its UTF-8
// form, which CPython keeps with the string (for an ASCII string that is the
// string's own data, so nothing is copied). A str holding surrogates (which
// UTF-8 cannot spell) is copied, each surrogate code point written as U+FFFD,
// as an encoder of UTF-16 strings writes a lone surrogate: offsets and
// columns then count that character's three bytes. Any other object with the
// buffer protocol (bytearray, memoryview, mmap, array) is read in place when
// its buffer is contiguous, else copied; its bytes are taken as they lie in
// memory, whatever its item format. Anything else is a TypeError.
//
// bytes and str cannot change, nor can a copy, nor a memoryview of bytes: the
// library reads them without the GIL (fixed()). Every other buffer could be
// written by another thread while the library reads it, so the call keeps the
// GIL for it: the caller holds a reference for the whole call and, while the
// module holds the buffer, its exporter cannot be resized or freed.
#pragma once

#include <Python.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace aqlgen::python {

class Document {
public:
    // Needs the GIL; throws pybind11::type_error, or error_already_set.
    explicit Document(pybind11::handle object);
    // Needs the GIL (it gives back the buffer).
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    [[nodiscard]] std::string_view bytes() const noexcept { return bytes_; }
    // Whether the library may read it without the GIL.
    [[nodiscard]] bool fixed() const noexcept { return fixed_; }
    // Whether the caller gave a str.
    [[nodiscard]] bool isText() const noexcept { return text_ != nullptr; }
    // The str the caller gave, or null.
    [[nodiscard]] PyObject* text() const noexcept { return text_; }

    // The index in the caller's own object of a byte offset of bytes(): for
    // a str its code points before the offset (a surrogate counts once, as
    // its U+FFFD does), for bytes and buffers the offset itself. An offset
    // beyond the document counts as its end. Needs no GIL.
    [[nodiscard]] std::size_t index(std::size_t offset) const noexcept;
    // index() of each offset, in one pass for offsets in ascending order.
    [[nodiscard]] std::vector<std::size_t> indices(std::span<const std::size_t> offsets) const;

private:
    std::string copy_;  // a str with surrogates, or a buffer that is not contiguous
    std::string_view bytes_;
    Py_buffer view_{};
    bool hasView_ = false;
    bool fixed_ = true;
    PyObject* text_ = nullptr;  // borrowed: the caller holds it
    bool byteIndexed_ = true;   // every index is the offset itself (bytes, buffers, an ASCII str)
};

}  // namespace aqlgen::python
