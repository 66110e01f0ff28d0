// SPDX-License-Identifier: Apache-2.0
// The Python module aqlgen._aqlgen: the library's public functions for
// Python, with the same answers as the JavaScript package's (js/src/binding.cpp)
// and aqlgen-convert's. The package aqlgen (aqlgen/__init__.py) defines
// AqlgenError and Warning before it imports this module, which takes them
// from its own package when it starts (so that a copy of the package under
// another name raises its own types) and makes its errors and warnings of
// them; the package's functions, with their signatures and documentation,
// call these. It keeps no state between calls.
//
// The library works without the GIL where the document cannot change while
// it reads (document.hpp) and is not short (kReleaseFrom), so threads convert
// at once; the answer's Python objects are made with it afterwards, with as
// little work as can be.
// Memory running out is a MemoryError (pybind11 turns std::bad_alloc into one).
#include <Python.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "aqlgen/aql.hpp"
#include "aqlgen/convert.hpp"
#include "aqlgen/locate.hpp"
#include "aqlgen/queries.hpp"
#include "aqlgen/result.hpp"
#include "aqlgen/version.hpp"
#include "bound_queries.hpp"
#include "document.hpp"
#include "errors.hpp"
#include "values.hpp"

namespace {

namespace py = pybind11;
namespace lib = aqlgen::aql;
using aqlgen::python::Document;
using aqlgen::python::text;

// The package's two types, as the module found them when it started.
struct Types {
    py::object error;
    py::object warning;
};

// Documents shorter than this are converted with the GIL held: their work
// takes less time than handing the GIL over costs when other threads wait
// for it (each call would wait for another thread's turn twice), so threads
// make more calls a second holding it (python/README.md, "Performance").
constexpr std::size_t kReleaseFrom = std::size_t{16} << 10;

// Lets the GIL go for the library's work where the document allows it and
// is long enough for that to pay.
class Unlocked {
public:
    explicit Unlocked(const Document& document) {
        if (document.fixed() && document.bytes().size() >= kReleaseFrom) {
            released_.emplace();
        }
    }
    void relock() { released_.reset(); }

private:
    std::optional<py::gil_scoped_release> released_;
};

// Calls the library on the document (call gives a Result); on an error,
// raises the package's AqlgenError with the error's place.
template <class Call>
auto convert(const Types& types, const Document& document, Call call) {
    Unlocked unlocked(document);
    auto result = call(document.bytes());
    if (!result) {
        const lib::Error& error = result.error();
        const lib::Position at = lib::Locate(document.bytes(), error.offset);
        const std::size_t index = document.index(error.offset);
        unlocked.relock();
        aqlgen::python::raiseError(types.error, document, error, at, index);
    }
    return std::move(*result);
}

py::list listOf(std::size_t size) {
    PyObject* list = PyList_New(static_cast<Py_ssize_t>(size));
    if (list == nullptr) {
        throw py::error_already_set();
    }
    return py::reinterpret_steal<py::list>(list);
}

py::list textList(const std::vector<std::string>& texts) {
    py::list list = listOf(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        PyList_SET_ITEM(list.ptr(), static_cast<Py_ssize_t>(i), text(texts[i]).release().ptr());
    }
    return list;
}

// With relations, every query of generateQueries', each led in by a blank
// and a line feed as GenerateAQL leads in a block: aqlgen-convert
// --relations's text, as the library's one read writes it.
py::str generateAql(const Types& types, py::handle object, bool relations) {
    const Document document(object);
    if (!relations) {
        return text(convert(types, document, lib::GenerateAQL));
    }
    return text(convert(types, document, [](std::string_view d) -> lib::Result<std::string> {
        lib::Conversion done = lib::Convert(d, {.form = lib::OutputForm::Text, .relations = true});
        if (!done.output) {
            return lib::unexpected(std::move(done.output).error());
        }
        return done.output->query->text();
    }));
}

py::list generateQueries(const Types& types, py::handle object, bool relations) {
    const Document document(object);
    const std::vector<std::string> queries = convert(
        types, document, [relations](std::string_view d) { return lib::GenerateQueries(d, {.relations = relations}); });
    return textList(queries);
}

// The answer is read and its texts gathered without the GIL too (bound_queries.hpp).
py::list generateBoundQueries(const Types& types, py::handle object, bool relations) {
    using aqlgen::python::BoundAnswer;
    const Document document(object);
    const BoundAnswer answer = convert(types, document, [relations](std::string_view d) -> lib::Result<BoundAnswer> {
        auto queries = lib::GenerateBoundQueries(d, {.relations = relations});
        if (!queries) {
            return lib::unexpected(std::move(queries).error());
        }
        return BoundAnswer(std::move(*queries));
    });
    return answer.objects();
}

// Where a document's warnings stand, gathered without the GIL.
struct PlacedWarnings {
    std::vector<lib::Warning> warnings;
    std::vector<lib::Position> places;
    std::vector<std::size_t> indices;  // in the caller's own index
};

PlacedWarnings placed(const Document& document, std::vector<lib::Warning> warnings) {
    PlacedWarnings list{std::move(warnings), {}, {}};
    std::vector<std::size_t> offsets;
    offsets.reserve(list.warnings.size());
    for (const lib::Warning& warning : list.warnings) {
        offsets.push_back(warning.offset);
    }
    list.places = lib::LocateAll(document.bytes(), offsets);
    list.indices = document.indices(offsets);
    return list;
}

// Each warning as the package's Warning(code, message, offset, line, column,
// severity, hint, pos): severity "warning" or "note", hint None where there
// is none, pos the offset in the caller's own index.
py::list warningObjects(const Types& types, const PlacedWarnings& list) {
    const py::str warningSeverity("warning");
    const py::str noteSeverity("note");
    py::list objects = listOf(list.warnings.size());
    for (std::size_t i = 0; i < list.warnings.size(); ++i) {
        const lib::Warning& warning = list.warnings[i];
        const py::object hint = warning.hint.empty() ? py::object(py::none()) : py::object(text(warning.hint));
        py::object made = types.warning(text(lib::Name(warning.code)), text(warning.message), warning.offset,
                                        list.places[i].line, list.places[i].column,
                                        warning.severity == lib::WarningSeverity::Note ? noteSeverity : warningSeverity,
                                        hint, list.indices[i]);
        PyList_SET_ITEM(objects.ptr(), static_cast<Py_ssize_t>(i), made.release().ptr());
    }
    return objects;
}

py::list documentWarnings(const Types& types, py::handle object, bool boundValues, bool relations) {
    const Document document(object);
    PlacedWarnings list;
    {
        Unlocked unlocked(document);
        lib::WarningOptions options;
        options.boundValues = boundValues;
        options.relations = relations;
        list = placed(document, lib::DocumentWarnings(document.bytes(), options));
    }
    return warningObjects(types, list);
}

// The library's Convert: (output, warnings, error), the output by form (0:
// the text, 1: the queries, 2: the bound queries) or None, and the error
// made, not raised, or None. The output's objects are made as the calls of
// its form make them.
py::tuple convertDocument(const Types& types, py::handle object, int form, bool relations) {
    using aqlgen::python::BoundAnswer;
    const Document document(object);
    const lib::OutputForm forms[] = {lib::OutputForm::Text, lib::OutputForm::Queries, lib::OutputForm::BoundQueries};
    const lib::OutputForm asked = forms[form >= 0 && form <= 2 ? form : 0];
    std::optional<lib::Conversion> done;
    PlacedWarnings list;
    std::string written;
    std::optional<BoundAnswer> bound;
    lib::Position errorAt;
    std::size_t errorIndex = 0;
    {
        Unlocked unlocked(document);
        done.emplace(lib::Convert(document.bytes(), {.form = asked, .relations = relations}));
        list = placed(document, std::move(done->warnings));
        if (!done->output) {
            errorAt = lib::Locate(document.bytes(), done->output.error().offset);
            errorIndex = document.index(done->output.error().offset);
        } else if (asked == lib::OutputForm::Text) {
            written = done->output->query->text();
        } else if (asked == lib::OutputForm::BoundQueries) {
            bound.emplace(std::move(done->output->boundQueries));
        }
    }
    py::list warnings = warningObjects(types, list);
    if (!done->output) {
        return py::make_tuple(
            py::none(), warnings,
            aqlgen::python::makeError(types.error, document, done->output.error(), errorAt, errorIndex));
    }
    py::object output = asked == lib::OutputForm::Text      ? py::object(text(written))
                        : asked == lib::OutputForm::Queries ? py::object(textList(done->output->queries))
                                                            : py::object(bound->objects());
    return py::make_tuple(output, warnings, py::none());
}

// An offset is an int (or has __index__), 0 or more; one beyond the
// document counts as its end.
std::size_t offsetOf(py::handle offsetObject) {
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
    return overflow > 0 ? std::numeric_limits<std::size_t>::max() : static_cast<std::size_t>(value);
}

py::tuple locate(py::handle object, py::handle offsetObject) {
    const Document document(object);
    const std::size_t offset = offsetOf(offsetObject);
    lib::Position at;
    {
        Unlocked unlocked(document);
        at = lib::Locate(document.bytes(), offset);
    }
    return py::make_tuple(at.line, at.column);
}

// Any iterable of offsets; LocateAll reads the document once for them all.
py::list locateAll(py::handle object, py::handle offsetsObject) {
    const Document document(object);
    std::vector<std::size_t> offsets;
    for (const py::handle offset : py::iter(offsetsObject)) {
        offsets.push_back(offsetOf(offset));
    }
    std::vector<lib::Position> places;
    {
        Unlocked unlocked(document);
        places = lib::LocateAll(document.bytes(), offsets);
    }
    py::list list = listOf(places.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        PyList_SET_ITEM(list.ptr(), static_cast<Py_ssize_t>(i),
                        py::make_tuple(places[i].line, places[i].column).release().ptr());
    }
    return list;
}

// The package this module belongs to, whose __init__ is importing it: the
// module's own name without its last part.
py::module_ ownPackage(const py::module_& m) {
    const auto name = m.attr("__name__").cast<std::string>();
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        throw py::import_error("aqlgen: the module " + name + " belongs to its package: import that one");
    }
    return py::module_::import(name.substr(0, dot).c_str());
}

}  // namespace

PYBIND11_MODULE(_aqlgen, m) {
    m.doc() = "aqlgen's library: the functions the package aqlgen gives (import aqlgen, not this module).";
    const py::module_ package = ownPackage(m);
    if (!py::hasattr(package, "AqlgenError") || !py::hasattr(package, "Warning")) {
        throw py::import_error("aqlgen: the package defines AqlgenError and Warning before it imports its module");
    }
    const Types types{package.attr("AqlgenError"), package.attr("Warning")};
    m.attr("AqlgenError") = types.error;
    m.attr("Warning") = types.warning;
    m.attr("__version__") = AQLGEN_VERSION_STRING;
    // Positional only, all arguments given: the package's functions of the same names call these.
    m.def(
        "generate_aql", [types](py::handle d, bool relations) { return generateAql(types, d, relations); },
        "aqlgen.generate_aql's work.");
    m.def(
        "generate_queries", [types](py::handle d, bool relations) { return generateQueries(types, d, relations); },
        "aqlgen.generate_queries' work.");
    m.def(
        "generate_bound_queries",
        [types](py::handle d, bool relations) { return generateBoundQueries(types, d, relations); },
        "aqlgen.generate_bound_queries' work.");
    m.def(
        "document_warnings",
        [types](py::handle d, bool boundValues, bool relations) {
            return documentWarnings(types, d, boundValues, relations);
        },
        "aqlgen.document_warnings' work.");
    m.def(
        "convert",
        [types](py::handle d, int form, bool relations) { return convertDocument(types, d, form, relations); },
        "aqlgen.convert's work.");
    m.def("locate", &locate, "aqlgen.locate's work.");
    m.def("locate_all", &locateAll, "aqlgen.locate_all's work.");
}
