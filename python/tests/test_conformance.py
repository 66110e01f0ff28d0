# SPDX-License-Identifier: Apache-2.0
"""The module gives the C++ library's answers, byte for byte: each document
goes through aqlgen-convert (the text, --json and --bind, the warnings and
the error with its line, column and path) and through the module, as bytes
and, where it has one, as the str it came from."""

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
)

# Errors found after the whole document was read: aqlgen-convert shows every warning before them.
GENERATION = {"InvalidValue", "IndexOutOfRange"}


def outcome(call, document):
    try:
        return call(document), None
    except aqlgen.AqlgenError as error:
        return None, error


def warning_of(d):
    return aqlgen.Warning(d["code"], d["message"], d["offset"], d["line"], d["column"])


def error_of(e):
    """As aqlgen-convert writes an error: its hint after its message."""
    error = {"line": e.line, "column": e.column, "offset": e.offset, "severity": "error", "code": e.code,
             "message": f"{e.message}; {e.hint}" if e.hint else e.message}
    if e.path:
        error["path"] = e.path
    return error


def same_diagnostics(warnings, failure, reference, what):
    assert reference.status in (0, 1), f"{what}: aqlgen-convert exited with {reference.status}"
    assert (failure is None) == (reference.status == 0), f"{what}: {failure or 'converted what the library refused'}"
    expected = list(reference.diagnostics)
    if failure is not None:
        last = dict(expected.pop())
        del last["file"]
        assert error_of(failure) == last, f"{what}: the error"
        warnings = [w for w in warnings if failure.code in GENERATION or w.offset < failure.offset]
    assert all(d["severity"] == "warning" for d in expected), what
    assert warnings == [warning_of(d) for d in expected], f"{what}: the warnings"


def compare(document, reference):
    inputs = [("bytes", document.data)]
    if document.text is not None:
        inputs.append(("str", document.text))
    for form, given in inputs:
        what = f"{document.name} (as {form})"
        warnings = aqlgen.document_warnings(given)

        text, failure = outcome(aqlgen.generate_aql, given)
        same_diagnostics(warnings, failure, reference["text"], f"{what}: generate_aql")
        if failure is not None:
            assert aqlgen.locate(given, failure.offset) == (failure.line, failure.column), what
        else:
            assert (text + "\n").encode() == reference["text"].stdout, f"{what}: the text"

        queries, failure = outcome(aqlgen.generate_queries, given)
        same_diagnostics(warnings, failure, reference["json"], f"{what}: generate_queries")
        if failure is None:
            assert queries == json.loads(reference["json"].stdout)["queries"], f"{what}: generate_queries"

        bound, failure = outcome(aqlgen.generate_bound_queries, given)
        bound_warnings = aqlgen.document_warnings(given, bound_values=True)
        same_diagnostics(bound_warnings, failure, reference["bind"], f"{what}: generate_bound_queries")
        if failure is None:
            expected = [{"query": q["query"], "bind_vars": q["bindVars"]} for q in json.loads(reference["bind"].stdout)["queries"]]
            assert bound == expected, f"{what}: generate_bound_queries"
            for got, want in zip(bound, expected):
                assert list(got) == ["query", "bind_vars"], what
                assert list(got["bind_vars"]) == list(want["bind_vars"]), f"{what}: the variables' order"
                for name, value in got["bind_vars"].items():  # 1 == 1.0 == True: the types too
                    assert type(value) is type(want["bind_vars"][name]), f"{what}: the type of {name}"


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
EVERY_OUTCOME = {
    "converted", "UnexpectedEnd", "InvalidCharacter", "TypeMismatch", "InvalidValue", "IndexOutOfRange",
    "UnknownMember", "NearMissDataType", "NearMissMatchType", "EmptyType", "NoReturn", "EmptyReturnList",
    "EntityIndexOutOfRange", "DepthMinAboveMax", "RelationIndexOutOfRange", "OperatorFallsToEquality",
    "EmptyAttributePath", "NoValue", "LikeWildcard", "InexactNumber",
}


def test_generated_documents():
    """AQLGEN_SEED and AQLGEN_DOCUMENTS choose them."""
    documents = generated_documents(SEED, COUNT)
    reached = set()
    for document in documents:
        _, failure = outcome(aqlgen.generate_aql, document.data)
        reached.add(failure.code if failure else "converted")
        reached.update(w.code for w in aqlgen.document_warnings(document.data, bound_values=True))
    # They reach every outcome, or they test less than they seem to.
    assert EVERY_OUTCOME <= reached, f"no generated document gives {sorted(EVERY_OUTCOME - reached)}"
    assert any(d.text is not None and any(0xD800 <= ord(c) <= 0xDFFF for c in d.text) for d in documents)
    assert any(d.text is None for d in documents), "no document with ill-formed UTF-8"
    compare_all(documents)
