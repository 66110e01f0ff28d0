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
        ('{\n "Entities": [{"Type": 5}]}', "TypeMismatch", 25, 2, 24, "Entities[0].Type", None),
        ("[]", "TypeMismatch", 0, 1, 1, None, None),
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
        assert (error.code, error.offset, error.line, error.column, error.path, error.hint) == (
            code, offset, line, column, path, hint)
        assert str(error) == error.message and error.args == (error.message,)
        for call in (aqlgen.generate_queries, aqlgen.generate_bound_queries):
            with pytest.raises(aqlgen.AqlgenError) as again:
                call(given)
            assert again.value.__reduce__() == error.__reduce__()


def test_an_error_pickles_with_its_fields():
    with pytest.raises(aqlgen.AqlgenError) as caught:
        aqlgen.generate_aql('{"Entities": 1}')
    copy = pickle.loads(pickle.dumps(caught.value))
    assert type(copy) is aqlgen.AqlgenError and copy.__reduce__() == caught.value.__reduce__()
    assert isinstance(copy, Exception)


def test_a_lone_surrogate_in_a_str_is_read_as_u_fffd():
    # U+FFFD is three bytes: the place after it counts them in the offset, once in the column.
    text = '{"Entities": [{"Type": "\ud800", "Constraints": 5}]}'
    with pytest.raises(aqlgen.AqlgenError) as caught:
        aqlgen.generate_aql(text)
    same = text.replace("\ud800", "\ufffd")
    assert (caught.value.offset, caught.value.column) == (same.encode().index(b"5"), same.index("5") + 1)
    with pytest.raises(aqlgen.AqlgenError) as from_bytes:
        aqlgen.generate_aql(same.encode())
    assert from_bytes.value.__reduce__() == caught.value.__reduce__()
    document = person("\udfff", "text", "EQ")
    assert aqlgen.generate_bound_queries(document)[0]["bind_vars"]["v0"] == "\ufffd"


def test_ill_formed_utf8_in_bytes_is_read_as_u_fffd_per_maximal_subpart():
    document = person("a\xff\xed\xa0\x80b", "text", "EQ").encode("latin-1")
    assert aqlgen.generate_bound_queries(document)[0]["bind_vars"]["v0"] == "a" + "\ufffd" * 4 + "b"


@pytest.mark.parametrize("document", [bytearray(b"{}"), memoryview(b"{}"), None, 5, ["{}"]])
def test_a_document_is_str_or_bytes(document):
    for call in (aqlgen.generate_aql, aqlgen.generate_queries, aqlgen.generate_bound_queries, aqlgen.document_warnings):
        with pytest.raises(TypeError, match="str or bytes"):
            call(document)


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
    assert repr(first).endswith(f"severity='warning', hint={hint!r})")
    assert not issubclass(aqlgen.Warning, Warning)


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
