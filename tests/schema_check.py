#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""The document's JSON Schema held to the converter, with a well-kept validator
(Debian's python3-jsonschema): the schema is valid under the draft 2020-12
meta-schema and is what aqlgen-convert --schema prints; every document that
the converter decodes validates (warnings and the generation's errors say
nothing of kinds); every document it refuses with a type mismatch is
rejected.

The documents: the bundled sample and the fuzz seeds, each also with one
value replaced by a value of another kind (under its own key, and under the
key in lower case), and every JSON object written as a raw string in the
test sources (their tables).

Usage: schema_check.py CONVERTER SOURCE_DIR
"""
import glob
import json
import os
import re
import subprocess
import sys

import jsonschema


def fail(message):
    print("schema_check: " + message, file=sys.stderr)
    sys.exit(1)


class Duplicate(Exception):
    pass


def no_duplicates(pairs):
    keys = [key for key, _ in pairs]
    if len(set(keys)) != len(keys):
        raise Duplicate()
    return dict(pairs)


def parsed(data):
    """The document as the validator sees it, or None where Python's reader
    and the converter's part ways (a repeated key keeps only its last value
    here; NaN and the like are no JSON)."""
    text = data.decode("utf-8", errors="replace")
    if text.startswith("\ufeff"):
        text = text[1:]

    def constant(name):
        raise ValueError(name)

    try:
        return (json.loads(text, object_pairs_hook=no_duplicates, parse_constant=constant),)
    except (ValueError, Duplicate, RecursionError):
        return None


def convert(converter, data):
    run = subprocess.run([converter, "--diagnostics=json", "-"], input=data, capture_output=True, check=False)
    diagnostics = [json.loads(line) for line in run.stderr.decode("utf-8").splitlines() if line]
    return run.returncode, diagnostics


def integral_with_point(message):
    """A type mismatch the schema cannot see: an integer written with a point
    or an exponent (2.0, 2e0), which JSON Schema's data model takes for 2."""
    found = re.search(r"expected integer, found number (\S+)$", message)
    if not found or not re.search(r"[.eE]", found.group(1)):
        return False
    try:
        value = float(found.group(1))
    except ValueError:
        return False
    return value.is_integer() and -(2**63) <= value < 2**63


def raw_strings(source_dir):
    """Every raw string literal of the test sources that is a JSON object."""
    documents = []
    for path in sorted(glob.glob(os.path.join(source_dir, "tests", "*.[ch]pp"))):
        with open(path, encoding="utf-8", errors="replace") as file:
            source = file.read()
        for match in re.finditer(r'R"([^(\s]{0,16})\((.*?)\)\1"', source, re.S):
            text = match.group(2)
            if text.lstrip().startswith("{"):
                documents.append(text.encode("utf-8"))
    return documents


WRONG = {  # values of every kind, for the mutations
    "string": "x",
    "integer": 5,
    "array": [],
    "object": {},
    "boolean": True,
}


def kind(value):
    if isinstance(value, bool):
        return "boolean"
    if isinstance(value, str):
        return "string"
    if isinstance(value, int):
        return "integer"
    if isinstance(value, list):
        return "array"
    if isinstance(value, dict):
        return "object"
    return "other"


def mutations(document):
    """The document with one member's value replaced by a value of another
    kind, under its own key and under its key in lower case."""
    places = []

    def walk(value, path):
        if isinstance(value, dict):
            for key, member in value.items():
                places.append(path + [key])
                walk(member, path + [key])
        elif isinstance(value, list):
            for i, element in enumerate(value):
                walk(element, path + [i])

    walk(document, [])
    for path in places:
        for lower in (False, True):
            for name, wrong in WRONG.items():
                copy = json.loads(json.dumps(document))
                parent = copy
                for step in path[:-1]:
                    parent = parent[step]
                if kind(parent[path[-1]]) in (name, "other"):
                    continue
                del parent[path[-1]]
                parent[path[-1].lower() if lower else path[-1]] = wrong
                yield json.dumps(copy).encode("utf-8")


def main():
    if len(sys.argv) != 3:
        fail("usage: schema_check.py CONVERTER SOURCE_DIR")
    converter, source_dir = sys.argv[1], sys.argv[2]
    schema_path = os.path.join(source_dir, "schema", "aqlgen.schema.json")
    with open(schema_path, "rb") as file:
        schema_bytes = file.read()
    printed = subprocess.run([converter, "--schema"], capture_output=True, check=True).stdout
    if printed != schema_bytes:
        fail("aqlgen-convert --schema does not print schema/aqlgen.schema.json")
    schema = json.loads(schema_bytes)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)

    documents = []
    with open(os.path.join(source_dir, "internal", "data", "jsonQuery.json"), "rb") as file:
        documents.append(file.read())
    for path in sorted(glob.glob(os.path.join(source_dir, "fuzz", "corpus", "convert", "*.json"))):
        with open(path, "rb") as file:
            documents.append(file.read())
    for seed in list(documents):
        value = parsed(seed)
        if value is not None and isinstance(value[0], dict):
            documents += mutations(value[0])
    documents += raw_strings(source_dir)

    accepted = rejected = unseen = 0
    for data in dict.fromkeys(documents):
        value = parsed(data)
        if value is None:
            continue
        status, diagnostics = convert(converter, data)
        valid = validator.is_valid(value[0])
        errors = [d["code"] for d in diagnostics if d["severity"] == "error"]
        if not set(errors) & {"UnexpectedEnd", "InvalidCharacter", "DepthExceeded", "TypeMismatch"}:
            if not valid:
                error = jsonschema.exceptions.best_match(validator.iter_errors(value[0]))
                fail("the converter decodes it, the schema rejects (%s): %s" % (error.message, data[:300]))
            accepted += 1
        elif errors == ["TypeMismatch"]:
            if integral_with_point(diagnostics[-1]["message"]):
                unseen += 1
            elif valid:
                fail("the converter finds a type mismatch (%s), the schema accepts: %s"
                     % (diagnostics[-1]["message"], data[:300]))
            else:
                rejected += 1
    print("schema_check: %d decoded documents valid, %d type mismatches rejected, "
          "%d integers with a point or exponent passed over" % (accepted, rejected, unseen))
    if accepted < 50 or rejected < 200:
        fail("too few documents: the sources were not found")


if __name__ == "__main__":
    main()
