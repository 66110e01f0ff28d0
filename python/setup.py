# SPDX-License-Identifier: Apache-2.0
"""The wheel's one extension, aqlgen._aqlgen, built by CMake from the
repository's sources (the folder above this one), for the interpreter that
runs this build; the version is project()'s in CMakeLists.txt."""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent


def project_version():
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    return re.search(r"project\(aqlgen VERSION ([0-9.]+)", text).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = Path(self.build_temp).resolve() / "cmake"
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(min(os.cpu_count() or 2, 4))
        subprocess.run(
            [
                "cmake", "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
                # A wheel is downloaded: optimised, but for size where that
                # costs no target (python/README.md), and only what the
                # module calls kept, its symbols its own.
                "-DCMAKE_CXX_FLAGS_RELEASE=-O3 -DNDEBUG -ffunction-sections -fdata-sections",
                "-DCMAKE_CXX_VISIBILITY_PRESET=hidden", "-DCMAKE_VISIBILITY_INLINES_HIDDEN=ON",
                "-DCMAKE_MODULE_LINKER_FLAGS=-Wl,--gc-sections", "-DAQLGEN_PYTHON_WHEEL=ON",
                "-DAQLGEN_BUILD_PYTHON=ON", "-DAQLGEN_BUILD_TESTS=OFF", "-DAQLGEN_BUILD_BENCH=OFF",
                f"-DPython_EXECUTABLE={sys.executable}",
            ],
            check=True,
        )
        subprocess.run(["cmake", "--build", str(build), "--target", "aqlgen_python", "-j", jobs], check=True)
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        built = build / "python" / "aqlgen" / target.name
        shutil.copyfile(built, target)


setup(
    version=project_version(),
    ext_modules=[Extension("aqlgen._aqlgen", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
)
