# SPDX-License-Identifier: Apache-2.0
"""The module gives the C++ library's answers, byte for byte: each document
goes through aqlgen-convert (the text, --json and --bind, each with and
without --relations, the warnings with their severity and hint, and the error
with its line, column and path) and through the module, as bytes and, where it
has one, as the str it came from."""

import json
import os

import pytest

import aqlgen
from documents import (
    SUITE_DIR,
    convert_all,
    corpus_documents,
    example_documents,
    generated_documents,
    suite_documents,
    utf8,
)

def outcome(call, document):
    try:
        return call(document), None
    except aqlgen.AqlgenError as error:
        return None, error


def path_text(path):
    """A path tuple as aqlgen-convert writes it: "Entities[1].Constraints[0].Value"."""
    return "".join(f"[{part}]" if isinstance(part, int) else f".{part}" for part in path).removeprefix(".")


def shown(d, severity):
    """A warning or an error as aqlgen-convert's JSON line has it, without
    the file's name: the message, and the hint apart where there is one."""
    line = {"line": d.line, "column": d.column, "offset": d.offset, "severity": severity, "code": d.code,
            "message": d.message}
    if getattr(d, "path", None):
        line["path"] = path_text(d.path)
    if d.hint:
        line["hint"] = d.hint
    return line


def placed(given, d):
    """pos is offset's place in the document as given: a str's code points before it, else the offset."""
    if isinstance(given, str):
        return len(utf8(given[: d.pos])) == min(d.offset, len(utf8(given))) and d.pos <= len(given)
    return d.pos == d.offset


def as_the_program_names_it(given, failure):
    """The program names an invalid byte; for a str the module names the str's character instead."""
    if not isinstance(given, str) or failure.code != "InvalidCharacter" or failure.pos >= len(given):
        return failure.message
    lead = utf8(given)[failure.offset]
    return failure.message.replace(repr(given[failure.pos]), f"'\\x{lead:02x}'", 1) if lead >= 0x80 else failure.message


def same_diagnostics(given, warnings, failure, reference, what):
    assert reference.status in (0, 1), f"{what}: aqlgen-convert exited with {reference.status}"
    assert (failure is None) == (reference.status == 0), f"{what}: {failure or 'converted what the library refused'}"
    expected = [{k: v for k, v in d.items() if k != "file"} for d in reference.diagnostics]
    assert all(placed(given, w) for w in warnings), f"{what}: a warning's pos"
    if failure is not None:
        last = expected.pop()
        assert placed(given, failure), f"{what}: the error's pos"
        message = as_the_program_names_it(given, failure)
        same = aqlgen.AqlgenError(message, failure.code, failure.offset, failure.line, failure.column, failure.path,
                                  failure.hint)
        assert shown(same, "error") == last, f"{what}: the error"
    # Which warnings go with an error is the library's choice: the module and the program give the same ones.
    assert [shown(w, w.severity) for w in warnings] == expected, f"{what}: the warnings"


def compare_forms(given, reference, what, relations):
    """generate_aql, generate_queries and generate_bound_queries against the
    program's text, --json and --bind (with --relations when relations)."""
    suffix = "-relations" if relations else ""
    options = {"relations": True} if relations else {}

    def call(function):
        return lambda document: function(document, **options)

    warnings = aqlgen.document_warnings(given, **options)
    text, failure = outcome(call(aqlgen.generate_aql), given)
    same_diagnostics(given, warnings, failure, reference["text" + suffix], f"{what}: generate_aql")
    if failure is not None:
        assert aqlgen.locate(given, failure.offset) == (failure.line, failure.column), what
    else:
        assert (text + "\n").encode() == reference["text" + suffix].stdout, f"{what}: the text"

    queries, failure = outcome(call(aqlgen.generate_queries), given)
    same_diagnostics(given, warnings, failure, reference["json" + suffix], f"{what}: generate_queries")
    if failure is None:
        assert queries == json.loads(reference["json" + suffix].stdout)["queries"], f"{what}: generate_queries"

    bound, failure = outcome(call(aqlgen.generate_bound_queries), given)
    bound_warnings = aqlgen.document_warnings(given, bound_values=True, **options)
    same_diagnostics(given, bound_warnings, failure, reference["bind" + suffix], f"{what}: generate_bound_queries")
    if failure is None:
        expected = [{"query": q["query"], "bind_vars": q["bindVars"]}
                    for q in json.loads(reference["bind" + suffix].stdout)["queries"]]
        assert bound == expected, f"{what}: generate_bound_queries"
        for got, want in zip(bound, expected):
            assert list(got) == ["query", "bind_vars"], what
            assert list(got["bind_vars"]) == list(want["bind_vars"]), f"{what}: the variables' order"
            for name, value in got["bind_vars"].items():  # 1 == 1.0 == True: the types too
                assert type(value) is type(want["bind_vars"][name]), f"{what}: the type of {name}"


def compare(document, reference):
    inputs = [("bytes", document.data)]
    if document.text is not None:
        inputs.append(("str", document.text))
    for form, given in inputs:
        what = f"{document.name} (as {form})"
        compare_forms(given, reference, what, relations=False)
        compare_forms(given, reference, f"{what} with relations", relations=True)


def without_byte_order_mark(document):
    """aqlgen-convert passes over a file's byte-order mark, which is no JSON
    and which the library (so the module) refuses: compared without it."""
    if not document.data.startswith(b"\xef\xbb\xbf"):
        return document
    text = None if document.text is None else document.text.removeprefix("\ufeff")
    return type(document)(f"{document.name} without its byte-order mark", document.data[3:], text)


def compare_all(documents):
    documents = [without_byte_order_mark(d) for d in documents]
    assert documents, "no documents"
    failures = []
    for document, reference in zip(documents, convert_all(documents)):
        try:
            compare(document, reference)
        except AssertionError as error:
            failures.append(str(error))
    assert not failures, f"{len(failures)} of {len(documents)} documents differ; the first:\n" + "\n\n".join(failures[:5])
    return len(documents)


@pytest.mark.skipif(not SUITE_DIR.is_dir(), reason=f"{SUITE_DIR} is absent")
def test_the_public_json_test_suites_inputs():
    assert compare_all(suite_documents()) >= 300


def test_the_fuzz_targets_seed_corpora():
    compare_all(corpus_documents())


def test_the_worked_examples_and_the_bundled_sample():
    documents = example_documents()
    assert any(d.name.startswith("README.md") for d in documents), "no example in README.md"
    assert any(d.name.startswith("python/README.md") for d in documents), "no example in python/README.md"
    compare_all(documents)


SEED = int(os.environ.get("AQLGEN_SEED", "16"))
COUNT = int(os.environ.get("AQLGEN_DOCUMENTS", "1500"))
# Every code but DepthExceeded (values nested 10,000 deep), the relations' errors with their queries;
# DepthMinAboveMax and RelationIndexOutOfRange name a warning and an error both.
EVERY_OUTCOME = {
    "converted", "UnexpectedEnd", "InvalidCharacter", "TypeMismatch", "InvalidValue", "IndexOutOfRange",
    "RelationIndexOutOfRange", "RelationEntityOutOfRange", "EmptyEdgeCollection", "NegativeDepth", "DepthMinAboveMax",
    "UnknownMember", "NearMissDataType", "NearMissMatchType", "EmptyType", "NoReturn", "EmptyReturnList",
    "EntityIndexOutOfRange", "OperatorFallsToEquality", "EmptyAttributePath", "NoValue",
    "LikeWildcard", "InexactNumber", "MemberNamedTwice", "BlanksInAttribute", "BareValueOfOtherKind",
    "RelationsNotWritten",
}


def test_generated_documents():
    """AQLGEN_SEED and AQLGEN_DOCUMENTS choose them."""
    documents = generated_documents(SEED, COUNT)
    reached = set()
    for document in documents:
        for relations in (False, True):
            _, failure = outcome(lambda d: aqlgen.generate_queries(d, relations=relations), document.data)
            reached.add(failure.code if failure else "converted")
            warnings = aqlgen.document_warnings(document.data, bound_values=True, relations=relations)
            reached.update(w.code for w in warnings)
    # They reach every outcome, or they test less than they seem to.
    assert EVERY_OUTCOME <= reached, f"no generated document gives {sorted(EVERY_OUTCOME - reached)}"
    assert any(d.text is not None and any(0xD800 <= ord(c) <= 0xDFFF for c in d.text) for d in documents)
    assert any(d.text is None for d in documents), "no document with ill-formed UTF-8"
    compare_all(documents)
