// SPDX-License-Identifier: Apache-2.0
#include "document.hpp"

#include <algorithm>
#include <numeric>
#include <string>

namespace aqlgen::python {

namespace {

// Writes one code point in one to four bytes: the lead byte holds the top bits, each byte after it
// six more under the mark 0x80. For U+00E9, 0xC0 | 3 gives C3 and 0x80 | 0x29 gives A9.
void appendUtf8(std::string& out, Py_UCS4 c) {
    // Replaced before the length is chosen, so a surrogate takes the three-byte branch and comes
    // out as EF BF BD.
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
    // Three bytes hold each code point below U+10000, surrogates' replacements among them. Text
    // with many four-byte characters can still make the string grow.
    out.reserve(static_cast<std::size_t>(length) * 3);
    for (Py_ssize_t i = 0; i < length; ++i) {
        appendUtf8(out, PyUnicode_READ(kind, data, i));
    }
    return out;
}

// Code points of well-formed UTF-8 from begin to end: the bytes that are no
// continuation byte.
std::size_t codePoints(const char* begin, const char* end) noexcept {
    std::size_t count = 0;
    for (const char* p = begin; p != end; ++p) {
        count += (static_cast<unsigned char>(*p) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

}  // namespace

Document::Document(pybind11::handle object) {
    PyObject* const o = object.ptr();
    // Tested before the buffer protocol, which bytes supports too: here the bytes are viewed with
    // no buffer taken, so the destructor has none to give back.
    if (PyBytes_Check(o)) {
        bytes_ = std::string_view(PyBytes_AS_STRING(o), static_cast<std::size_t>(PyBytes_GET_SIZE(o)));
        return;
    }
    if (PyUnicode_Check(o)) {
        text_ = o;
        byteIndexed_ = PyUnicode_IS_ASCII(o) != 0;
        Py_ssize_t size = 0;
        if (const char* utf8 = PyUnicode_AsUTF8AndSize(o, &size)) {
            bytes_ = std::string_view(utf8, static_cast<std::size_t>(size));
            return;
        }
        // Only an encoding error means surrogates. Another failure, such as no memory, goes to the
        // caller with its own error; the encoding error is cleared because the str is still read,
        // by way of a copy.
        if (!PyErr_ExceptionMatches(PyExc_UnicodeEncodeError)) {
            throw pybind11::error_already_set();
        }
        PyErr_Clear();
        copy_ = withReplacedSurrogates(o);
        bytes_ = copy_;
        return;
    }
    if (!PyObject_CheckBuffer(o)) {
        throw pybind11::type_error("aqlgen: the document must be str or a bytes-like object, not " +
                                   std::string(Py_TYPE(o)->tp_name));
    }
    // The request allows strides and read-only memory, so a stepped memoryview is accepted here
    // and sorted out by the contiguity test below.
    if (PyObject_GetBuffer(o, &view_, PyBUF_RECORDS_RO) != 0) {
        throw pybind11::error_already_set();
    }
    hasView_ = true;
    const auto size = static_cast<std::size_t>(view_.len);
    if (PyBuffer_IsContiguous(&view_, 'C') != 0) {
        bytes_ = std::string_view(static_cast<const char*>(view_.buf), size);
        // A memoryview's base: what it views (none for one made of bare memory).
        PyObject* const base = PyMemoryView_Check(o) ? PyMemoryView_GET_BASE(o) : nullptr;
        // False for a bytearray, or for a memoryview of one: another thread could write to it, so
        // the GIL must be kept.
        fixed_ = base != nullptr && PyBytes_Check(base);
        return;
    }
    // The items are gathered in index order: memoryview(b"abcdef")[::2] has length 3 and gives
    // "ace". fixed_ keeps its default of true, since the library reads this copy and not the
    // caller's memory.
    copy_.resize(size);
    if (PyBuffer_ToContiguous(copy_.data(), &view_, view_.len, 'C') != 0) {
        throw pybind11::error_already_set();
    }
    bytes_ = copy_;
}

Document::~Document() {
    if (hasView_) {
        PyBuffer_Release(&view_);
    }
}

std::size_t Document::index(std::size_t offset) const noexcept {
    offset = std::min(offset, bytes_.size());
    if (byteIndexed_) {
        return offset;
    }
    // Counts from the start on each call, so the cost grows with the offset. An offset inside a
    // character counts that character too, as its lead byte lies before it.
    return codePoints(bytes_.data(), bytes_.data() + offset);
}

std::vector<std::size_t> Document::indices(std::span<const std::size_t> offsets) const {
    std::vector<std::size_t> out(offsets.size());
    if (byteIndexed_) {
        std::transform(offsets.begin(), offsets.end(), out.begin(),
                       [this](std::size_t offset) { return std::min(offset, bytes_.size()); });
        return out;
    }
    // Positions in offsets, to be visited by ascending offset while each answer still goes to its
    // own place in out. Offsets already in order skip the sort.
    std::vector<std::size_t> order(offsets.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (!std::is_sorted(offsets.begin(), offsets.end())) {
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return offsets[a] < offsets[b]; });
    }
    std::size_t at = 0;
    std::size_t count = 0;
    // Each step counts only the bytes since the last offset, so this relies on ascending order.
    // For "éab" and offsets {3, 2}, offset 2 comes first and gives out[1] = 1, then one more byte
    // gives out[0] = 2. A repeated offset adds nothing.
    for (const std::size_t i : order) {
        const std::size_t offset = std::min(offsets[i], bytes_.size());
        count += codePoints(bytes_.data() + at, bytes_.data() + offset);
        at = offset;
        out[i] = count;
    }
    return out;
}

}  // namespace aqlgen::python
