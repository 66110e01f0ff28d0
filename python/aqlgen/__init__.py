# SPDX-License-Identifier: Apache-2.0
"""aqlgen: AQL query text from query description documents.

    import aqlgen

    for item in aqlgen.generate_bound_queries(document):   # str, bytes or any buffer
        cursor = db.aql.execute(item["query"], bind_vars=item["bind_vars"])

The functions are aqlgen's C++ library (the module aqlgen._aqlgen); they keep
no state and release the GIL while they work on a document of 16 KB or more,
so threads convert such documents at once.
"""

# Warning is left out, so that `from aqlgen import *` does not hide the built-in Warning.
__all__ = [
    "AqlgenError",
    "Conversion",
    "convert",
    "generate_aql",
    "generate_queries",
    "generate_bound_queries",
    "document_warnings",
    "locate",
    "locate_all",
    "__version__",
]


class AqlgenError(ValueError):
    """A document the library refused: its message, code and place.

    A ValueError, as json.JSONDecodeError is; str(error) is the message and
    its place as JSONDecodeError writes it ("...: line 1 column 5 (char 4)").
    message: the library's message; code: the error's public name
    ("TypeMismatch", ...); offset: the byte of the document's UTF-8 text it
    points at; pos: the same place in the document as given, a code point
    index for a str (document[error.pos]), the byte offset for bytes and
    buffers; line, column: that place, counted from 1; path: for a type
    mismatch, where the value stands, as a tuple of keys and list positions
    (("Entities", 1, "Constraints", 0, "Value"); () for the top-level value),
    else None; hint: the likely fix where it is plain, else None (never part
    of the message).
    """

    def __init__(self, message, code, offset, line, column, path=None, hint=None, pos=None):
        if pos is None:
            pos = offset
        super().__init__(f"{message}: line {line} column {column} (char {pos})")
        self.message = message
        self.code = code
        self.offset = offset
        self.line = line
        self.column = column
        self.path = path
        self.hint = hint
        self.pos = pos

    def __reduce__(self):
        return (type(self), (self.message, self.code, self.offset, self.line, self.column, self.path, self.hint,
                             self.pos))


_WARNING_FIELDS = ("code", "message", "offset", "line", "column", "severity", "hint", "pos")


class _DataclassFields:
    """Warning's fields as the dataclasses module describes them, so that
    dataclasses.asdict, astuple, fields and replace take a Warning. Made when
    first asked for: importing dataclasses costs about 10 ms, five times
    what importing aqlgen does."""

    def __get__(self, instance, owner):
        import dataclasses

        shape = dataclasses.make_dataclass(
            "Warning",
            [("code", str), ("message", str), ("offset", int), ("line", int), ("column", int),
             ("severity", str, dataclasses.field(default="warning")),
             ("hint", str | None, dataclasses.field(default=None)),
             ("pos", int | None, dataclasses.field(default=None))],
            frozen=True,
        )
        type.__setattr__(owner, "__dataclass_fields__", shape.__dataclass_fields__)
        type.__setattr__(owner, "__dataclass_params__", shape.__dataclass_params__)
        return shape.__dataclass_fields__


class Warning:  # noqa: A001 (the package's own name; builtins.Warning stays as it is)
    """Something in a document that is no error but most likely not meant.

    Frozen, compared and hashed by its fields, as a frozen dataclass is, and
    one for the dataclasses module (dataclasses.asdict(warning)): code (the
    public name, "UnknownMember", ...), message, offset (the byte in the
    document's UTF-8 text), line and column (from 1), severity ("warning", a
    likely mistake, or "note", which tells how the document is read:
    relations take no part in the query text), hint (the likely fix, 'did
    you mean "GT"?', else None; never part of the message) and pos (the place
    in the document as given, as AqlgenError.pos; the offset when not given).
    """

    __slots__ = _WARNING_FIELDS
    __match_args__ = _WARNING_FIELDS
    __dataclass_fields__ = _DataclassFields()

    def __init__(self, code, message, offset, line, column, severity="warning", hint=None, pos=None):
        put = object.__setattr__
        put(self, "code", code)
        put(self, "message", message)
        put(self, "offset", offset)
        put(self, "line", line)
        put(self, "column", column)
        put(self, "severity", severity)
        put(self, "hint", hint)
        put(self, "pos", offset if pos is None else pos)

    def __setattr__(self, name, value):
        raise AttributeError(f"cannot assign to field {name!r}: aqlgen.Warning is frozen")

    def __delattr__(self, name):
        raise AttributeError(f"cannot delete field {name!r}: aqlgen.Warning is frozen")

    def _fields(self):
        return (self.code, self.message, self.offset, self.line, self.column, self.severity, self.hint, self.pos)

    def __eq__(self, other):
        if other.__class__ is not self.__class__:
            return NotImplemented
        return self._fields() == other._fields()

    def __hash__(self):
        return hash(self._fields())

    def __repr__(self):
        return "Warning(" + ", ".join(f"{name}={value!r}" for name, value in zip(_WARNING_FIELDS, self._fields())) + ")"

    def __reduce__(self):
        return (type(self), self._fields())


# The module takes the two types above from this package as it starts.
from ._aqlgen import (  # noqa: E402
    __version__,
    convert as _convert,
    document_warnings as _document_warnings,
    generate_aql as _generate_aql,
    generate_bound_queries as _generate_bound_queries,
    generate_queries as _generate_queries,
    locate as _locate,
    locate_all as _locate_all,
)

# collections.abc.Iterable itself, from the module the interpreter has loaded
# as it started (importing collections.abc would load collections too).
from _collections_abc import Iterable as _Iterable  # noqa: E402

# The signatures' types, as the stubs (__init__.pyi) name them: a document
# is a str (read as UTF-8, each surrogate as U+FFFD), bytes, or any buffer.
_Document = str | bytes | bytearray | memoryview
_BindValue = str | int | float | bool | None


def generate_aql(document: _Document, *, relations: bool = False) -> str:
    """The AQL query text of the document: a node block for each entry of
    Return.Entities, each led in by a blank and a line feed; relations: then
    each relation's query of generate_queries, led in the same way.
    Raises AqlgenError when the document cannot be converted."""
    return _generate_aql(document, relations)


def generate_queries(document: _Document, *, relations: bool = False) -> list[str]:
    """One complete query per entry of Return.Entities: each block of
    generate_aql's text; relations: then one graph traversal per entry of
    Return.Relations (without it, relations take no part in any query).
    Raises AqlgenError when the document cannot be converted."""
    return _generate_queries(document, relations)


def generate_bound_queries(
    document: _Document, *, relations: bool = False
) -> list[dict[str, str | dict[str, _BindValue]]]:
    """generate_queries' queries with bind parameters: {'query': str,
    'bind_vars': dict} each, as python-arango's db.aql.execute(**item)
    takes them. Raises AqlgenError when the document cannot be converted."""
    return _generate_bound_queries(document, relations)


def document_warnings(document: _Document, *, bound_values: bool = False, relations: bool = False) -> list[Warning]:
    """The document's warnings, in document order (for a document that
    fails, those that go with its error, as aqlgen-convert shows them);
    bound_values: also each number that a reader holding numbers as doubles
    cannot keep; relations: of the output with the relations' queries."""
    return _document_warnings(document, bound_values, relations)


class Conversion:
    """What convert gives: output, in the form asked for (generate_aql's text,
    generate_queries' list or generate_bound_queries' list), or None when the
    document fails; warnings, document_warnings' list for the same options;
    error, the AqlgenError the document fails with (not raised), or None."""

    __slots__ = ("output", "warnings", "error")

    def __init__(self, output, warnings, error):
        self.output = output
        self.warnings = warnings
        self.error = error

    def __eq__(self, other):
        if type(other) is not Conversion:
            return NotImplemented
        return (self.output, self.warnings, self.error) == (other.output, other.warnings, other.error)

    __hash__ = None

    def __repr__(self):
        return f"Conversion(output={self.output!r}, warnings={self.warnings!r}, error={self.error!r})"


_FORMS = {"text": 0, "queries": 1, "bound_queries": 2}


def convert(document: _Document, *, form: str = "text", relations: bool = False) -> Conversion:
    """The output in the form asked for ("text", "queries" or
    "bound_queries") and its warnings, from one read of the document: what
    generate_aql, generate_queries or generate_bound_queries and
    document_warnings give, together (bound_values when the form is
    "bound_queries"); a document that fails gives its error, not raised."""
    code = _FORMS.get(form)
    if code is None:
        raise ValueError('aqlgen: form must be "text", "queries" or "bound_queries"')
    return Conversion(*_convert(document, code, relations))


def locate(document: _Document, offset: int) -> tuple[int, int]:
    """(line, column) of a byte offset of the document's UTF-8 text, counted
    from 1 (an offset beyond it: its end)."""
    return _locate(document, offset)


def locate_all(document: _Document, offsets: _Iterable[int]) -> list[tuple[int, int]]:
    """locate for each of many byte offsets, in one pass over the document
    (offsets in any order; ascending costs least)."""
    return _locate_all(document, offsets)
