#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""The document's JSON Schema held to the converter, with a well-kept validator
(Debian's python3-jsonschema): the schema is valid under the draft 2020-12
meta-schema and is what aqlgen-convert --schema prints; every document that
the converter converts validates (its warnings are no errors); every
document it refuses with a type mismatch is rejected, and so is every one
it refuses for a value without a written form or a returned index that
names no entity where the schema can see it (see plain_values and
plain_return).

The documents: the bundled sample and the fuzz seeds, each also with one
value replaced by a value of another kind (under its own key, and under the
key in lower case), with each condition's Value and DataType replaced by
words with and without a written form, and with a negative returned index;
and every JSON object written as a raw string in the test sources (their
tables).

Usage: schema_check.py CONVERTER SOURCE_DIR
       schema_check.py --verdicts SOURCE_DIR
The second form prints each document (as JSON) with the validator's verdict,
one JSON object a line, for the JavaScript tests to hold ajv to.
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


VALUES = ["thirty", "", "30 ", " 30", "30\n", "-01", "1.", "+1", "2020-01-01", "30", "-2.5e-3", "0", "true", "null", "TRUE"]
DATA_TYPES = ["number", "bool", "text", "Text", "", None]


def folds(key, name):
    """Whether key fills the field name: the same letters in any case, with
    the two characters that fold onto ASCII letters."""
    return key.replace("\u017f", "s").replace("\u212a", "k").lower() == name.lower()


def only_exact(record, name):
    """Whether the record names the field, if at all, by its exact name alone."""
    return all(key == name or not folds(key, name) for key in record)


def entities(document):
    """The entities (with their place in the list) whose conditions are
    written into the query, when they can be told from the document."""
    if not isinstance(document, dict) or not only_exact(document, "Return") or not only_exact(document, "Entities"):
        return None
    ret, found = document.get("Return"), document.get("Entities")
    if not isinstance(ret, dict) or not only_exact(ret, "Entities") or not isinstance(found, list):
        return None
    returned = ret.get("Entities")
    if not isinstance(returned, list):
        return None
    return [(i, entity) for i, entity in enumerate(found) if i in returned and not isinstance(i, bool)]


def plain_values(document):
    """Whether the schema sees every written condition's value: every entity
    returned (at most 16 of them), the keys Return, Entities, Constraints,
    Value and DataType written exactly and once (of two spellings of a key
    the converter takes the later, which a JSON Schema does not see)."""
    written = entities(document)
    if written is None or len(written) != len(document["Entities"]) or len(written) > 16:
        return False
    for _, entity in written:
        if entity is None:
            continue
        if not isinstance(entity, dict) or not only_exact(entity, "Constraints"):
            return False
        for condition in entity.get("Constraints") or []:
            if isinstance(condition, dict) and not (only_exact(condition, "Value") and only_exact(condition, "DataType")):
                return False
    return True


def plain_return(document, count=False):
    """Whether the schema sees the returned indices: Return and its Entities
    written exactly and once; with count, the entity count too (Entities
    written exactly and once, at most 16 of them)."""
    if not (isinstance(document, dict) and only_exact(document, "Return") and isinstance(document.get("Return"), dict)
            and only_exact(document["Return"], "Entities")):
        return False
    found = document.get("Entities")
    return not count or (only_exact(document, "Entities") and (found is None or (isinstance(found, list) and len(found) <= 16)))


def condition_mutations(document):
    """The document with one condition's Value, then its DataType, replaced
    (and removed), and with a negative returned index."""
    conditions = []
    for e, entity in enumerate(document.get("Entities") or [] if isinstance(document.get("Entities"), list) else []):
        if isinstance(entity, dict) and isinstance(entity.get("Constraints"), list):
            conditions += [(e, c) for c, condition in enumerate(entity["Constraints"]) if isinstance(condition, dict)]
    for e, c in conditions[:4]:
        for field, words in (("Value", VALUES), ("DataType", DATA_TYPES)):
            for word in words:
                copy = json.loads(json.dumps(document))
                condition = copy["Entities"][e]["Constraints"][c]
                if word is None:
                    condition.pop(field, None)
                else:
                    condition[field] = word
                yield json.dumps(copy).encode("utf-8")
        # Two spellings of Value, the later with a written form (converted),
        # and a value without one in an entity that is not returned (converted).
        copy = json.loads(json.dumps(document))
        condition = copy["Entities"][e]["Constraints"][c]
        condition.update({"Value": "thirty", "DataType": "number", "value": "30"})
        yield json.dumps(copy).encode("utf-8")
        if isinstance(copy.get("Return"), dict):
            del condition["value"]
            copy["Return"]["Entities"] = [i for i in range(len(copy["Entities"])) if i != e]
            yield json.dumps(copy).encode("utf-8")
    if isinstance(document.get("Return"), dict) and isinstance(document["Return"].get("Entities"), list):
        copy = json.loads(json.dumps(document))
        copy["Return"]["Entities"].append(-1)
        yield json.dumps(copy).encode("utf-8")


def collect(source_dir):
    """The documents, each once, that Python's reader takes as the converter does."""
    documents = []
    with open(os.path.join(source_dir, "internal", "data", "jsonQuery.json"), "rb") as file:
        documents.append(file.read())
    for path in sorted(glob.glob(os.path.join(source_dir, "fuzz", "corpus", "convert", "*.json"))):
        with open(path, "rb") as file:
            documents.append(file.read())
    seeds = len(documents)
    documents += raw_strings(source_dir)
    for at, seed in enumerate(list(documents)):
        value = parsed(seed)
        if value is not None and isinstance(value[0], dict):
            if at < seeds:
                documents += mutations(value[0])
            documents += condition_mutations(value[0])
    found = []
    for data in dict.fromkeys(documents):
        value = parsed(data)
        if value is not None:
            found.append((data, value[0]))
    return found


def load_schema(source_dir):
    with open(os.path.join(source_dir, "schema", "aqlgen.schema.json"), "rb") as file:
        schema_bytes = file.read()
    schema = json.loads(schema_bytes)
    jsonschema.Draft202012Validator.check_schema(schema)
    return schema_bytes, jsonschema.Draft202012Validator(schema)


def exact_in_doubles(value):
    """Whether a reader that holds numbers as doubles (JavaScript's) keeps
    every integer of the value."""
    if isinstance(value, dict):
        return all(exact_in_doubles(member) for member in value.values())
    if isinstance(value, list):
        return all(exact_in_doubles(element) for element in value)
    return isinstance(value, bool) or not isinstance(value, int) or abs(value) <= 2**53


def verdicts(source_dir):
    _, validator = load_schema(source_dir)
    for data, value in collect(source_dir):
        text = data.decode("utf-8", errors="replace").removeprefix("\ufeff")
        print(json.dumps({"text": text, "valid": validator.is_valid(value), "exact": exact_in_doubles(value)}))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--verdicts":
        verdicts(sys.argv[2])
        return
    if len(sys.argv) != 3:
        fail("usage: schema_check.py CONVERTER SOURCE_DIR")
    converter, source_dir = sys.argv[1], sys.argv[2]
    schema_bytes, validator = load_schema(source_dir)
    printed = subprocess.run([converter, "--schema"], capture_output=True, check=True).stdout
    if printed != schema_bytes:
        fail("aqlgen-convert --schema does not print schema/aqlgen.schema.json")

    def rejects(data, value, reason):
        if validator.is_valid(value):
            fail("the converter refuses it (%s), the schema accepts: %s" % (reason, data[:300]))

    accepted = rejected = unseen = values = indices = 0
    for data, value in collect(source_dir):
        status, diagnostics = convert(converter, data)
        errors = [d for d in diagnostics if d["severity"] == "error"]
        codes = [d["code"] for d in errors]
        if status == 0:
            if not validator.is_valid(value):
                error = jsonschema.exceptions.best_match(validator.iter_errors(value))
                fail("the converter converts it, the schema rejects (%s): %s" % (error.message, data[:300]))
            accepted += 1
        elif codes == ["TypeMismatch"]:
            if integral_with_point(errors[-1]["message"]):
                unseen += 1
            else:
                rejects(data, value, errors[-1]["message"])
                rejected += 1
        elif codes and codes[0] == "InvalidValue" and plain_values(value):
            rejects(data, value, errors[0]["message"])
            values += 1
        elif codes == ["IndexOutOfRange"] and plain_return(value, count=" index -" not in errors[0]["message"]):
            rejects(data, value, errors[0]["message"])
            indices += 1
    print("schema_check: %d converted documents valid; rejected: %d type mismatches, %d values without a written "
          "form, %d returned indices that name no entity; %d integers with a point or exponent passed over"
          % (accepted, rejected, values, indices, unseen))
    if accepted < 50 or rejected < 200 or values < 20 or indices < 40:
        fail("too few documents: the sources were not found")


if __name__ == "__main__":
    main()
