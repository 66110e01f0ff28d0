// SPDX-License-Identifier: Apache-2.0
// The relations' queries ({relations: true}): the package gives
// aqlgen-convert --relations's answers, text, --json and --bind, and its
// errors' codes and places; without the option, relations change nothing.
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import test from "node:test";

import * as aqlgen from "../dist/node.mjs";
import { convertProgram } from "./documents.mjs";

const documents = {
  traversal: `{"Return": {"Entities": [0], "Relations": [0]},
    "Entities": [{"Type": "Person", "Constraints": [{"Attribute": "age", "Value": "30", "DataType": "number", "MatchType": "GT"}]},
                 {"Type": "City"}],
    "Relations": [{"Type": "lives in", "EntityFrom": 0, "EntityTo": 1, "Depth": {"Min": 1, "Max": 2},
      "Constraints": [{"Attribute": "since", "Value": "2000", "DataType": "number", "MatchType": "GET"},
                      {"Attribute": "kind", "Value": "home", "DataType": "text", "MatchType": "startswith"}]}]}`,
  sameEnd: `{"Return": {"Relations": [0, 0]}, "Entities": [{"Type": "Person"}], "Relations": [{"Type": "knows"}]}`,
  negative: `{"Return": {"Relations": [0]}, "Entities": [{"Type": "A"}],\n "Relations": [{"Type": "e", "Depth": {"Max": -1}}]}`,
};

function reference(t, text, ...options) {
  const folder = mkdtempSync(join(tmpdir(), "aqlgen-relations-"));
  t.after(() => rmSync(folder, { recursive: true, force: true }));
  const file = join(folder, "doc.json");
  writeFileSync(file, text);
  return spawnSync(convertProgram, ["--relations", "--diagnostics=json", ...options, file], { encoding: "utf8" });
}

test("relations' queries as aqlgen-convert --relations writes them", (t) => {
  for (const [name, text] of Object.entries(documents)) {
    const json = reference(t, text, "--json");
    if (json.status !== 0) {
      const error = JSON.parse(json.stderr.trim().split("\n").pop());
      for (const fn of [aqlgen.generateAQL, aqlgen.generateQueries, aqlgen.generateBoundQueries]) {
        assert.throws(() => fn(text, { relations: true }), (e) => e instanceof aqlgen.AqlgenError &&
          e.code === error.code && e.offset === error.offset && e.line === error.line && e.message === error.message, name);
      }
      assert.doesNotThrow(() => aqlgen.generateQueries(text), name);
      continue;
    }
    assert.deepEqual(aqlgen.generateQueries(text, { relations: true }), JSON.parse(json.stdout).queries, name);
    assert.deepEqual(aqlgen.generateBoundQueries(text, { relations: true }),
      JSON.parse(reference(t, text, "--bind").stdout).queries, name);
    assert.equal(`${aqlgen.generateAQL(text, { relations: true })}\n`, reference(t, text).stdout, name);
    // Without the option: the default forms.
    assert.equal(aqlgen.generateAQL(text, {}), aqlgen.generateAQL(text), name);
    assert.ok(aqlgen.generateQueries(text).length < aqlgen.generateQueries(text, { relations: true }).length, name);
  }
  const [, traversal] = aqlgen.generateBoundQueries(documents.traversal, { relations: true });
  assert.equal(traversal.bindVars["@edges"], "lives in");
  assert.equal(traversal.bindVars.v1, 2000);
  assert.match(traversal.query, /FOR v, e, p IN 1\.\.2 OUTBOUND s @@edges\n/);
});

test("the schema is printed by aqlgen-convert --schema", () => {
  const printed = execFileSync(convertProgram, ["--schema"], { encoding: "utf8" });
  assert.equal(JSON.parse(printed).$schema, "https://json-schema.org/draft/2020-12/schema");
});
