# SPDX-License-Identifier: Apache-2.0
"""The module's own surface: what it takes, what it gives, and how it fails."""

import pickle

import pytest

import aqlgen

PERSON = '{"Return":{"Entities":[0]},"Entities":[{"Type":"Person","Constraints":[%s]}]}'


def person(value, data_type="number", match_type="GT"):
    return PERSON % f'{{"Attribute":"age","Value":"{value}","DataType":"{data_type}","MatchType":"{match_type}"}}'


@pytest.mark.parametrize(
    "spelling, value",
    [
        ("30", 30),
        ("-0", 0),
        ("123456789012345678", 123456789012345678),  # the longest the fast road reads
        ("9007199254740993", 9007199254740993),  # beyond 2**53: an int keeps it
        ("12345678901234567890123", 12345678901234567890123),  # beyond 64 bits too
        ("-1.5", -1.5),
        ("1e3", 1000.0),
        ("2.50", 2.5),
        ("0.12345678901234567890", 0.12345678901234568),  # more digits than a double keeps: the nearest
        ("1E+400", float("inf")),
        ("-1e400", float("-inf")),
        ("1e-400", 0.0),
        ("true", True),
        ("false", False),
        ("null", None),
    ],
)
def test_a_bare_value_is_decoded_as_json_loads_decodes_it(spelling, value):
    [item] = aqlgen.generate_bound_queries(person(spelling, "bool" if spelling.isalpha() else "number"))
    got = item["bind_vars"]["v0"]
    assert type(got) is type(value) and got == value


def test_an_integer_past_pythons_digit_limit_raises_as_json_loads_does():
    import json
    import sys

    spelling = "1" * (sys.get_int_max_str_digits() + 1)
    with pytest.raises(ValueError, match="digits"):
        json.loads(spelling)
    with pytest.raises(ValueError, match="digits"):
        aqlgen.generate_bound_queries(person(spelling))


def test_a_negative_zero_keeps_its_sign():
    [item] = aqlgen.generate_bound_queries(person("-0.0"))
    assert str(item["bind_vars"]["v0"]) == "-0.0"


@pytest.mark.parametrize("value", [r'quote\"d', r"tab\t", r"nul\u0000", "é😀", r"back\\slash", r"\u001f"])
def test_a_string_value_comes_back_as_the_document_holds_it(value):
    import json

    document = person(value, "text", "EQ")
    [item] = aqlgen.generate_bound_queries(document)
    assert item["bind_vars"]["v0"] == json.loads(document)["Entities"][0]["Constraints"][0]["Value"]


def test_the_bound_form_is_what_execute_takes():
    [item] = aqlgen.generate_bound_queries(person("30"))
    assert item == {
        "query": "LET n0 = (\n\tFOR x IN @@collection \n\tFILTER \tx.@a0 > @v0 \n\tRETURN x\n)\nFOR n in n0\nRETURN n",
        "bind_vars": {"@collection": "Person", "a0": "age", "v0": 30},
    }


@pytest.mark.parametrize(
    "document, code, offset, line, column, path, hint",
    [
        ("", "UnexpectedEnd", 0, 1, 1, None, None),
        ("[", "UnexpectedEnd", 1, 1, 2, None, None),
        ('{\n "Entities": [{"Type": 5}]}', "TypeMismatch", 25, 2, 24, ("Entities", 0, "Type"), None),
        ('{"Entities": [{"Constraints": [1, {"Value": 2}]}]}', "TypeMismatch", 31, 1, 32,
         ("Entities", 0, "Constraints", 0), None),
        ("[]", "TypeMismatch", 0, 1, 1, (), None),  # the top-level value: no key
        ("{}x", "InvalidCharacter", 2, 1, 3, None, None),
        ("[" * 10001, "DepthExceeded", 10000, 1, 10001, None, None),
        (person("Bo"), "InvalidValue", 98, 1, 99, None, None),
        (person("Bo", "string", "EQ"), "InvalidValue", 98, 1, 99, None, 'did you mean DataType "text"?'),
        ('{"Return":{"Entities":[5]}}', "IndexOutOfRange", 23, 1, 24, None, None),
    ],
)
def test_an_error_has_its_code_and_place(document, code, offset, line, column, path, hint):
    for given in (document, document.encode()):
        with pytest.raises(aqlgen.AqlgenError) as caught:
            aqlgen.generate_aql(given)
        error = caught.value
        assert (error.code, error.offset, error.pos, error.line, error.column, error.path, error.hint) == (
            code, offset, offset, line, column, path, hint)
        # As json.JSONDecodeError: a ValueError whose text ends in its place.
        assert isinstance(error, ValueError)
        assert str(error) == f"{error.message}: line {line} column {column} (char {offset})"
        assert error.args == (str(error),) and hint is None or hint not in str(error)
        for call in (aqlgen.generate_queries, aqlgen.generate_bound_queries):
            with pytest.raises(aqlgen.AqlgenError) as again:
                call(given)
            assert again.value.__reduce__() == error.__reduce__()


def test_json_loads_and_aqlgen_fail_alike_for_except_value_error():
    import json

    for call in (json.loads, aqlgen.generate_aql):
        with pytest.raises(ValueError, match=r": line 1 column 2 \(char 1\)$"):
            call("{")


# A str's places are code point indices, as json.JSONDecodeError's pos is
# (document[pos] is the character the error points at); for bytes they are
# byte offsets, and offset is always the byte of the UTF-8 text.
@pytest.mark.parametrize(
    "document, at",
    [
        ('{"Entities":[{"Type":"é😀é","Constraints":5}]}', "5"),
        ('{"Entities":[{"Type":"\u2028 名前","Constraints":[{"Value":[]}]}]}', "[]"),
        ('{"Entities":[{"Type":"\ud800","Constraints":5}]}', "5"),  # a surrogate: U+FFFD's three bytes
        ('{"Type": "😀"} x', "x"),
        ('{"Type": "😀", "a": é}', "é"),
    ],
)
def test_an_error_is_placed_in_the_documents_own_index(document, at):
    from documents import utf8

    with pytest.raises(aqlgen.AqlgenError) as from_text:
        aqlgen.generate_aql(document)
    error = from_text.value
    assert error.pos == document.index(at) and document[error.pos] == at[0]
    assert error.offset == len(utf8(document[: error.pos])) and error.column == error.pos + 1
    assert str(error).endswith(f"(char {error.pos})")
    with pytest.raises(aqlgen.AqlgenError) as from_bytes:
        aqlgen.generate_aql(utf8(document))
    assert from_bytes.value.pos == from_bytes.value.offset == error.offset
    assert (from_bytes.value.line, from_bytes.value.column) == (error.line, error.column)


def test_a_warning_is_placed_in_the_documents_own_index():
    document = '{"Entities": [{"Type": "é😀", "Typo": 1}], "Return": {"Entities": [0], "x": 2}}'
    from_text = aqlgen.document_warnings(document)
    from_bytes = aqlgen.document_warnings(document.encode())
    assert [w.code for w in from_text] == ["UnknownMember", "UnknownMember"]
    assert [w.pos for w in from_text] == [document.index('"Typo"'), document.index('"x"')]
    assert [w.pos for w in from_bytes] == [w.offset for w in from_text] == [document.encode().index(b'"Typo"'),
                                                                         document.encode().index(b'"x"')]
    assert [w.offset for w in from_bytes] == [w.offset for w in from_text]


@pytest.mark.parametrize(
    "document, shown",
    [
        ('{"a": é}', "'é'"),
        ("[😀]", "'😀'"),
        ("[\u2028]", "'\\u2028'"),  # as repr() shows a character it does not print
        ("[\x85]", "'\\x85'"),
        ("[\ud800]", "'\\ud800'"),  # the str's own character, which the library read as U+FFFD
        ("\ufeff{}", "'\\ufeff'"),
    ],
)
def test_a_syntax_error_in_a_str_names_its_character(document, shown):
    from documents import utf8

    with pytest.raises(aqlgen.AqlgenError) as from_text:
        aqlgen.generate_aql(document)
    with pytest.raises(aqlgen.AqlgenError) as from_bytes:
        aqlgen.generate_aql(utf8(document))
    lead = f"'\\x{utf8(document)[from_bytes.value.offset]:02x}'"
    assert from_bytes.value.message.startswith(f"invalid character {lead} ")
    assert from_text.value.message == from_bytes.value.message.replace(lead, shown, 1)


def test_ill_formed_utf8_keeps_the_librarys_message():
    for document in (b"[\xc3]", b"[\xff]", b'{"a": \xed\xa0\x80}'):
        with pytest.raises(aqlgen.AqlgenError) as caught:
            aqlgen.generate_aql(document)
        assert caught.value.message.startswith(f"invalid character '\\x{document[caught.value.offset]:02x}' ")
        assert caught.value.pos == caught.value.offset


def test_an_error_pickles_with_its_fields():
    with pytest.raises(aqlgen.AqlgenError) as caught:
        aqlgen.generate_aql('{"Entities": 1}')
    copy = pickle.loads(pickle.dumps(caught.value))
    assert type(copy) is aqlgen.AqlgenError and copy.__reduce__() == caught.value.__reduce__()
    assert str(copy) == str(caught.value) and copy.path == ("Entities",)


def test_a_lone_surrogate_in_a_str_is_read_as_u_fffd():
    # U+FFFD is three bytes: the place after it counts them in the offset, once in the column.
    text = '{"Entities": [{"Type": "\ud800", "Constraints": 5}]}'
    with pytest.raises(aqlgen.AqlgenError) as caught:
        aqlgen.generate_aql(text)
    same = text.replace("\ud800", "\ufffd")
    assert (caught.value.offset, caught.value.column) == (same.encode().index(b"5"), same.index("5") + 1)
    with pytest.raises(aqlgen.AqlgenError) as from_bytes:
        aqlgen.generate_aql(same.encode())
    # The same error, but for its place in each one's own index.
    assert from_bytes.value.__reduce__()[1][:-1] == caught.value.__reduce__()[1][:-1]
    assert (caught.value.pos, from_bytes.value.pos) == (text.index("5"), same.encode().index(b"5"))
    document = person("\udfff", "text", "EQ")
    assert aqlgen.generate_bound_queries(document)[0]["bind_vars"]["v0"] == "\ufffd"


def test_ill_formed_utf8_in_bytes_is_read_as_u_fffd_per_maximal_subpart():
    document = person("a\xff\xed\xa0\x80b", "text", "EQ").encode("latin-1")
    assert aqlgen.generate_bound_queries(document)[0]["bind_vars"]["v0"] == "a" + "\ufffd" * 4 + "b"


@pytest.mark.parametrize("document", [None, 5, ["{}"], {"Return": {}}])
def test_a_document_is_str_or_a_buffer(document):
    for call in (aqlgen.generate_aql, aqlgen.generate_queries, aqlgen.generate_bound_queries, aqlgen.document_warnings,
                 lambda d: aqlgen.locate(d, 0), lambda d: aqlgen.locate_all(d, [0])):
        with pytest.raises(TypeError, match="str or a bytes-like object"):
            call(document)


def test_any_buffer_is_read_as_its_bytes():
    import array
    import mmap

    data = person("Bo", "text", "EQ").replace('"Bo"', '"é\\n"').encode() + b" x"
    every = [data, bytearray(data), memoryview(data), memoryview(bytearray(data)), memoryview(b"[" + data + b"]")[1:-1],
             memoryview(bytearray(data)).toreadonly(), array.array("B", data)]
    # Not contiguous: read from a copy.
    spread = bytearray(len(data) * 2)
    spread[::2] = data
    every.append(memoryview(spread)[::2])
    with mmap.mmap(-1, len(data)) as mapped:
        mapped.write(data)
        every.append(mapped)
        for given in every:
            for call in (aqlgen.generate_aql, aqlgen.generate_queries, aqlgen.generate_bound_queries):
                with pytest.raises(aqlgen.AqlgenError) as caught:
                    call(given)
                assert caught.value.offset == caught.value.pos == len(data) - 1, type(given)
            fixed = given[:-2] if not isinstance(given, (mmap.mmap, array.array)) else bytes(given)[:-2]
            assert aqlgen.generate_bound_queries(fixed)[0]["bind_vars"]["v0"] == "é\n"
            assert aqlgen.document_warnings(given) == aqlgen.document_warnings(data), type(given)
            assert aqlgen.locate(given, len(data)) == aqlgen.locate(data, len(data))
        del given  # the mmap closes only once no view holds it
        every.clear()


def test_a_buffer_held_by_a_call_cannot_be_resized():
    # The module holds the buffer for the call: the bytearray stays where the library reads it.
    document = bytearray(person("30").encode())
    view = memoryview(document)
    assert aqlgen.generate_aql(view) == aqlgen.generate_aql(bytes(document))
    view.release()
    document.extend(b" ")  # released after the call
    assert aqlgen.generate_aql(document) == aqlgen.generate_aql(bytes(document))


def test_str_and_bytes_subclasses_are_documents():
    class Text(str):
        pass

    class Data(bytes):
        pass

    document = person("30")
    assert aqlgen.generate_aql(Text(document)) == aqlgen.generate_aql(Data(document.encode()))


def test_a_byte_order_mark_is_refused_as_the_library_refuses_it():
    with pytest.raises(aqlgen.AqlgenError) as caught:
        aqlgen.generate_aql("\ufeff{}")
    assert (caught.value.code, caught.value.offset) == ("InvalidCharacter", 0)


def test_warnings_are_frozen_values_in_document_order():
    document = '{"Entitie": [], "Return": {"Entities": []}, "Entities": [{"Type": ""}]}'
    warnings = aqlgen.document_warnings(document)
    assert [w.code for w in warnings] == ["UnknownMember", "EmptyReturnList", "EmptyType"]
    first = warnings[0]
    hint = 'did you mean "Entities"?'
    assert first == aqlgen.Warning("UnknownMember", first.message, 1, 1, 2, "warning", hint)
    assert first.hint == hint and hint not in first.message  # aqlgen-convert writes it after "; "
    assert warnings[1].hint is None and {w.severity for w in warnings} == {"warning"}
    assert aqlgen.Warning("NoValue", "m", 0, 1, 1) == aqlgen.Warning("NoValue", "m", 0, 1, 1, "warning", None)
    assert first != aqlgen.Warning(*first.__reduce__()[1][:6], None)
    assert first != aqlgen.Warning(*first.__reduce__()[1][:5], "note", hint)
    assert hash(first) == hash(aqlgen.Warning(*first.__reduce__()[1]))
    assert pickle.loads(pickle.dumps(warnings)) == warnings
    with pytest.raises(AttributeError):
        first.code = "NoValue"
    with pytest.raises(AttributeError):
        first.hint = None
    with pytest.raises(AttributeError):
        del first.line
    with pytest.raises(AttributeError):
        first.extra = 1
    match first:
        case aqlgen.Warning("UnknownMember", _, 1, line, column, "warning", str(fix)):
            assert (line, column, fix) == (1, 2, hint)
        case _:
            pytest.fail("the warning matches no pattern of its fields")
    assert repr(first).startswith("Warning(code='UnknownMember', message='member")
    assert repr(first).endswith(f"severity='warning', hint={hint!r}, pos=1)")
    assert not issubclass(aqlgen.Warning, Warning)


def test_a_warning_is_a_dataclass_to_the_dataclasses_module():
    import dataclasses

    [warning] = aqlgen.document_warnings('{"Return": {"Entities": []}}')
    fields = ("code", "message", "offset", "line", "column", "severity", "hint", "pos")
    assert dataclasses.is_dataclass(warning) and dataclasses.is_dataclass(aqlgen.Warning)
    assert tuple(f.name for f in dataclasses.fields(aqlgen.Warning)) == fields == aqlgen.Warning.__match_args__
    assert dataclasses.asdict(warning) == {name: getattr(warning, name) for name in fields}
    assert dataclasses.astuple(warning) == warning.__reduce__()[1]
    moved = dataclasses.replace(warning, line=7)
    assert (moved.line, moved.code, moved.pos) == (7, warning.code, warning.pos) and type(moved) is aqlgen.Warning
    assert dataclasses.asdict(aqlgen.Warning("NoValue", "m", 3, 1, 4)) == {
        "code": "NoValue", "message": "m", "offset": 3, "line": 1, "column": 4, "severity": "warning", "hint": None,
        "pos": 3}


def test_importing_aqlgen_imports_neither_dataclasses_nor_typing():
    import subprocess
    import sys

    script = "import sys, aqlgen; print(sorted({'dataclasses', 'typing', 'inspect'} & set(sys.modules)))"
    run = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, check=True)
    assert run.stdout.strip() == "[]"


RELATED = ('{"Return": {"Entities": [0]%s}, "Entities": [{"Type": "Person"}, {"Type": "City"}],\n'
           ' "Relations": [{"Type": %s, "EntityFrom": %s, "EntityTo": 1, "Depth": %s,\n'
           '   "Constraints": [{"Attribute": "since", "Value": "2000", "DataType": "number", "MatchType": "GET"}]}]}')


def related(returned=', "Relations": [0]', edges='"livesIn"', source="0", depth='{"Min": 1, "Max": 2}'):
    return RELATED % (returned, edges, source, depth)


def test_relations_are_a_note_until_their_queries_are_asked_for():
    document = related()
    [note] = aqlgen.document_warnings(document)
    assert (note.code, note.severity, note.hint, note.line, note.column) == ("RelationsNotWritten", "note", None, 2, 16)
    assert aqlgen.document_warnings(document, relations=True) == []
    assert aqlgen.document_warnings(document, bound_values=True, relations=True) == []

    plain = aqlgen.generate_queries(document)
    queries = aqlgen.generate_queries(document, relations=True)
    assert len(plain) == 1 and queries[0] == plain[0] and len(queries) == 2
    assert "FOR v, e, p IN 1..2 OUTBOUND s livesIn\n\t\tFILTER p.edges[*].since ALL >= 2000\n" in queries[1]
    assert aqlgen.generate_aql(document) == " \n" + plain[0]
    assert aqlgen.generate_aql(document, relations=True) == "".join(" \n" + q for q in queries)
    assert aqlgen.generate_aql(document, relations=False) == aqlgen.generate_aql(document)
    bound = aqlgen.generate_bound_queries(document, relations=True)
    assert [b["bind_vars"] for b in bound] == [
        {"@collection": "Person"},
        {"@collection0": "Person", "@collection1": "City", "@edges": "livesIn", "a0": "since", "v0": 2000,
         "v1": "City"},
    ]
    for call in (aqlgen.generate_aql, aqlgen.generate_queries, aqlgen.generate_bound_queries):
        with pytest.raises(TypeError):
            call(document, True)  # keyword only
    with pytest.raises(TypeError):
        aqlgen.document_warnings(document, False, True)


@pytest.mark.parametrize(
    "document, code, at",
    [
        (related(returned=', "Relations": [3]'), "RelationIndexOutOfRange", "3]"),
        (related(source="7"), "RelationEntityOutOfRange", "7,"),
        (related(edges='""'), "EmptyEdgeCollection", '""'),
        (related(depth='{"Min": -1, "Max": 2}'), "NegativeDepth", "-1"),
        (related(depth='{"Min": 3, "Max": 2}'), "DepthMinAboveMax", '{"Min": 3'),
    ],
)
def test_a_relation_that_cannot_be_written_is_an_error_only_with_its_queries(document, code, at):
    offset = document.index(at)
    place = (document.count("\n", 0, offset) + 1, offset - document.rfind("\n", 0, offset))
    for call in (aqlgen.generate_aql, aqlgen.generate_queries, aqlgen.generate_bound_queries):
        call(document)  # the entities' queries need no relation
        with pytest.raises(aqlgen.AqlgenError) as caught:
            call(document, relations=True)
        error = caught.value
        assert (error.code, error.offset, (error.line, error.column)) == (code, offset, place), call.__name__
        assert (error.path, error.hint) == (None, None) and error.message.startswith("relation")


@pytest.mark.parametrize(
    "document, offset, place",
    [
        ("ab\ncd", 0, (1, 1)),
        ("ab\ncd", 4, (2, 2)),
        ("ab\ncd", 99, (2, 3)),
        ("ab\ncd", 2**70, (2, 3)),
        ("é\n😀x", 7, (2, 2)),
        (b"\xff\xffx", 2, (1, 3)),
    ],
)
def test_locate(document, offset, place):
    assert aqlgen.locate(document, offset) == place


@pytest.mark.parametrize("offset, error", [(-1, ValueError), (1.0, TypeError), ("1", TypeError)])
def test_locate_takes_an_offset_of_0_or_more(offset, error):
    with pytest.raises(error):
        aqlgen.locate("{}", offset)
    with pytest.raises(error):
        aqlgen.locate_all("{}", [0, offset])


def test_locate_all_is_locate_for_each_offset():
    document = 'é\n😀x\n\n"ab"\xff'
    offsets = [9, 0, 2, 99, 3, 3, 2**70, 7]  # any order, repeated, beyond the end
    expected = [aqlgen.locate(document, offset) for offset in offsets]
    assert aqlgen.locate_all(document, offsets) == expected
    assert aqlgen.locate_all(document.encode(), iter(offsets)) == expected  # any iterable
    assert aqlgen.locate_all(document, []) == []


SIGNATURES = {
    "generate_aql": "(document: str | bytes | bytearray | memoryview, *, relations: bool = False) -> str",
    "generate_queries": "(document: str | bytes | bytearray | memoryview, *, relations: bool = False) -> list[str]",
    "generate_bound_queries": "(document: str | bytes | bytearray | memoryview, *, relations: bool = False)"
                              " -> list[dict[str, str | dict[str, str | int | float | bool | None]]]",
    "document_warnings": "(document: str | bytes | bytearray | memoryview, *, bound_values: bool = False,"
                         " relations: bool = False) -> list[aqlgen.Warning]",
    "locate": "(document: str | bytes | bytearray | memoryview, offset: int) -> tuple[int, int]",
    "locate_all": "(document: str | bytes | bytearray | memoryview, offsets: collections.abc.Iterable[int])"
                  " -> list[tuple[int, int]]",
}


@pytest.mark.parametrize("name", sorted(SIGNATURES))
def test_the_functions_have_real_signatures_that_the_stubs_share(name):
    import ast
    import inspect
    import pydoc
    from pathlib import Path

    function = getattr(aqlgen, name)
    signature = inspect.signature(function)
    assert str(signature) == SIGNATURES[name]
    assert f"{name}{SIGNATURES[name]}" in pydoc.render_doc(function, renderer=pydoc.plaintext)
    stubs = ast.parse((Path(aqlgen.__file__).parent / "__init__.pyi").read_text())
    [stub] = [node for node in stubs.body if isinstance(node, ast.FunctionDef) and node.name == name]
    arguments = stub.args
    assert [a.arg for a in arguments.args] == [p for p, v in signature.parameters.items()
                                               if v.kind is v.POSITIONAL_OR_KEYWORD]
    assert [a.arg for a in arguments.kwonlyargs] == [p for p, v in signature.parameters.items()
                                                     if v.kind is v.KEYWORD_ONLY]
    assert ast.unparse(arguments.args[0].annotation) == "Document"


def test_the_stubs_document_is_what_the_functions_take():
    import ast
    from pathlib import Path

    stubs = (Path(aqlgen.__file__).parent / "__init__.pyi").read_text()
    [alias] = [node for node in ast.parse(stubs).body
               if isinstance(node, ast.AnnAssign) and ast.unparse(node.target) == "Document"]
    assert ast.unparse(alias.value) == "str | bytes | bytearray | memoryview"
    for kind in (str, bytes, bytearray, memoryview):
        given = kind(b"[" if kind is not str else "[") if kind is not memoryview else memoryview(b"[")
        with pytest.raises(aqlgen.AqlgenError):
            aqlgen.generate_aql(given)


def test_a_copy_under_another_name_raises_its_own_types(tmp_path):
    import shutil
    import subprocess
    import sys
    from pathlib import Path

    # The package as a vendored copy (vendor.aqlgen) and renamed at the top (aqlgen2), beside the real one.
    source = Path(aqlgen.__file__).parent
    (tmp_path / "vendor").mkdir()
    (tmp_path / "vendor" / "__init__.py").write_text("")
    ignore = shutil.ignore_patterns("__pycache__")
    shutil.copytree(source, tmp_path / "vendor" / "aqlgen", ignore=ignore)
    shutil.copytree(source, tmp_path / "aqlgen2", ignore=ignore)
    script = """
import sys
sys.path[:0] = [sys.argv[1], sys.argv[2]]
import aqlgen, aqlgen2, vendor.aqlgen as vendored
assert aqlgen.__file__.startswith(sys.argv[2]) and vendored.__file__.startswith(sys.argv[1])
for package in (vendored, aqlgen2, aqlgen):
    try:
        package.generate_aql("[")
    except package.AqlgenError as error:
        assert type(error) is package.AqlgenError, type(error)
    [warning] = package.document_warnings("{}")
    assert type(warning) is package.Warning
assert vendored.AqlgenError is not aqlgen.AqlgenError and aqlgen2.Warning is not aqlgen.Warning
print("ok")
"""
    run = subprocess.run([sys.executable, "-c", script, str(tmp_path), str(source.parent)], capture_output=True,
                         text=True)
    assert run.stdout.strip() == "ok", run.stderr


def test_the_package_names_its_version_and_its_surface():
    import re

    assert re.fullmatch(r"\d+\.\d+\.\d+", aqlgen.__version__)
    public = {n for n in dir(aqlgen) if not n.startswith("_")} | {"__version__"}
    # Not Warning: `from aqlgen import *` leaves the built-in one alone.
    assert set(aqlgen.__all__) == public - {"Warning"}
    names = {}
    exec("from aqlgen import *", names)
    assert "Warning" not in names


def test_the_types_name_every_code_of_the_headers():
    import ast
    import re
    from pathlib import Path

    from documents import PROJECT_DIR

    def enum(header, name):
        text = (PROJECT_DIR / "include" / "aqlgen" / header).read_text()
        body = re.search(r"enum class " + name + r" \{(.*?)\};", text, re.S).group(1)
        return re.findall(r"^\s*([A-Z]\w*),", body, re.M)

    stubs = (Path(aqlgen.__file__).parent / "__init__.pyi").read_text()
    ast.parse(stubs, "__init__.pyi")
    assert (Path(aqlgen.__file__).parent / "py.typed").is_file()

    def literal(name):
        return re.findall(r'"(\w+)"', re.search(name + r": TypeAlias = Literal\[(.*?)\]", stubs, re.S).group(1))

    assert literal("ErrorCode") == enum("result.hpp", "ErrorCode")
    assert literal("WarningCode") == enum("queries.hpp", "WarningCode")


def test_convert_gives_what_the_separate_calls_give():
    """One read: convert's output in each form is what generate_aql,
    generate_queries or generate_bound_queries give (or the error they raise,
    not raised), and its warnings document_warnings' for the same options."""
    from documents import corpus_documents, suite_documents

    def outcome(call):
        try:
            return call(), None
        except aqlgen.AqlgenError as error:
            return None, (str(error), error.code, error.offset, error.pos, error.path, error.hint)

    separate = {"text": aqlgen.generate_aql, "queries": aqlgen.generate_queries,
                "bound_queries": aqlgen.generate_bound_queries}
    documents = corpus_documents() + suite_documents()
    assert len(documents) > 100
    for document in documents:
        for given in (document.data, document.text) if document.text is not None else (document.data,):
            for relations in (False, True):
                for form, call in separate.items():
                    done = aqlgen.convert(given, form=form, relations=relations)
                    output, error = outcome(lambda: call(given, relations=relations))
                    assert done.output == output, (document.name, form)
                    got = None if done.error is None else (
                        str(done.error), done.error.code, done.error.offset, done.error.pos, done.error.path,
                        done.error.hint)
                    assert got == error, (document.name, form)
                    warnings = aqlgen.document_warnings(given, bound_values=form == "bound_queries",
                                                        relations=relations)
                    assert done.warnings == warnings, (document.name, form)
    with pytest.raises(ValueError):
        aqlgen.convert("{}", form="xml")
    assert aqlgen.convert("{}") == aqlgen.Conversion("", aqlgen.document_warnings("{}"), None)
