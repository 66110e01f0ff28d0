// SPDX-License-Identifier: Apache-2.0
// The package gives the C++ library's answers, byte for byte: each document
// goes through aqlgen-convert (the text, --json and --bind, the warnings and
// the error with its line, column and path) and through the package, as the
// bytes and, where it has one, as the JavaScript string it came from.
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import test from "node:test";

import * as aqlgen from "../dist/node.mjs";
import {
  convertAll,
  convertProgram,
  corpusDocuments,
  exampleDocuments,
  generatedDocuments,
  suiteDir,
  suiteDocuments,
} from "./documents.mjs";

const encoder = new TextEncoder();

function outcome(fn) {
  try {
    return { value: fn() };
  } catch (error) {
    if (!(error instanceof aqlgen.AqlgenError)) throw error;
    return { error };
  }
}

// A diagnostic as aqlgen-convert's JSON line has it, without the file's
// name: the message, and the hint apart where there is one.
function shown(d, severity) {
  const line = { line: d.line, column: d.column, offset: d.offset, severity, code: d.code, message: d.message };
  if (d.path) line.path = d.path;
  if (d.hint) line.hint = d.hint;
  return line;
}

// index is offset's place in the document as given: a string's UTF-16 units
// whose UTF-8 (a lone surrogate's as U+FFFD) comes before the offset (a split
// pair would count one byte less or more); a
// Uint8Array's offset itself.
function placed(input, d) {
  if (typeof input !== "string") return d.index === d.offset;
  return encoder.encode(input.slice(0, d.index)).length === d.offset;
}

// Of a string, a syntax error names the string's own character where the
// program names the UTF-8 byte (api.test.mjs holds which): compared with the
// character masked.
const masked = (message) => message.replace(/^invalid character '(?:[^'\\]|\\.)+'/, "invalid character '?'");

function sameDiagnostics(warnings, failure, reference, what, ofString = false) {
  const { status, diagnostics } = reference;
  assert.ok(status === 0 || status === 1, `${what}: aqlgen-convert exited with ${status}: ${reference.stderr}`);
  assert.equal(failure === undefined, status === 0, `${what}: ${failure ? `refused with ${failure.message}` : "converted what the library refused"}`);
  const expected = diagnostics.map(({ file, ...d }) => d);
  if (failure) {
    const last = expected.pop();
    assert.equal(last.severity, "error", what);
    const got = shown(failure, "error");
    if (ofString && failure.code === "InvalidCharacter") {
      got.message = masked(got.message);
      last.message = masked(last.message);
    }
    assert.deepEqual(got, last, `${what}: the error`);
  }
  // The warnings that go with an error are the library's choice, so the
  // package and the program give the same ones, with no filter of their own.
  assert.deepEqual(warnings.map((w) => shown(w, w.severity)), expected, `${what}: the warnings`);
}

// Throws on the first difference between the package and aqlgen-convert.
function compare(document, reference) {
  const inputs = [["bytes", document.bytes]];
  if (document.text !== undefined) inputs.push(["string", document.text]);
  for (const [form, input] of inputs) {
    const what = `${document.name} (as ${form})`;
    const warnings = aqlgen.documentWarnings(input);
    for (const warning of warnings) {
      const keys = ["code", "severity", "message", ...(warning.hint ? ["hint"] : []), "offset", "index", "line", "column"];
      assert.deepEqual(Object.keys(warning), keys, what);
      assert.ok(placed(input, warning), `${what}: a warning's index`);
    }
    const text = outcome(() => aqlgen.generateAQL(input));
    sameDiagnostics(warnings, text.error, reference.text, `${what}: generateAQL`, form === "string");
    if (text.error) {
      assert.ok(placed(input, text.error), `${what}: the error's index`);
      assert.deepEqual(aqlgen.locate(input, text.error.offset), { line: text.error.line, column: text.error.column }, what);
    } else {
      assert.deepEqual(Buffer.from(encoder.encode(`${text.value}\n`)), reference.text.stdout, `${what}: the text`);
    }

    const queries = outcome(() => aqlgen.generateQueries(input));
    sameDiagnostics(warnings, queries.error, reference.json, `${what}: generateQueries`, form === "string");
    if (!queries.error) {
      assert.deepEqual(queries.value, JSON.parse(reference.json.stdout).queries, `${what}: generateQueries`);
    }

    const bound = outcome(() => aqlgen.generateBoundQueries(input));
    sameDiagnostics(aqlgen.documentWarnings(input, { boundValues: true }), bound.error, reference.bind, `${what}: generateBoundQueries`, form === "string");
    if (!bound.error) {
      const expected = JSON.parse(reference.bind.stdout).queries;
      assert.deepStrictEqual(bound.value, expected, `${what}: generateBoundQueries`);
      bound.value.forEach((query, i) => {
        assert.deepEqual(Object.keys(query), ["query", "bindVars"], what);
        assert.deepEqual(Object.keys(query.bindVars), Object.keys(expected[i].bindVars), `${what}: the variables' order`);
      });
    }
  }
}

// aqlgen-convert passes over a file's byte-order mark, which is no JSON:
// that is the program's reading of files, not the library's (the package, as
// the library, refuses it; api.test.mjs). Such documents are compared
// without it.
function withoutByteOrderMark(document) {
  const { bytes } = document;
  if (bytes[0] !== 0xef || bytes[1] !== 0xbb || bytes[2] !== 0xbf) return document;
  return {
    name: `${document.name} without its byte-order mark`,
    bytes: bytes.subarray(3),
    text: document.text === undefined ? undefined : document.text.replace(/^\uFEFF/, ""),
  };
}

async function compareAll(documents) {
  documents = documents.map(withoutByteOrderMark);
  assert.ok(existsSync(convertProgram), `${convertProgram} is missing (scripts/test.mjs builds it; or set AQLGEN_CONVERT)`);
  assert.ok(documents.length > 0, "no documents");
  const references = await convertAll(documents);
  const failures = [];
  for (const [i, document] of documents.entries()) {
    try {
      compare(document, references[i]);
    } catch (error) {
      failures.push(error);
    }
  }
  if (failures.length) {
    const shown = failures.slice(0, 5).map((e) => e.message).join("\n\n");
    assert.fail(`${failures.length} of ${documents.length} documents differ; the first:\n${shown}`);
  }
  return documents.length;
}

test("the public JSON test suite's inputs", { skip: !existsSync(suiteDir) && `${suiteDir} is absent` }, async (t) => {
  const count = await compareAll(suiteDocuments());
  assert.ok(count >= 300, `only ${count} documents in ${suiteDir}`);
  t.diagnostic(`${count} documents`);
});

// Errors in the middle of a document, with warnings on both sides of them:
// the package gives the warnings aqlgen-convert gives beside the error.
test("documents with errors in the middle", async (t) => {
  const condition = (matchType) => `{"Attribute": "a", "Value": "1", "DataType": "number", "MatchType": "${matchType}"}`;
  const half = Array.from({ length: 40 }, (_, i) => condition(i % 2 ? "gt" : "GTE")).join(",\n");
  const documents = [
    ["a type mismatch", `{"Return": {"Entities": [0]}, "Entities": [{"Type": "A", "Constraints": [${half},\n{"Value": 5},\n${half}]}]}`],
    ["a syntax error", `{"Return": {"Entities": [0]}, "Entities": [{"Type": "A", "Constraints": [${half},\n{"Value": "1",, ${half}]}]}`],
    ["an index out of range", `{"Return": {"Entities": [0, 7]}, "Entities": [{"Type": "A", "Constraints": [${half},\n${half}]}]}`],
    ["a refused bare value", `{"Return": {"Entities": [0]}, "Entities": [{"Type": "A", "Constraints": [${half},\n{"Attribute": "b", "Value": "x"},\n${half}]}]}`],
  ].map(([name, text]) => ({ name, text, bytes: encoder.encode(text) }));
  const counts = documents.map((d) => aqlgen.documentWarnings(d.text).length);
  assert.ok(counts[0] > 0 && counts[0] < counts[2], `the warnings before a mismatch are fewer than all: ${counts}`);
  t.diagnostic(`${await compareAll(documents)} documents`);
});

test("the fuzz targets' seed corpora", async (t) => {
  t.diagnostic(`${await compareAll(corpusDocuments())} documents`);
});

test("the worked examples of the READMEs, the bundled sample and the playground's menu", async (t) => {
  const documents = await exampleDocuments();
  assert.ok(documents.some((d) => d.name.startsWith("README.md")), "no example found in README.md");
  assert.ok(documents.some((d) => d.name.startsWith("js/README.md")), "no example found in js/README.md");
  t.diagnostic(`${await compareAll(documents)} documents`);
});

const seed = Number(process.env.AQLGEN_SEED || 16);
const count = Number(process.env.AQLGEN_DOCUMENTS || 1500);
test(`documents made from seed ${seed} (AQLGEN_SEED, AQLGEN_DOCUMENTS)`, async (t) => {
  const documents = generatedDocuments(seed, count);
  // They reach every outcome, or they test less than they seem to.
  const codes = new Set();
  for (const document of documents) {
    const result = outcome(() => aqlgen.generateAQL(document.bytes));
    codes.add(result.error ? result.error.code : "converted");
    for (const warning of aqlgen.documentWarnings(document.bytes, { boundValues: true })) codes.add(warning.code);
  }
  for (const code of ["converted", "UnexpectedEnd", "InvalidCharacter", "TypeMismatch", "InvalidValue", "IndexOutOfRange",
    "UnknownMember", "NearMissDataType", "NearMissMatchType", "EmptyType", "NoReturn", "EmptyReturnList",
    "EntityIndexOutOfRange", "DepthMinAboveMax", "RelationIndexOutOfRange", "OperatorFallsToEquality",
    "EmptyAttributePath", "NoValue", "LikeWildcard", "InexactNumber"]) {
    assert.ok(codes.has(code), `no generated document gives ${code}`);
  }
  t.diagnostic(`${await compareAll(documents)} documents`);
});
