# SPDX-License-Identifier: Apache-2.0
"""The documents the module is held to the C++ program on, and the program's
answers: the public JSON test suite kept beside the repository, the fuzz
targets' seed corpora, the worked examples of the READMEs and the bundled
sample, and documents made from a seed."""

import json
import os
import re
import subprocess
import tempfile
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass
from pathlib import Path

PACKAGE_DIR = Path(__file__).resolve().parent.parent
PROJECT_DIR = PACKAGE_DIR.parent
SUITE_DIR = Path(os.environ.get("AQLGEN_JSONTESTSUITE_DIR") or PROJECT_DIR.parent / "shared" / "jsontestsuite")
CONVERT = Path(os.environ.get("AQLGEN_CONVERT") or PROJECT_DIR / "build" / "release" / "aqlgen-convert")


@dataclass
class Document:
    name: str
    data: bytes
    text: str | None = None  # the str it came from, when it has one


def with_text(name, data):
    """A document that is well-formed UTF-8 goes in as a str too."""
    try:
        return Document(name, data, data.decode("utf-8"))
    except UnicodeDecodeError:
        return Document(name, data)


def files_of(folder, label):
    if not folder.is_dir():
        return []
    return [with_text(f"{label}/{path.name}", path.read_bytes()) for path in sorted(folder.glob("*.json"))]


def suite_documents():
    return files_of(SUITE_DIR, "jsontestsuite")


def corpus_documents():
    corpus = PROJECT_DIR / "fuzz" / "corpus"
    return files_of(corpus / "convert", "corpus/convert") + files_of(corpus / "validate", "corpus/validate")


def markdown_documents(path, label):
    """The ```json blocks of a Markdown file that are documents."""
    documents = []
    for block in re.findall(r"```json\n(.*?)```", path.read_text(encoding="utf-8"), re.S):
        try:
            value = json.loads(block)
        except ValueError:
            continue
        if isinstance(value, dict) and ("Return" in value or "Entities" in value):
            documents.append(Document(f"{label} example {len(documents) + 1}", block.encode(), block))
    return documents


def example_documents():
    sample = PROJECT_DIR / "internal" / "data" / "jsonQuery.json"
    return [
        *markdown_documents(PROJECT_DIR / "README.md", "README.md"),
        *markdown_documents(PACKAGE_DIR / "README.md", "python/README.md"),
        with_text("internal/data/jsonQuery.json", sample.read_bytes()),
    ]


@dataclass
class Output:
    status: int
    stdout: bytes
    diagnostics: list


# Each output with and without --relations: the relations' queries after the entities'.
MODES = ["text", "json", "bind", "text-relations", "json-relations", "bind-relations"]

SCRIPT = """program=$1; shift
for f in "$@"; do
  "$program" --diagnostics=json - <"$f" >"$f.text" 2>"$f.text-err"; echo $? >"$f.text-status"
  "$program" --diagnostics=json --json - <"$f" >"$f.json" 2>"$f.json-err"; echo $? >"$f.json-status"
  "$program" --diagnostics=json --bind - <"$f" >"$f.bind" 2>"$f.bind-err"; echo $? >"$f.bind-status"
  "$program" --diagnostics=json --relations - <"$f" >"$f.text-relations" 2>"$f.text-relations-err"
  echo $? >"$f.text-relations-status"
  "$program" --diagnostics=json --relations --json - <"$f" >"$f.json-relations" 2>"$f.json-relations-err"
  echo $? >"$f.json-relations-status"
  "$program" --diagnostics=json --relations --bind - <"$f" >"$f.bind-relations" 2>"$f.bind-relations-err"
  echo $? >"$f.bind-relations-status"
done"""


def convert_all(documents, shells=2):
    """aqlgen-convert's six outputs for each document, {mode: Output}, in
    order. One shell runs the program on many documents (a process from
    Python costs more than the program's own run), two shells at once."""
    assert CONVERT.is_file(), f"{CONVERT} is missing (set AQLGEN_CONVERT)"
    with tempfile.TemporaryDirectory(prefix="aqlgen-reference-") as folder:
        files = []
        for i, document in enumerate(documents):
            path = Path(folder) / f"{i}.json"
            path.write_bytes(document.data)
            files.append(str(path))

        def run(shell):
            subprocess.run(["/bin/sh", "-c", SCRIPT, "sh", str(CONVERT), *files[shell::shells]], check=True)

        with ThreadPoolExecutor(shells) as pool:
            list(pool.map(run, range(shells)))

        def output(path, mode):
            base = Path(f"{path}.{mode}")
            stderr = Path(f"{base}-err").read_text(encoding="utf-8", errors="replace")
            return Output(
                int(Path(f"{base}-status").read_text()),
                base.read_bytes(),
                [json.loads(line) for line in stderr.split("\n") if line],
            )

        return [{mode: output(path, mode) for mode in MODES} for path in files]


class Random:
    """A small seeded generator (mulberry32), so that a seed names the same documents everywhere."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state + 0x6D2B79F5) & 0xFFFFFFFF
        t = self.state
        t = ((t ^ (t >> 15)) * (t | 1)) & 0xFFFFFFFF
        t ^= (t + (((t ^ (t >> 7)) * (t | 61)) & 0xFFFFFFFF)) & 0xFFFFFFFF
        return ((t ^ (t >> 14)) & 0xFFFFFFFF) / 4294967296

    def below(self, n):
        return int(self.next() * n)

    def pick(self, items):
        return items[self.below(len(items))]

    def chance(self, p):
        return self.next() < p


NAMES = ["name", "age", "Person", "City", "_key", "__x1", "filter", "FOR", "null", "first name", "a-b", "`tick`",
         "back\\slash", "größe", "名前", "𝒳", "_1", "1a", "", "x.y", "address.country", "a..b", "desc", "OUTBOUND", " age"]
TEXT_VALUES = ["Bo", "", "50%", "a_b", 'quote"d', "back\\slash", "tab\there", "line\nfeed", "nul\u0000", "é", "😀",
               "\u001f", "%", "x\u2028y"]
NUMBER_VALUES = ["30", "-1.5", "1e3", "0", "-0", "1E+400", "12345678901234567890", "0.1", "2.50", "thirty", "",
                 " 30", "0x10", "true", "false", "null", "01", "-", "1.", "NaN", "9007199254740993", "-0.0",
                 "0.12345678901234567890", "1e-400", "123456789012345678"]
DATA_TYPES = ["text", "number", "bool", "Number", "TEXT", " text", "", "date", "numbre"]
MATCH_TYPES = ["contains", "startswith", "endswith", "GT", "LT", "GET", "LET", "NEQ", "EQ", "gt", "Gt", "neq",
               " GT", "", "StartsWith", "like"]
UNKNOWN_KEYS = ["Constraint", "Typo", "x", "entity", "Depht", "MatchTyp", "values"]


def string_literal(random, text):
    """JSON text of a string, with some characters as \\u escapes and, now and then, a lone surrogate escape."""
    literal = json.dumps(text, ensure_ascii=False)
    if random.chance(0.2):
        literal = re.sub("[a-zé]", lambda m: f"\\u{ord(m.group()):04x}" if random.chance(0.3) else m.group(), literal)
    if random.chance(0.05):
        literal = literal[:-1] + random.pick(["\\uD800", "\\uDC00x", "\\ud83d\\ude00"]) + '"'
    return literal


def member(random, key, value):
    if random.chance(0.1):
        key = random.pick([key.lower(), key.upper()])
    return f"{string_literal(random, key)}:{value}"


def object_of(random, members, space):
    if random.chance(0.08):
        members.append(member(random, random.pick(UNKNOWN_KEYS), random.pick(["1", "[]", "{}", '"x"', "null"])))
    if random.chance(0.05) and members:
        members.append(members[random.below(len(members))])  # a repeated key
    return "{" + space + f",{space}".join(members) + space + "}"


def condition(random, space):
    data_type = random.pick(DATA_TYPES)
    values = TEXT_VALUES if data_type.strip().lower() == "text" else NUMBER_VALUES if random.chance(0.7) else TEXT_VALUES
    members = []
    path = ".".join(random.pick(NAMES) for _ in range(1 + random.below(3)))
    if not random.chance(0.03):
        members.append(member(random, "Attribute", string_literal(random, path)))
    if not random.chance(0.03):
        value = random.pick(["30", "null", "true"]) if random.chance(0.03) else string_literal(random, random.pick(values))
        members.append(member(random, "Value", value))
    if not random.chance(0.03):
        members.append(member(random, "DataType", string_literal(random, data_type)))
    if not random.chance(0.03):
        members.append(member(random, "MatchType", string_literal(random, random.pick(MATCH_TYPES))))
    return object_of(random, members, space)


def integer(random, count):
    if random.chance(0.05):
        return random.pick(["-1", "2.0", '"1"', "null", "99999999999999999999"])
    return str(random.below(max(count + (2 if random.chance(0.1) else 0), 1)))


def generated_text(random):
    """One document's text: most convert; some fail in each of the ways the library knows."""
    space = random.pick(["", " ", "\n  ", "\r\n\t"])
    entity_count = random.below(4)
    entities = []
    for _ in range(entity_count):
        members = [member(random, "Type", "5" if random.chance(0.03) else string_literal(random, random.pick(NAMES)))]
        conditions = [condition(random, space) for _ in range(random.below(5))]
        if conditions or random.chance(0.3):
            members.append(member(random, "Constraints", "[" + ",".join(conditions) + "]"))
        entities.append(object_of(random, members, space))
    relations = []
    for _ in range(random.below(3)):
        low, high = random.below(4), random.below(4)
        if random.chance(0.05):
            low = -1
        members = [
            member(random, "Type", string_literal(random, random.pick(["livesIn", "lives in", "livesIn", ""]))),
            member(random, "EntityFrom", integer(random, entity_count)),
            member(random, "EntityTo", integer(random, entity_count)),
            member(random, "Depth", f'{{"Min":{low},"Max":{high}}}'),
        ]
        if random.chance(0.4):
            members.append(member(random, "Constraints", "[" + ",".join(condition(random, space) for _ in range(random.below(3))) + "]"))
        relations.append(object_of(random, members, space))
    returned = [integer(random, entity_count) for _ in range(random.below(4))]
    top = []
    if not random.chance(0.1):
        return_members = [member(random, "Entities", "[" + ",".join(returned) + "]")]
        if relations and random.chance(0.5):
            return_members.append(member(random, "Relations", f"[{integer(random, len(relations))}]"))
        top.append(member(random, "Return", object_of(random, return_members, space)))
    top.append(member(random, "Entities", "[" + space + f",{space}".join(entities) + "]"))
    if relations:
        top.append(member(random, "Relations", "[" + ",".join(relations) + "]"))
    text = object_of(random, top, space)
    if random.chance(0.06):
        text = text[: random.below(len(text))]  # cut short
    if random.chance(0.03):
        text += random.pick([" x", "}", "\u0000"])
    return text


def utf8(text):
    """The bytes the module reads for a str: UTF-8, each surrogate as U+FFFD."""
    return "".join("\ufffd" if 0xD800 <= ord(c) <= 0xDFFF else c for c in text).encode("utf-8")


def generated_documents(seed, count):
    """count documents, each as bytes and, unless ill-formed UTF-8 was put
    into one of its strings, as the str it was encoded from (some with a
    lone surrogate)."""
    random = Random(seed)
    documents = []
    for i in range(count):
        text = generated_text(random)
        if random.chance(0.05):
            text = re.sub('"([A-Za-z])', lambda m: '"' + m.group(1) + random.pick(["\ud800", "\udfff"]), text, count=1)
        data = utf8(text)
        string = text
        if random.chance(0.08):
            string = None
            quote = data.find(b'"', random.below(max(len(data), 1)))
            if quote >= 0:
                bad = bytes(random.pick([[0xFF], [0xC0, 0x80], [0xED, 0xA0, 0x80], [0xE2, 0x82], [0xF4, 0x90, 0x80, 0x80], [0x80]]))
                data = data[: quote + 1] + bad + data[quote + 1:]
        documents.append(Document(f"generated #{i} (seed {seed})", data, string))
    return documents
