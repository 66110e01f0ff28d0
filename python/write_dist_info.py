# SPDX-License-Identifier: Apache-2.0
"""Writes the package's .dist-info as the Debian package installs it:

    python3 write_dist_info.py PYPROJECT VERSION FOLDER

METADATA (core metadata 2.1) from pyproject.toml's [project], the fields the
wheel's METADATA has, with the README as its description; top_level.txt;
INSTALLER, "debian". No RECORD: pip then refuses to remove files that dpkg
owns, and says that debian installed them."""

import sys
import tomllib
from pathlib import Path


def metadata(project, version, readme):
    lines = [
        "Metadata-Version: 2.1",
        f"Name: {project['name']}",
        f"Version: {version}",
        f"Summary: {project['description']}",
        f"License: {project['license']['text']}",
    ]
    lines += [f"Project-URL: {name}, {url}" for name, url in project.get("urls", {}).items()]
    lines.append(f"Keywords: {','.join(project.get('keywords', []))}")
    lines += [f"Classifier: {classifier}" for classifier in project.get("classifiers", [])]
    lines.append(f"Requires-Python: {project['requires-python']}")
    lines.append("Description-Content-Type: text/markdown")
    return "\n".join(lines) + "\n\n" + readme


def main():
    pyproject, version, folder = Path(sys.argv[1]), sys.argv[2], Path(sys.argv[3])
    project = tomllib.loads(pyproject.read_text(encoding="utf-8"))["project"]
    readme = (pyproject.parent / project["readme"]).read_text(encoding="utf-8")
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "METADATA").write_text(metadata(project, version, readme), encoding="utf-8")
    (folder / "top_level.txt").write_text("aqlgen\n", encoding="utf-8")
    (folder / "INSTALLER").write_text("debian\n", encoding="utf-8")


if __name__ == "__main__":
    main()
