// SPDX-License-Identifier: Apache-2.0
#include "bound_queries.hpp"

#include <Python.h>

#include <utility>

#include "aqlgen/queries.hpp"

namespace aqlgen::python {

namespace py = pybind11;
namespace lib = aqlgen::aql;

namespace {

// PyDict_SetItem takes its own references to key and value, so the caller still owns and releases
// the ones it passed.
void put(PyObject* dict, PyObject* key, PyObject* value) {
    if (PyDict_SetItem(dict, key, value) != 0) {
        throw py::error_already_set();
    }
}

}  // namespace

BoundAnswer::BoundAnswer(lib::BoundQueries queries) : queries_(std::move(queries)) {
    // Counted first so that variables_ gets its full size once and is then filled by position.
    std::size_t count = 0;
    for (const lib::BoundQueryView& query : queries_) {
        count += query.bindVars.size();
    }
    // Each query's text is its own (its node is n0, n1, ...): text i is query i's, made as it is.
    texts_.reserve(queries_.size() + 16);
    for (const lib::BoundQueryView& query : queries_) {
        texts_.push_back({query.query, isAscii(query.query)});
    }
    // The slot count must stay a power of two, since probing masks with size - 1; growSlots keeps
    // it so by doubling.
    slots_.assign(64, kNoText);
    variables_.resize(count);
    std::size_t at = 0;
    for (const lib::BoundQueryView& query : queries_) {
        for (const lib::BindVariableView& variable : query.bindVars) {
            Variable& v = variables_[at++];
            // Names and string values share one table, so a text that occurs as both gets one
            // index.
            v.name = distinctText(variable.name);
            v.value = readValue(variable.value);
            if (v.value.kind == ReadValue::Text) {
                const std::string_view literal = variable.value;
                if (hasEscapes(literal)) {
                    // texts_ keeps only a view, so the unescaped string must stay in unescaped_,
                    // at an address that later additions do not move.
                    v.text = distinctText(unescaped_.emplace_back(lib::JSONStringText(literal)));
                } else {
                    // Cuts off the two quotes: the five bytes "abc" give substr(1, 3).
                    v.text = distinctText(literal.substr(1, literal.size() - 2));
                }
            }
        }
    }
}

std::uint32_t BoundAnswer::distinctText(std::string_view text) {
    const std::uint64_t hash = hashOf(text);
    const std::size_t mask = slots_.size() - 1;
    // Linear probing, wrapping at the end. It stops because the table is never more than half
    // full, so an empty slot exists.
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t index = slots_[slot];
        if (index == kNoText) {
            break;
        }
        if (texts_[index].utf8 == text) {
            return index;
        }
    }
    const auto index = static_cast<std::uint32_t>(texts_.size());
    texts_.push_back({text, isAscii(text)});
    // With 64 slots the 32nd distinct text still fits (64 > 64 is false) and the 33rd doubles the
    // table. growSlots places the new text too, as it is already in texts_; calling place as well
    // would enter it twice.
    if (++distinct_ * 2 > slots_.size()) {
        growSlots();
    } else {
        place(hash, index);
    }
    return index;
}

std::uint64_t BoundAnswer::hashOf(std::string_view text) noexcept {
    std::uint64_t hash = 0xCBF29CE484222325U;
    for (const char c : text) {
        // The cast keeps bytes from 0x80 up from being sign-extended where char is signed.
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3U;
    }
    return hash;
}

// Compares no texts: the caller must know that this one is not in the table yet.
void BoundAnswer::place(std::uint64_t hash, std::uint32_t index) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = hash & mask;
    while (slots_[slot] != kNoText) {
        slot = (slot + 1) & mask;
    }
    slots_[slot] = index;
}

// Twice as many slots, every distinct text placed again (the query texts,
// which are not in the table, stand before them in texts_).
void BoundAnswer::growSlots() {
    slots_.assign(slots_.size() * 2, kNoText);
    // With 3 queries and 33 distinct texts, this starts at 36 - 33 = 3.
    for (std::size_t i = texts_.size() - distinct_; i < texts_.size(); ++i) {
        place(hashOf(texts_[i].utf8), static_cast<std::uint32_t>(i));
    }
}

// Needs the GIL. Each entry of texts_ becomes one Python string, which all dictionaries using it
// share.
py::list BoundAnswer::objects() const {
    std::vector<py::object> texts;
    texts.reserve(texts_.size());
    for (const Text& t : texts_) {
        texts.push_back(t.ascii ? asciiText(t.utf8) : text(t.utf8));
    }
    // The two keys of every query, interned once and kept for the process.
    static PyObject* const queryKey = owned(PyUnicode_InternFromString("query")).release().ptr();
    static PyObject* const bindVarsKey = owned(PyUnicode_InternFromString("bind_vars")).release().ptr();
    auto list = py::reinterpret_steal<py::list>(owned(PyList_New(static_cast<Py_ssize_t>(queries_.size()))).release());
    std::size_t at = 0;
    for (std::size_t i = 0; i < queries_.size(); ++i) {
        const py::object variables = owned(PyDict_New());
        for (const lib::BindVariableView& variable : queries_[i].bindVars) {
            const Variable& v = variables_[at];
            PyObject* const name = texts[v.name].ptr();
            if (v.value.kind == ReadValue::Text) {
                put(variables.ptr(), name, texts[v.text].ptr());
            } else {
                put(variables.ptr(), name, valueObject(v.value, variable.value).ptr());
            }
            // Advances for every variable, text or not, to stay in step with the constructor's
            // order.
            ++at;
        }
        const py::object query = owned(PyDict_New());
        put(query.ptr(), queryKey, texts[i].ptr());
        put(query.ptr(), bindVarsKey, variables.ptr());
        // PyList_SET_ITEM steals a reference; inc_ref supplies it, as query drops its own at the
        // end of the scope.
        PyList_SET_ITEM(list.ptr(), static_cast<Py_ssize_t>(i), query.inc_ref().ptr());
    }
    return list;
}

}  // namespace aqlgen::python
