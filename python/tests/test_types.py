# SPDX-License-Identifier: Apache-2.0
"""The stubs (aqlgen/__init__.pyi) under mypy --strict: what the module takes
and gives type-checks as it runs, and what it refuses does not."""

import importlib.util
import os
import subprocess
import sys
from pathlib import Path

import pytest

import aqlgen

USE = '''
import dataclasses
import aqlgen

def run(document: str | bytes | bytearray | memoryview) -> list[str]:
    try:
        queries = [item["query"] for item in aqlgen.generate_bound_queries(document, relations=True)]
    except aqlgen.AqlgenError as error:
        place: tuple[str | int, ...] | None = error.path
        where: int = error.pos + error.offset + error.line + error.column
        return [error.message, str(place), str(where)]
    except ValueError:
        return []
    for warning in aqlgen.document_warnings(document, bound_values=True):
        fields: dict[str, object] = dataclasses.asdict(warning)
        queries.append(f"{warning.pos}: {fields['code']}")
    lines = [line for line, _ in aqlgen.locate_all(document, range(3))]
    return queries + [str(lines), aqlgen.generate_aql(document)] + aqlgen.generate_queries(document)

run(bytearray(b"{}"))
run(memoryview(b"{}"))
'''

REFUSED = '''
import aqlgen
aqlgen.generate_aql(5)
aqlgen.generate_aql("{}", True)
error = aqlgen.AqlgenError("m", "NoSuchCode", 0, 1, 1)
'''


@pytest.mark.skipif(importlib.util.find_spec("mypy") is None, reason="mypy is not installed (Debian: mypy)")
def test_the_stubs_hold_under_mypy_strict(tmp_path):
    (tmp_path / "use.py").write_text(USE)
    (tmp_path / "refused.py").write_text(REFUSED)
    # The aqlgen this test imports: an install, which mypy finds from this
    # interpreter, or a folder on PYTHONPATH, which mypy reads from MYPYPATH.
    folder = Path(aqlgen.__file__).parent.parent
    environment = dict(os.environ)
    if folder.name not in ("site-packages", "dist-packages"):
        environment["MYPYPATH"] = str(folder)
    command = [sys.executable, "-m", "mypy", "--strict", "--no-incremental", "--cache-dir", str(tmp_path / "cache")]
    used = subprocess.run([*command, "use.py"], cwd=tmp_path, capture_output=True, text=True, env=environment)
    assert used.returncode == 0, used.stdout
    refused = subprocess.run([*command, "refused.py"], cwd=tmp_path, capture_output=True, text=True, env=environment)
    assert refused.stdout.count("error:") == 3, refused.stdout
