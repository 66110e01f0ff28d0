# SPDX-License-Identifier: Apache-2.0
from typing import Literal, TypeAlias, TypedDict, final

__version__: str

Document: TypeAlias = str | bytes
"""A query description document: its JSON text as str (encoded as UTF-8, each surrogate as U+FFFD) or its bytes."""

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
]
Severity: TypeAlias = Literal["warning", "note"]
"""A warning's kind: "warning", a likely mistake; "note", how the document is read (relations take no part in the text)."""

BindValue: TypeAlias = str | int | float | bool | None
"""A bind parameter's value: a string, or a bare value (an int for a number without point or exponent, else a float)."""

class BoundQuery(TypedDict):
    """One query with bind parameters, as python-arango's db.aql.execute(**item) takes it."""

    query: str
    bind_vars: dict[str, BindValue]

class AqlgenError(Exception):
    message: str
    code: ErrorCode
    offset: int
    line: int
    column: int
    path: str | None
    hint: str | None
    def __init__(
        self,
        message: str,
        code: ErrorCode,
        offset: int,
        line: int,
        column: int,
        path: str | None = ...,
        hint: str | None = ...,
    ) -> None: ...

@final
class Warning:
    __match_args__ = ("code", "message", "offset", "line", "column", "severity", "hint")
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
    def __init__(
        self,
        code: WarningCode,
        message: str,
        offset: int,
        line: int,
        column: int,
        severity: Severity = ...,
        hint: str | None = ...,
    ) -> None: ...

def generate_aql(document: Document, *, relations: bool = False) -> str: ...
def generate_queries(document: Document, *, relations: bool = False) -> list[str]: ...
def generate_bound_queries(document: Document, *, relations: bool = False) -> list[BoundQuery]: ...
def document_warnings(document: Document, *, bound_values: bool = False, relations: bool = False) -> list[Warning]: ...
def locate(document: Document, offset: int) -> tuple[int, int]: ...
