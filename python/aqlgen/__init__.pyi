# SPDX-License-Identifier: Apache-2.0
from collections.abc import Iterable
from dataclasses import Field
from typing import Any, ClassVar, Generic, Literal, TypeAlias, TypedDict, TypeVar, final, overload

__version__: str

Document: TypeAlias = str | bytes | bytearray | memoryview
"""A query description document: its JSON text as str (encoded as UTF-8, each surrogate as U+FFFD), or its bytes
in bytes or any buffer (read in place where it is contiguous)."""

PathPart: TypeAlias = str | int
"""A part of an error's path: a key, or a position in a list (from 0)."""

ErrorCode: TypeAlias = Literal[
    "UnexpectedEnd",
    "InvalidCharacter",
    "DepthExceeded",
    "TypeMismatch",
    "InvalidValue",
    "IndexOutOfRange",
    "RelationIndexOutOfRange",
    "RelationEntityOutOfRange",
    "EmptyEdgeCollection",
    "NegativeDepth",
    "DepthMinAboveMax",
    "InvalidDirection",
]
WarningCode: TypeAlias = Literal[
    "UnknownMember",
    "NearMissDataType",
    "NearMissMatchType",
    "EmptyType",
    "NoReturn",
    "EmptyReturnList",
    "EntityIndexOutOfRange",
    "DepthMinAboveMax",
    "RelationIndexOutOfRange",
    "OperatorFallsToEquality",
    "EmptyAttributePath",
    "NoValue",
    "LikeWildcard",
    "InexactNumber",
    "MemberNamedTwice",
    "BlanksInAttribute",
    "BareValueOfOtherKind",
    "RelationsNotWritten",
    "InvalidDirection",
    "UnknownDataType",
    "UnknownMatchType",
    "LostNegation",
    "BlanksInType",
    "MixedScripts",
    "LoopVariableInAttribute",
    "BracketsInAttribute",
    "PatternMatchesAll",
    "ForeignWildcard",
    "PlaceholderValue",
    "NegativeDepth",
    "InvalidValue",
]
Severity: TypeAlias = Literal["warning", "note"]
"""A warning's kind: "warning", a likely mistake; "note", how the document is read (relations take no part in the text)."""

BindValue: TypeAlias = str | int | float | bool | None
"""A bind parameter's value: a string, or a bare value (an int for a number without point or exponent, else a float)."""

class BoundQuery(TypedDict):
    """One query with bind parameters, as python-arango's db.aql.execute(**item) takes it."""

    query: str
    bind_vars: dict[str, BindValue]

class AqlgenError(ValueError):
    message: str
    code: ErrorCode
    offset: int
    """The byte of the document's UTF-8 text that the error points at."""
    pos: int
    """The same place in the document as given: a code point index for a str, the byte offset for bytes and buffers."""
    line: int
    column: int
    path: tuple[PathPart, ...] | None
    """For a type mismatch, where the value stands: ("Entities", 1, "Type"); () for the top-level value."""
    hint: str | None
    def __init__(
        self,
        message: str,
        code: ErrorCode,
        offset: int,
        line: int,
        column: int,
        path: tuple[PathPart, ...] | None = ...,
        hint: str | None = ...,
        pos: int | None = ...,
    ) -> None: ...

@final
class Warning:
    __match_args__ = ("code", "message", "offset", "line", "column", "severity", "hint", "pos")
    __dataclass_fields__: ClassVar[dict[str, Field[Any]]]
    @property
    def code(self) -> WarningCode: ...
    @property
    def message(self) -> str: ...
    @property
    def offset(self) -> int: ...
    @property
    def line(self) -> int: ...
    @property
    def column(self) -> int: ...
    @property
    def severity(self) -> Severity: ...
    @property
    def hint(self) -> str | None: ...
    @property
    def pos(self) -> int: ...
    def __init__(
        self,
        code: WarningCode,
        message: str,
        offset: int,
        line: int,
        column: int,
        severity: Severity = ...,
        hint: str | None = ...,
        pos: int | None = ...,
    ) -> None: ...

def generate_aql(document: Document, *, relations: bool = False) -> str: ...
def generate_queries(document: Document, *, relations: bool = False) -> list[str]: ...
def generate_bound_queries(document: Document, *, relations: bool = False) -> list[BoundQuery]: ...
def document_warnings(document: Document, *, bound_values: bool = False, relations: bool = False) -> list[Warning]: ...
_Output = TypeVar("_Output", str, list[str], list[BoundQuery])

@final
class Conversion(Generic[_Output]):
    """What convert gives: the output in its form, or None when the document fails; the warnings
    document_warnings gives for the same options; the error the document fails with (not raised), or None."""
    output: _Output | None
    warnings: list[Warning]
    error: AqlgenError | None
    def __init__(self, output: _Output | None, warnings: list[Warning], error: AqlgenError | None) -> None: ...

@overload
def convert(document: Document, *, form: Literal["text"] = "text", relations: bool = False) -> Conversion[str]: ...
@overload
def convert(document: Document, *, form: Literal["queries"], relations: bool = False) -> Conversion[list[str]]: ...
@overload
def convert(
    document: Document, *, form: Literal["bound_queries"], relations: bool = False
) -> Conversion[list[BoundQuery]]: ...
def locate(document: Document, offset: int) -> tuple[int, int]: ...
def locate_all(document: Document, offsets: Iterable[int]) -> list[tuple[int, int]]: ...
