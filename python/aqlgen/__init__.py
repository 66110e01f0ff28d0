# SPDX-License-Identifier: Apache-2.0
"""aqlgen: AQL query text from query description documents.

    import aqlgen

    for item in aqlgen.generate_bound_queries(document):   # str or bytes
        cursor = db.aql.execute(item["query"], bind_vars=item["bind_vars"])

The functions are aqlgen's C++ library (the module aqlgen._aqlgen); they keep
no state and release the GIL while they work, so threads convert at once.
"""

# Warning is left out, so that `from aqlgen import *` does not hide the built-in Warning.
__all__ = [
    "AqlgenError",
    "generate_aql",
    "generate_queries",
    "generate_bound_queries",
    "document_warnings",
    "locate",
    "__version__",
]


class AqlgenError(Exception):
    """A document the library refused: its message, code and place.

    code: the error's public name ("TypeMismatch", ...); offset: the byte in
    the document's UTF-8 text it points at; line, column: that place, counted
    from 1; path: for a type mismatch inside the document, where the value
    stands ("Entities[1].Constraints[0].Value"), else None; hint: the likely
    fix where it is plain, else None (never part of the message).
    """

    def __init__(self, message, code, offset, line, column, path=None, hint=None):
        super().__init__(message)
        self.message = message
        self.code = code
        self.offset = offset
        self.line = line
        self.column = column
        self.path = path
        self.hint = hint

    def __reduce__(self):
        return (type(self), (self.message, self.code, self.offset, self.line, self.column, self.path, self.hint))


_WARNING_FIELDS = ("code", "message", "offset", "line", "column", "severity", "hint")


class Warning:  # noqa: A001 (the package's own name; builtins.Warning stays as it is)
    """Something in a document that is no error but most likely not meant.

    Frozen, compared and hashed by its fields, as a frozen dataclass is:
    code (the public name, "UnknownMember", ...), message, offset (the byte
    in the document's UTF-8 text), line and column (from 1), severity
    ("warning", a likely mistake, or "note", which tells how the document is
    read: relations take no part in the query text) and hint (the likely fix,
    'did you mean "GT"?', else None; never part of the message).
    """

    __slots__ = _WARNING_FIELDS
    __match_args__ = _WARNING_FIELDS

    def __init__(self, code, message, offset, line, column, severity="warning", hint=None):
        put = object.__setattr__
        put(self, "code", code)
        put(self, "message", message)
        put(self, "offset", offset)
        put(self, "line", line)
        put(self, "column", column)
        put(self, "severity", severity)
        put(self, "hint", hint)

    def __setattr__(self, name, value):
        raise AttributeError(f"cannot assign to field {name!r}: aqlgen.Warning is frozen")

    def __delattr__(self, name):
        raise AttributeError(f"cannot delete field {name!r}: aqlgen.Warning is frozen")

    def _fields(self):
        return (self.code, self.message, self.offset, self.line, self.column, self.severity, self.hint)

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


from ._aqlgen import (  # noqa: E402 (the module makes the two types above)
    __version__,
    document_warnings,
    generate_aql,
    generate_bound_queries,
    generate_queries,
    locate,
)
