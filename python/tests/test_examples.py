# SPDX-License-Identifier: Apache-2.0
"""python/README.md's examples run as written. The one that sends queries
to ArangoDB talks to a stub HTTP server on 127.0.0.1 in its place, through a
stand-in for python-arango (tests/standin: Debian has no python-arango), and
what the server receives is what aqlgen-convert --bind gives."""

import json
import os
import re
import subprocess
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path

import aqlgen
from documents import CONVERT, PACKAGE_DIR, generated_documents

README = (PACKAGE_DIR / "README.md").read_text(encoding="utf-8")
STANDIN = Path(__file__).resolve().parent / "standin"


def python_block(containing):
    [block] = [b for b in re.findall(r"```python\n(.*?)```", README, re.S) if containing in b]
    return block


def run_python(code, *args, cwd, env=None):
    environment = {**os.environ, **(env or {})}
    # The module the tests import, for the example too.
    environment["PYTHONPATH"] = os.pathsep.join(
        [str(STANDIN), str(Path(aqlgen.__file__).parent.parent), environment.get("PYTHONPATH", "")])
    return subprocess.run([sys.executable, "-c", code, *args], cwd=cwd, env=environment, capture_output=True,
                          text=True, timeout=60)


def test_the_first_example_prints_what_it_says(tmp_path):
    [document] = [b for b in re.findall(r"```json\n(.*?)```", README, re.S) if "Person" in b]
    (tmp_path / "query.json").write_text(document)
    block = python_block("import aqlgen\n\nwith open")
    result = run_python(block, cwd=tmp_path)
    assert result.returncode == 0, result.stderr
    said = "".join(line.removeprefix("# ") + "\n" for line in block.splitlines() if line.startswith("# "))
    assert result.stdout == aqlgen.generate_aql(document) + "\n" + repr(eval(said)) + "\n"


class Stub(BaseHTTPRequestHandler):
    """ArangoDB's cursor API, as far as the example uses it: each request is
    kept, and answered with one document."""

    received = []

    def do_POST(self):  # noqa: N802 (http.server's name)
        body = self.rfile.read(int(self.headers["Content-Length"]))
        self.received.append((self.path, self.headers["Authorization"], json.loads(body)))
        answer = json.dumps({"result": [{"_key": str(len(self.received))}], "hasMore": False, "error": False,
                             "code": 201}).encode()
        self.send_response(201)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(answer)))
        self.end_headers()
        self.wfile.write(answer)

    def log_message(self, *args):
        pass


def test_the_sending_example_sends_what_aqlgen_convert_binds(tmp_path):
    documents = [d for d in generated_documents(24, 1000) if d.text is not None]
    converted = []
    for i, document in enumerate(documents):
        result = subprocess.run([str(CONVERT), "--bind", "-"], input=document.data, capture_output=True)
        if result.returncode == 0 and b'"queries":[]' not in result.stdout:
            path = tmp_path / f"{i}.json"
            path.write_bytes(document.data)
            converted.append((path, json.loads(result.stdout)["queries"]))
    assert len(converted) >= 40
    values = [v for _, queries in converted for q in queries for v in q["bindVars"].values()]
    assert {type(v) for v in values} >= {str, int, float, bool}, "the documents bind too few kinds of value"
    Stub.received = []
    server = ThreadingHTTPServer(("127.0.0.1", 0), Stub)
    thread = threading.Thread(target=server.serve_forever)
    thread.start()
    try:
        url = f"http://127.0.0.1:{server.server_address[1]}"
        result = run_python(python_block("ArangoClient"), *(str(p) for p, _ in converted), cwd=tmp_path,
                            env={"ARANGO_URL": url, "ARANGO_PASSWORD": "secret"})
    finally:
        server.shutdown()
        server.server_close()
        thread.join()
    assert result.returncode == 0, result.stderr
    expected = [query for _, queries in converted for query in queries]
    assert [body["query"] for _, _, body in Stub.received] == [q["query"] for q in expected]
    for (path, authorization, body), query in zip(Stub.received, expected):
        assert path == "/_db/_system/_api/cursor"
        assert authorization == "Basic cm9vdDpzZWNyZXQ="
        assert body["bindVars"] == query["bindVars"]
        assert list(body["bindVars"]) == list(query["bindVars"])
    assert result.stdout.splitlines() == [f"[{{'_key': '{i + 1}'}}]" for i in range(len(expected))]
    # Its warnings are the lines aqlgen-convert --bind writes.
    shown = [subprocess.run([str(CONVERT), "--bind", str(p)], capture_output=True, text=True).stderr for p, _ in converted]
    assert any("; did you mean" in s for s in shown) and any(": note: " in s for s in shown)
    assert result.stderr == "".join(shown)


def test_the_sending_example_stops_at_a_document_it_cannot_convert(tmp_path):
    (tmp_path / "bad.json").write_text('{\n "Entities": [{"Type": 5}]}')
    result = run_python(python_block("ArangoClient"), "bad.json", cwd=tmp_path, env={"ARANGO_URL": "http://127.0.0.1:9"})
    assert result.returncode == 1
    assert result.stderr == "bad.json:2:24: error: type mismatch at Entities.Type (entityStruct): expected text, found number 5\n"
