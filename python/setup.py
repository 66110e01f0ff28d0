# SPDX-License-Identifier: Apache-2.0
"""The wheel's one extension, aqlgen._aqlgen, built by CMake (this folder's
CMakeLists.txt as the top level) for the interpreter that runs this build,
from the project's sources: the repository (the folder above this one), or
the copy of them that an sdist carries in cpp/, which this file's sdist puts
there, so that the sdist builds offline from its own files. The version is
project()'s in the project's CMakeLists.txt."""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext
from setuptools.command.sdist import sdist

HERE = Path(__file__).resolve().parent
COPY = HERE / "cpp"
ROOT = COPY if (COPY / "CMakeLists.txt").is_file() else HERE.parent
# What of the project an sdist carries: what CMake reads to configure it (the
# programs' sources among them) and the library's sources.
PROJECT_PARTS = ["CMakeLists.txt", "cmake", "include", "internal", "cmd", "schema/aqlgen.schema.json",
                 "packaging/changelog.Debian"]


def project_version():
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    return re.search(r"project\(aqlgen VERSION ([0-9.]+)", text).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = Path(self.build_temp).resolve() / "cmake"
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(min(os.cpu_count() or 2, 4))
        subprocess.run(
            [
                "cmake", "-S", str(HERE), "-B", str(build), f"-DAQLGEN_SOURCE_DIR={ROOT}", "-DCMAKE_BUILD_TYPE=Release",
                # A wheel is downloaded: optimised, but for size where that
                # costs no target (python/README.md), and only what the
                # module calls kept, its symbols its own.
                "-DCMAKE_CXX_FLAGS_RELEASE=-O3 -DNDEBUG -ffunction-sections -fdata-sections",
                "-DCMAKE_CXX_VISIBILITY_PRESET=hidden", "-DCMAKE_VISIBILITY_INLINES_HIDDEN=ON",
                "-DCMAKE_MODULE_LINKER_FLAGS=-Wl,--gc-sections", "-DAQLGEN_PYTHON_WHEEL=ON",
                f"-DPython_EXECUTABLE={sys.executable}",
            ],
            check=True,
        )
        subprocess.run(["cmake", "--build", str(build), "--target", "aqlgen_python", "-j", jobs], check=True)
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        built = build / "aqlgen" / target.name
        shutil.copyfile(built, target)


class SourceDistribution(sdist):
    def make_release_tree(self, base_dir, files):
        super().make_release_tree(base_dir, files)
        for part in PROJECT_PARTS:
            source, target = ROOT / part, Path(base_dir) / "cpp" / part
            if source.is_dir():
                # Not the bundled sample (internal/data), which no build reads.
                shutil.copytree(source, target, ignore=shutil.ignore_patterns("data", "__pycache__"))
            else:
                target.parent.mkdir(parents=True, exist_ok=True)
                shutil.copy2(source, target)


setup(
    version=project_version(),
    ext_modules=[Extension("aqlgen._aqlgen", sources=[])],
    cmdclass={"build_ext": CMakeBuild, "sdist": SourceDistribution},
)
