// SPDX-License-Identifier: Apache-2.0
// The package as its users get it: npm pack's tarball installed in a fresh
// folder, used through import and through require, its types checked by tsc
// against arangojs's; and what arangojs sends for its bound queries.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { copyFileSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, symlinkSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import test from "node:test";

import * as aqlgen from "../dist/node.mjs";
import { convertAll, packageDir, projectDir } from "./documents.mjs";

const npm = process.platform === "win32" ? "npm.cmd" : "npm";
const manifest = JSON.parse(readFileSync(join(packageDir, "package.json"), "utf8"));

const sample = readFileSync(join(projectDir, "README.md"), "utf8").match(/```json\n(\{\n  "Return"[\s\S]*?)```/)[1];
const documents = {
  sample,
  warned: '{"Return":{"Entities":[0]},"Entities":[{"Type":"P","Constraint":[],"Constraints":[{"Attribute":"age","Value":"30","DataType":"number","MatchType":"gt"}]}]}',
  broken: '{\n "Entities": [{"Type": 5}]}',
};

// What a program prints of each document, the same whichever way it loaded the package.
const program = (load) => `${load}
const documents = ${JSON.stringify(documents)};
const out = { version: aqlgen.version, errorIsError: aqlgen.AqlgenError.prototype instanceof Error };
for (const [name, document] of Object.entries(documents)) {
  try {
    out[name] = { aql: aqlgen.generateAQL(document), queries: aqlgen.generateQueries(document),
      bound: aqlgen.generateBoundQueries(Buffer.from(document)), warnings: aqlgen.documentWarnings(document) };
  } catch (e) {
    out[name] = { error: { name: e.name, isAqlgenError: e instanceof aqlgen.AqlgenError, code: e.code, message: e.message,
      offset: e.offset, line: e.line, column: e.column, path: e.path } };
  }
}
console.log(JSON.stringify(out));
`;

function expectedOutput() {
  return JSON.parse(execFileSync(process.execPath, ["--input-type=module", "-e",
    program(`import * as aqlgen from ${JSON.stringify(join(packageDir, "dist", "node.mjs"))};`)], { encoding: "utf8" }));
}

test("npm pack's tarball: installed in a fresh folder, used by import and by require, its types checked", async (t) => {
  const folder = mkdtempSync(join(tmpdir(), "aqlgen-package-"));
  t.after(() => rmSync(folder, { recursive: true, force: true }));

  // dist/ was built by scripts/test.mjs; prepack would build it again.
  const [packed] = JSON.parse(execFileSync(npm, ["pack", "--json", "--ignore-scripts", "--pack-destination", folder],
    { cwd: packageDir, encoding: "utf8" }));
  assert.equal(packed.filename, `aqlgen-${manifest.version}.tgz`);
  assert.deepEqual(packed.files.map((f) => f.path).sort(), [
    "README.md", "dist/LICENSE", "dist/api.cjs", "dist/api.mjs", "dist/aqlgen-node.cjs", "dist/aqlgen.mjs", "dist/aqlgen.wasm",
    "dist/browser.mjs", ...readdirSync(join(packageDir, "lsp")).map((name) => `dist/lsp/${name}`), "dist/node.cjs", "dist/node.mjs",
    ...readdirSync(join(packageDir, "playground")).map((name) => `dist/playground/${name}`), "dist/schema.json", "index.d.ts",
    "package.json", "scripts/serve.mjs",
  ].filter((path) => path !== "dist/LICENSE" || packed.files.some((f) => f.path === path)).sort());
  const tarball = statSync(join(folder, packed.filename)).size;
  t.diagnostic(`tarball ${tarball} bytes, unpacked ${packed.unpackedSize} bytes`);
  // The budget: the WebAssembly (about 119 KB of it, gzipped: what every
  // call runs compiled for speed, the warnings' judges and the relations'
  // queries for size), the scripts minified (the loaders, the language
  // server and the playground, about 30 KB), the README, the types, the
  // schema and the licence as they are (about 23 KB).
  assert.ok(tarball <= 168 * 1024, `the tarball is ${tarball} bytes`);

  const app = join(folder, "app");
  mkdirSync(app);
  writeFileSync(join(app, "package.json"), JSON.stringify({ name: "app", version: "1.0.0", private: true }));
  execFileSync(npm, ["install", "--no-audit", "--no-fund", "--offline", join(folder, packed.filename)], { cwd: app, stdio: "pipe" });
  assert.equal(JSON.parse(readFileSync(join(app, "node_modules", "aqlgen", "package.json"), "utf8")).version, manifest.version);
  // The language server's bin, with its dependencies as npm installed them.
  assert.equal(execFileSync(join(app, "node_modules", ".bin", "aqlgen-lsp"), ["--version"], { encoding: "utf8" }), `aqlgen-lsp ${manifest.version}\n`);

  // The schema, as the package exports it, is the repository's file.
  const schema = execFileSync(process.execPath, ["-e", 'process.stdout.write(JSON.stringify(require("aqlgen/schema.json")))'],
    { cwd: app, encoding: "utf8" });
  assert.deepEqual(JSON.parse(schema), JSON.parse(readFileSync(join(projectDir, "schema", "aqlgen.schema.json"), "utf8")));

  const expected = expectedOutput();
  assert.equal(expected.version, manifest.version);
  assert.equal(expected.broken.error.code, "TypeMismatch");
  assert.equal(expected.warned.warnings[0].code, "UnknownMember");
  writeFileSync(join(app, "esm.mjs"), program('import * as aqlgen from "aqlgen";'));
  writeFileSync(join(app, "cjs.cjs"), program('const aqlgen = require("aqlgen");'));
  for (const file of ["esm.mjs", "cjs.cjs"]) {
    const output = execFileSync(process.execPath, [file], { cwd: app, encoding: "utf8" });
    assert.deepEqual(JSON.parse(output), expected, file);
  }

  // tsc on two consumers, ES module and CommonJS, against the installed
  // package and arangojs's own types.
  symlinkSync(join(packageDir, "node_modules", "arangojs"), join(app, "node_modules", "arangojs"), "dir");
  for (const file of ["consumer.mts", "consumer.cts", "tsconfig.json"]) {
    copyFileSync(join(packageDir, "test", "consumer", file), join(app, file));
  }
  const tsc = join(packageDir, "node_modules", ".bin", "tsc");
  try {
    execFileSync(tsc, ["-p", app], { cwd: app, encoding: "utf8", stdio: "pipe" });
  } catch (error) {
    assert.fail(`tsc found errors:\n${error.stdout}${error.stderr}`);
  }
});

test("index.d.ts names every code the C++ library has", () => {
  const types = readFileSync(join(packageDir, "index.d.ts"), "utf8");
  const union = (name) => new Set([...types.match(new RegExp(`type ${name} =([^;]*);`))[1].matchAll(/"(\w+)"/g)].map((m) => m[1]));
  const enumeration = (file, name) => {
    const body = readFileSync(join(projectDir, "include", "aqlgen", file), "utf8").match(new RegExp(`enum class ${name} \\{([^}]*)\\}`))[1];
    return new Set(body.replace(/\/\/.*$/gm, "").split(",").map((s) => s.trim()).filter(Boolean));
  };
  assert.deepEqual(union("ErrorCode"), enumeration("result.hpp", "ErrorCode"));
  assert.deepEqual(union("WarningCode"), enumeration("queries.hpp", "WarningCode"));
});

// A stand-in for ArangoDB's cursor API on a loopback port, which records
// what arangojs sends.
async function fakeArango(t) {
  const requests = [];
  const server = createServer((request, response) => {
    const chunks = [];
    request.on("data", (chunk) => chunks.push(chunk));
    request.on("end", () => {
      requests.push({ method: request.method, url: request.url, body: Buffer.concat(chunks).toString("utf8") });
      response.writeHead(201, { "content-type": "application/json" });
      response.end(JSON.stringify({ error: false, code: 201, result: [], hasMore: false, cached: false, extra: {} }));
    });
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  t.after(() => server.close());
  return { url: `http://127.0.0.1:${server.address().port}`, requests };
}

test("arangojs sends each bound query's text and variables as the library wrote them", async (t) => {
  const { Database } = await import("arangojs");
  const { url, requests } = await fakeArango(t);
  const db = new Database({ url, databaseName: "_system" });
  const document = `{"Return": {"Entities": [0, 1, 0]}, "Entities": [
    {"Type": "order lines", "Constraints": [
      {"Attribute": "filter.city", "Value": "Oslo \\"sentrum\\" \\u00e9\\ud83d\\ude00", "DataType": "text", "MatchType": "contains"},
      {"Attribute": "total", "Value": "-12.5e2", "DataType": "number", "MatchType": "LET"},
      {"Attribute": "n", "Value": "0.1", "DataType": "number", "MatchType": "GT"},
      {"Attribute": "ok", "Value": "false", "DataType": "bool", "MatchType": "NEQ"},
      {"Attribute": "gone", "Value": "null", "DataType": "json", "MatchType": "EQ"}]},
    {"Type": "City"}]}`;
  const queries = aqlgen.generateBoundQueries(document);
  for (const query of queries) await db.query(query);
  const [reference] = await convertAll([{ bytes: Buffer.from(document) }]);
  assert.equal(reference.bind.status, 0);
  const expected = JSON.parse(reference.bind.stdout).queries;
  assert.equal(requests.length, expected.length);
  requests.forEach((request, i) => {
    assert.equal(request.method, "POST");
    assert.match(request.url, /\/_api\/cursor$/);
    const body = JSON.parse(request.body);
    assert.equal(body.query, expected[i].query);
    assert.deepStrictEqual(body.bindVars, expected[i].bindVars);
    assert.deepEqual(Object.keys(body.bindVars), Object.keys(expected[i].bindVars));
  });
});
