# SPDX-License-Identifier: Apache-2.0
"""The packages: the wheel and the sdist (AQLGEN_WHEEL, AQLGEN_SDIST: .ci/run
builds both with python3 -m build --no-isolation, the wheel from the sdist)
install offline into a fresh virtual environment and work there as here; the
Debian package's .dist-info (installed from the build folder AQLGEN_BUILD_DIR,
build/release by default) tells importlib.metadata and pip what the wheel's
METADATA tells them."""

import email.parser
import os
import subprocess
import sys
import tarfile
import zipfile
from pathlib import Path

import pytest

import aqlgen
from documents import PROJECT_DIR

WHEEL = os.environ.get("AQLGEN_WHEEL")
SDIST = os.environ.get("AQLGEN_SDIST")
BUILD_DIR = Path(os.environ.get("AQLGEN_BUILD_DIR") or PROJECT_DIR / "build" / "release")
DOCUMENT = '{"Return":{"Entities":[0]},"Entities":[{"Type":"Person"}]}'
# Debian's interpreter, which the packages are for; no PYTHONPATH, which could name another aqlgen.
BASE = getattr(sys, "_base_executable", sys.executable)
ENVIRONMENT = {name: value for name, value in os.environ.items() if name != "PYTHONPATH"}


def run(*command, **options):
    return subprocess.run([str(part) for part in command], env=ENVIRONMENT, check=True, **options)


def fresh_environment(tmp_path, system_packages=False):
    venv = tmp_path / "venv"
    run(BASE, "-m", "venv", *(["--system-site-packages"] if system_packages else []), venv)
    return venv / "bin" / "python"


def used_there(python, venv):
    script = (
        "import sys, importlib.metadata, aqlgen\n"
        "print(aqlgen.__file__)\n"
        "print(aqlgen.__version__, importlib.metadata.version('aqlgen'))\n"
        "print(repr(aqlgen.generate_bound_queries(sys.argv[1])))\n"
    )
    result = run(python, "-I", "-c", script, DOCUMENT, capture_output=True, text=True)
    where, versions, bound = result.stdout.splitlines()
    assert Path(where).is_relative_to(venv)
    assert versions == f"{aqlgen.__version__} {aqlgen.__version__}"
    assert bound == repr(aqlgen.generate_bound_queries(DOCUMENT))


def wheel_metadata():
    with zipfile.ZipFile(WHEEL) as wheel:
        [name] = [n for n in wheel.namelist() if n.endswith(".dist-info/METADATA")]
        return email.parser.Parser().parsestr(wheel.read(name).decode())


@pytest.mark.skipif(not WHEEL, reason="AQLGEN_WHEEL names no wheel")
def test_the_wheel_installs_into_a_fresh_virtual_environment(tmp_path):
    with zipfile.ZipFile(WHEEL) as wheel:
        names = set(wheel.namelist())
    assert {"aqlgen/__init__.py", "aqlgen/__init__.pyi", "aqlgen/py.typed"} <= names
    assert any(n.startswith("aqlgen/_aqlgen.cpython-") and n.endswith(".so") for n in names)
    assert any(n.endswith(".dist-info/LICENSE") for n in names)
    metadata = wheel_metadata()
    assert metadata["Name"] == "aqlgen" and metadata["License"] == "Apache-2.0"
    assert [url.split(", ")[0] for url in metadata.get_all("Project-URL")] == ["Homepage"]
    classifiers = metadata.get_all("Classifier")
    for classifier in ("Programming Language :: Python :: 3.11", "Programming Language :: Python :: Implementation :: "
                       "CPython", "Operating System :: POSIX :: Linux"):
        assert classifier in classifiers

    python = fresh_environment(tmp_path)
    run(python, "-m", "pip", "install", "--quiet", "--no-index", "--no-deps", WHEEL)
    used_there(python, tmp_path / "venv")


@pytest.mark.skipif(not SDIST, reason="AQLGEN_SDIST names no sdist")
def test_the_sdist_builds_offline_from_its_own_files(tmp_path):
    with tarfile.open(SDIST) as sdist:
        names = {name.split("/", 1)[1] for name in sdist.getnames() if "/" in name}
    # The project's sources the build needs, beside the module's own.
    assert {"setup.py", "pyproject.toml", "CMakeLists.txt", "src/binding.cpp", "aqlgen/__init__.pyi",
            "cpp/CMakeLists.txt", "cpp/include/aqlgen/aql.hpp", "cpp/internal/aql/convert.cpp"} <= names
    assert not any(name.startswith(("tests/", "cpp/tests/", "cpp/internal/data/")) for name in names)
    # Built where nothing else of the project is: setuptools and wheel from the system, no index.
    python = fresh_environment(tmp_path, system_packages=True)
    run(python, "-m", "pip", "install", "--quiet", "--no-build-isolation", "--no-index", "--no-deps", "--no-cache-dir",
        SDIST, cwd=tmp_path)
    used_there(python, tmp_path / "venv")


@pytest.mark.skipif(not (BUILD_DIR / "python" / "cmake_install.cmake").is_file(),
                    reason=f"{BUILD_DIR} has no Python module (AQLGEN_BUILD_PYTHON)")
def test_the_debian_packages_dist_info_names_the_package(tmp_path):
    run("cmake", "--install", BUILD_DIR, "--component", "python", "--prefix", tmp_path, capture_output=True)
    packages = tmp_path / "lib" / "python3" / "dist-packages"
    [info] = packages.glob("aqlgen-*.dist-info")
    assert sorted(p.name for p in info.iterdir()) == ["INSTALLER", "METADATA", "top_level.txt"]
    assert (info / "INSTALLER").read_text() == "debian\n" and (info / "top_level.txt").read_text() == "aqlgen\n"
    script = "import sys, importlib.metadata as m; sys.path.insert(0, sys.argv[1]); print(m.version('aqlgen'))"
    version = run(BASE, "-I", "-c", script, packages, capture_output=True, text=True)
    assert version.stdout.strip() == aqlgen.__version__ == info.name.removeprefix("aqlgen-").removesuffix(".dist-info")
    listed = run(BASE, "-m", "pip", "list", "--path", packages, capture_output=True, text=True)
    assert any(line.split() == ["aqlgen", aqlgen.__version__] for line in listed.stdout.splitlines()), listed.stdout
    if WHEEL:
        debian = email.parser.Parser().parsestr((info / "METADATA").read_text())
        wheel = wheel_metadata()
        for field in ("Name", "Version", "Summary", "License", "Project-URL", "Keywords", "Classifier",
                      "Requires-Python", "Description-Content-Type"):
            assert debian.get_all(field) == wheel.get_all(field), field
        assert debian.get_payload().strip() == wheel.get_payload().strip()
