# SPDX-License-Identifier: Apache-2.0
"""The wheel (AQLGEN_WHEEL: .ci/run builds it with python3 -m build
--no-isolation --wheel) installs into a fresh virtual environment, with
nothing else in it, and works there as here."""

import os
import subprocess
import sys
import zipfile
from pathlib import Path

import pytest

import aqlgen

WHEEL = os.environ.get("AQLGEN_WHEEL")


@pytest.mark.skipif(not WHEEL, reason="AQLGEN_WHEEL names no wheel")
def test_the_wheel_installs_into_a_fresh_virtual_environment(tmp_path):
    with zipfile.ZipFile(WHEEL) as wheel:
        names = set(wheel.namelist())
    assert {"aqlgen/__init__.py", "aqlgen/__init__.pyi", "aqlgen/py.typed"} <= names
    assert any(n.startswith("aqlgen/_aqlgen.cpython-") and n.endswith(".so") for n in names)
    assert any(n.endswith(".dist-info/LICENSE") for n in names)

    venv = tmp_path / "venv"
    # The interpreter the wheel was built for: Debian's.
    base = getattr(sys, "_base_executable", sys.executable)
    subprocess.run([base, "-m", "venv", str(venv)], check=True)
    python = venv / "bin" / "python"
    subprocess.run([python, "-m", "pip", "install", "--quiet", "--no-index", "--no-deps", WHEEL], check=True)
    document = '{"Return":{"Entities":[0]},"Entities":[{"Type":"Person"}]}'
    script = (
        "import sys, aqlgen\n"
        "print(aqlgen.__file__)\n"
        "print(aqlgen.__version__)\n"
        "print(repr(aqlgen.generate_bound_queries(sys.argv[1])))\n"
    )
    result = subprocess.run([python, "-I", "-c", script, document], capture_output=True, text=True, check=True)
    where, version, bound = result.stdout.splitlines()
    assert Path(where).is_relative_to(venv)
    assert version == aqlgen.__version__
    assert bound == repr(aqlgen.generate_bound_queries(document))
