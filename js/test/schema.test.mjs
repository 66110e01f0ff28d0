// SPDX-License-Identifier: Apache-2.0
// The document's JSON Schema in ajv, the validator most JavaScript tools and
// editors use: draft 2020-12 compiles with ajv's default options without a
// strict-mode complaint and with strict: true; ajv gives the verdict Python's
// jsonschema gives on every document tests/schema_check.py holds to the
// converter; and an error is reported once, at its place.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import test from "node:test";

import Ajv2020 from "ajv/dist/2020.js";

import { packageDir, projectDir } from "./documents.mjs";

const schema = JSON.parse(readFileSync(join(projectDir, "schema", "aqlgen.schema.json"), "utf8"));

// A validator with the options given, and what ajv logged while compiling.
function compiled(options) {
  const logged = [];
  const logger = { log() {}, warn: (...args) => logged.push(args.join(" ")), error: (...args) => logged.push(args.join(" ")) };
  const validate = new Ajv2020({ ...options, logger }).compile(schema);
  return { validate, logged };
}

test("ajv compiles the schema with its default options and in strict mode", () => {
  const plain = compiled({});
  assert.deepEqual(plain.logged, [], "ajv's default options log what strict mode would refuse");
  assert.equal(typeof compiled({ strict: true }).validate, "function");
  assert.equal(typeof compiled({ strict: true, allErrors: true }).validate, "function");
  // The package ships the same bytes.
  assert.equal(readFileSync(join(packageDir, "dist", "schema.json"), "utf8"), readFileSync(join(projectDir, "schema", "aqlgen.schema.json"), "utf8"));
});

// Python's verdicts, or why there are none.
function pythonVerdicts() {
  const run = spawnSync("python3", [join(projectDir, "tests", "schema_check.py"), "--verdicts", projectDir], {
    encoding: "utf8",
    maxBuffer: 1 << 28,
  });
  if (run.error || run.status !== 0) return { skip: `python3 with jsonschema (Debian: python3-jsonschema) did not run: ${run.error?.message ?? run.stderr}` };
  return { verdicts: run.stdout.split("\n").filter(Boolean).map((line) => JSON.parse(line)) };
}

test("ajv and Python's jsonschema agree on the converter's documents", (t) => {
  const { verdicts, skip } = pythonVerdicts();
  if (skip) return t.skip(skip);
  const validators = { default: compiled({}).validate, strict: compiled({ strict: true }).validate };
  const figures = { documents: verdicts.length, valid: 0, invalid: 0, inexact: 0, inexactDisagreed: 0 };
  const disagreed = [];
  for (const { text, valid, exact } of verdicts) {
    const value = JSON.parse(text);
    for (const [name, validate] of Object.entries(validators)) {
      const verdict = validate(value);
      if (verdict === valid) continue;
      // A reader holding numbers as doubles (JSON.parse) rounds integers
      // beyond 2^53, so that a document just out of range may look in range.
      if (!exact) figures.inexactDisagreed++;
      else disagreed.push(`${name}: ajv ${verdict}, jsonschema ${valid}: ${text.slice(0, 200)}`);
    }
    figures[valid ? "valid" : "invalid"]++;
    if (!exact) figures.inexact++;
  }
  t.diagnostic(
    `ajv (default and strict) and jsonschema on ${figures.documents} documents: ${figures.valid} valid, ${figures.invalid} invalid, ` +
      `${disagreed.length} disagreements; ${figures.inexact} hold integers beyond 2^53 (disagreeing: ${figures.inexactDisagreed})`,
  );
  assert.deepEqual(disagreed, []);
  assert.ok(figures.valid >= 300 && figures.invalid >= 1000, `too few documents: ${JSON.stringify(figures)}`);
});

test("ajv reports each fault once, at its place, under every spelling of the key", () => {
  const { validate } = compiled({ strict: true, allErrors: true });
  const cases = [
    ['{"Entities":[{"Type":5}]}', "/Entities/0/Type"],
    ['{"entities":[{"TYPE":5}]}', "/entities/0/TYPE"],
    ['{"Return":{"Entities":["0"]},"Entities":[]}', "/Return/Entities/0"],
    ['{"Return":{"Entities":[-1]},"Entities":[{"Type":"P"}]}', "/Return/Entities/0"],
    ['{"Return":{"Entities":[0, 2]},"Entities":[{"Type":"P"},{"Type":"Q"}]}', "/Return/Entities/1"],
    ['{"Return":{"Entities":5},"Entities":[{"Type":"P"}]}', "/Return/Entities"],
    ['{"Return":5,"Entities":[{"Type":"P"}]}', "/Return"],
    ['{"Return":{"Entities":[0]},"Entities":[{"Type":"P","Constraints":5}]}', "/Entities/0/Constraints"],
    ['{"Return":{"Entities":[0]},"Entities":[{"Type":"P","Constraints":[{"Attribute":"a","Value":5,"DataType":"number"}]}]}', "/Entities/0/Constraints/0/Value"],
    ['{"Return":{"Entities":[0]},"Entities":[{"Type":"P","Constraints":[{"Attribute":"a","Value":"thirty","DataType":"number"}]}]}', "/Entities/0/Constraints/0/Value"],
    ['{"Return":{"Entities":[0]},"Entities":[{"Type":"P","Constraints":[{"Attribute":"a","Value":"2020-01-01"}]}]}', "/Entities/0/Constraints/0/Value"],
  ];
  for (const [document, place] of cases) {
    assert.equal(validate(JSON.parse(document)), false, document);
    // An if's own error only says that its then failed.
    const errors = validate.errors.filter((e) => e.keyword !== "if");
    assert.equal(errors.length, 1, `${document}: ${JSON.stringify(errors)}`);
    assert.equal(errors[0].instancePath, place, document);
  }
  // What the converter converts (with warnings at most) validates.
  for (const document of [
    '{"$schema":"https://json-schema.org/draft/2020-12/schema","Return":{"Entities":[0]},"Entities":[{"Type":"P"}]}',
    '{"Return":{"Entities":[0]},"Entities":[{"Type":"P","Constraints":[{"Attribute":"a","Value":"true","DataType":"number"}]}]}',
    '{"Return":{"Entities":[0]},"Entities":[{"Type":"P"},{"Type":"Q","Constraints":[{"Attribute":"a","Value":"thirty","DataType":"number"}]}]}',
    '{"Return":{"Entities":[0]},"Entities":[{"Type":"P","Constraints":[{"Attribute":"a","Value":"thirty","value":"30","DataType":"number"}]}]}',
    '{"Return":{"Entities":[0]},"Entities":[{"Type":"P","Constraints":[{"Attribute":"a","Value":"Bo","DataType":"text","MatchType":"gt"}]}]}',
    '{"Return":{"Entities":[0],"Relations":[-1]},"Entities":[{"Type":"P"}],"Relations":[{"EntityFrom":-1,"Depth":{"Min":-1}}]}',
  ]) {
    assert.equal(validate(JSON.parse(document)), true, `${document}: ${JSON.stringify(validate.errors)}`);
  }
});
