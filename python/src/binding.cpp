// SPDX-License-Identifier: Apache-2.0
// The Python module aqlgen._aqlgen: the library's public functions for
// Python, with the same answers as the JavaScript package's (js/src/binding.cpp)
// and aqlgen-convert's. The package aqlgen (aqlgen/__init__.py) puts them
// beside its AqlgenError and Warning, which this module makes its errors and
// warnings of; it keeps no state between calls.
//
// The library works without the GIL, so threads convert at once; the
// answer's Python objects are made with it afterwards. Memory running out
// is a MemoryError (pybind11 turns std::bad_alloc into one).
#include <Python.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "aqlgen/aql.hpp"
#include "aqlgen/locate.hpp"
#include "aqlgen/queries.hpp"
#include "aqlgen/result.hpp"
#include "aqlgen/version.hpp"
#include "document.hpp"
#include "values.hpp"

namespace {

namespace py = pybind11;
namespace lib = aqlgen::aql;
using aqlgen::python::Document;
using aqlgen::python::text;

// Calls the library on the document without the GIL; on an error, raises
// the package's AqlgenError with the error's place.
template <class Call>
auto convert(const Document& document, Call call) {
    py::gil_scoped_release released;
    auto result = call(document.bytes());
    if (!result) {
        const lib::Error& error = result.error();
        const lib::Position at = lib::Locate(document.bytes(), error.offset);
        py::gil_scoped_acquire held;
        const auto optional = [](const std::string& s) -> py::object {
            if (s.empty()) {
                return py::none();
            }
            return text(s);
        };
        py::object type = py::module_::import("aqlgen").attr("AqlgenError");
        py::object raised = type(text(error.message), text(lib::Name(error.code)), error.offset, at.line, at.column,
                                 optional(error.path), optional(error.hint));
        PyErr_SetObject(type.ptr(), raised.ptr());
        throw py::error_already_set();
    }
    return std::move(*result);
}

py::list listOf(std::size_t size) {
    return py::reinterpret_steal<py::list>(PyList_New(static_cast<Py_ssize_t>(size)));
}

// With relations, every query of generateQueries', each led in by a blank
// and a line feed as GenerateAQL leads in a block: aqlgen-convert
// --relations's text.
py::str generateAql(py::handle object, bool relations) {
    const Document document(object);
    if (!relations) {
        return text(convert(document, lib::GenerateAQL));
    }
    return text(convert(document, [](std::string_view d) -> lib::Result<std::string> {
        auto queries = lib::GenerateQueries(d, lib::QueryOptions{.relations = true});
        if (!queries) {
            return lib::unexpected(std::move(queries).error());
        }
        std::string joined;
        for (const std::string& query : *queries) {
            joined.append(" \n").append(query);
        }
        return joined;
    }));
}

py::list generateQueries(py::handle object, bool relations) {
    const Document document(object);
    const std::vector<std::string> queries = convert(
        document, [relations](std::string_view d) { return lib::GenerateQueries(d, {.relations = relations}); });
    py::list list = listOf(queries.size());
    for (std::size_t i = 0; i < queries.size(); ++i) {
        PyList_SET_ITEM(list.ptr(), static_cast<Py_ssize_t>(i), text(queries[i]).release().ptr());
    }
    return list;
}

// Each query as {"query": str, "bind_vars": {name: value}}, the variables in
// the order the query names them.
py::list generateBoundQueries(py::handle object, bool relations) {
    const Document document(object);
    const std::vector<lib::BoundQuery> queries = convert(
        document, [relations](std::string_view d) { return lib::GenerateBoundQueries(d, {.relations = relations}); });
    const py::str queryKey("query");
    const py::str bindVarsKey("bind_vars");
    py::list list = listOf(queries.size());
    for (std::size_t i = 0; i < queries.size(); ++i) {
        py::dict variables;
        for (const lib::BindVariable& variable : queries[i].bindVars) {
            variables[text(variable.name)] = aqlgen::python::bindValue(variable.value);
        }
        py::dict query;
        query[queryKey] = text(queries[i].query);
        query[bindVarsKey] = std::move(variables);
        PyList_SET_ITEM(list.ptr(), static_cast<Py_ssize_t>(i), query.release().ptr());
    }
    return list;
}

// Each warning as the package's Warning(code, message, offset, line, column,
// severity, hint): severity "warning" or "note", hint None where there is none.
py::list documentWarnings(py::handle object, bool boundValues, bool relations) {
    const Document document(object);
    std::vector<lib::Warning> warnings;
    std::vector<lib::Position> places;
    {
        py::gil_scoped_release released;
        lib::WarningOptions options;
        options.boundValues = boundValues;
        options.relations = relations;
        warnings = lib::DocumentWarnings(document.bytes(), options);
        std::vector<std::size_t> offsets;
        offsets.reserve(warnings.size());
        for (const lib::Warning& warning : warnings) {
            offsets.push_back(warning.offset);
        }
        places = lib::LocateAll(document.bytes(), offsets);
    }
    py::object type = py::module_::import("aqlgen").attr("Warning");
    const py::str warningSeverity("warning");
    const py::str noteSeverity("note");
    py::list list = listOf(warnings.size());
    for (std::size_t i = 0; i < warnings.size(); ++i) {
        const lib::Warning& warning = warnings[i];
        const py::object hint = warning.hint.empty() ? py::object(py::none()) : py::object(text(warning.hint));
        py::object made =
            type(text(lib::Name(warning.code)), text(warning.message), warning.offset, places[i].line, places[i].column,
                 warning.severity == lib::WarningSeverity::Note ? noteSeverity : warningSeverity, hint);
        PyList_SET_ITEM(list.ptr(), static_cast<Py_ssize_t>(i), made.release().ptr());
    }
    return list;
}

// An offset is an int (or has __index__), 0 or more; one beyond the
// document counts as its end.
py::tuple locate(py::handle object, py::handle offsetObject) {
    const Document document(object);
    const auto index = py::reinterpret_steal<py::object>(PyNumber_Index(offsetObject.ptr()));
    if (!index) {
        throw py::error_already_set();
    }
    int overflow = 0;
    const long long value = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
    if (value == -1 && PyErr_Occurred() != nullptr) {
        throw py::error_already_set();
    }
    if (overflow < 0 || (overflow == 0 && value < 0)) {
        throw py::value_error("aqlgen: the offset must be 0 or more");
    }
    const std::size_t offset = overflow > 0 ? std::numeric_limits<std::size_t>::max() : static_cast<std::size_t>(value);
    lib::Position at;
    {
        py::gil_scoped_release released;
        at = lib::Locate(document.bytes(), offset);
    }
    return py::make_tuple(at.line, at.column);
}

}  // namespace

PYBIND11_MODULE(_aqlgen, m) {
    m.doc() = "aqlgen's library: the functions the package aqlgen gives (import aqlgen, not this module).";
    m.attr("__version__") = AQLGEN_VERSION_STRING;
    m.def("generate_aql", &generateAql, py::arg("document"), py::kw_only(), py::arg("relations") = false,
          "The AQL query text of the document: a node block for each entry of Return.Entities, each led in by a "
          "blank and a line feed; relations: then each relation's query of generate_queries, led in the same way. "
          "Raises AqlgenError when the document cannot be converted.");
    m.def("generate_queries", &generateQueries, py::arg("document"), py::kw_only(), py::arg("relations") = false,
          "One complete query per entry of Return.Entities: each block of generate_aql's text; relations: then "
          "one graph traversal per entry of Return.Relations (without it, relations take no part in any query).");
    m.def("generate_bound_queries", &generateBoundQueries, py::arg("document"), py::kw_only(),
          py::arg("relations") = false,
          "generate_queries' queries with bind parameters: {'query': str, 'bind_vars': dict} each, as "
          "python-arango's db.aql.execute(**item) takes them.");
    m.def("document_warnings", &documentWarnings, py::arg("document"), py::kw_only(), py::arg("bound_values") = false,
          py::arg("relations") = false,
          "The document's warnings, in document order (for a document that fails, those that go with its error, "
          "as aqlgen-convert shows them); bound_values: also each number that a reader holding numbers as doubles "
          "cannot keep; relations: of the output with the relations' queries.");
    m.def(
        "locate", &locate, py::arg("document"), py::arg("offset"),
        "(line, column) of a byte offset of the document's UTF-8 text, counted from 1 (an offset beyond it: its end).");
}
