// SPDX-License-Identifier: Apache-2.0
// The package's measurements, as the tables in js/README.md:
//   npm run bench                  (after npm run build; -- --no-browser skips chromium)
// In Node: the median time of one call of generateAQL and generateBoundQueries
// on documents of 0.5 to 30 KB, beside JSON.parse of the same text and the C++
// library's GenerateAQL and GenerateBoundQueries in process (native_bench.cpp,
// built here against build/wasm-ref); the package's size; require()'s time in
// a fresh process; the playground's time from navigation to its first result
// in headless chromium.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { cpus, loadavg, tmpdir } from "node:os";
import { join } from "node:path";
import { gzipSync } from "node:zlib";

import { buildReference, packageDir, projectDir, referenceDir } from "../scripts/build.mjs";
import { launchChromium } from "../scripts/chromium.mjs";
import { serve } from "../scripts/serve.mjs";

const aqlgen = await import("../dist/node.mjs");

// A query builder's document of about size bytes: entities of a few
// conditions each (text, number and bool ones), all returned, one relation.
function documentOfSize(size) {
  const kinds = [
    ["name", "Bo", "text", "startswith"], ["age", "30", "number", "GT"], ["active", "true", "bool", "NEQ"],
    ["address.city", "Oslo", "text", "contains"], ["score", "12.5", "number", "LET"], ["tag", "new", "text", "EQ"],
  ];
  const document = { Return: { Entities: [], Relations: [0] }, Entities: [], Relations: [] };
  for (let i = 0; JSON.stringify(document, null, 1).length < size; i++) {
    const entity = document.Entities[document.Entities.length - 1];
    if (!entity || entity.Constraints.length === 4) {
      document.Return.Entities.push(document.Entities.length);
      document.Entities.push({ Type: `Collection${document.Entities.length}`, Constraints: [] });
      if (document.Entities.length === 2) document.Relations.push({ Type: "knows", EntityFrom: 0, EntityTo: 1, Depth: { Min: 1, Max: 2 } });
      continue;
    }
    const [Attribute, Value, DataType, MatchType] = kinds[i % kinds.length];
    entity.Constraints.push({ Attribute: `${Attribute}${i}`, Value, DataType, MatchType });
  }
  return JSON.stringify(document, null, 1);
}

// Times per call in microseconds of each of calls, medians over rounds; in
// each round every call runs for about 100 ms, one after another, so that
// the ratios between them hold up when the machine is busy with something
// else. Also the median over rounds of each one's ratio to the first.
function microsecondsPerCall(calls, rounds = 9) {
  for (const call of calls) for (let i = 0; i < 500; i++) call();
  const times = calls.map(() => []);
  for (let round = 0; round < rounds; round++) {
    calls.forEach((call, c) => {
      let count = 0;
      const start = performance.now();
      let elapsed = 0;
      do {
        for (let i = 0; i < 16; i++) call();
        count += 16;
        elapsed = performance.now() - start;
      } while (elapsed < 100);
      times[c].push((elapsed * 1000) / count);
    });
  }
  return times.map((list, c) => ({
    us: median(list),
    ratio: median(list.map((t, round) => t / times[0][round])),
  }));
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const us = (value) => (value < 10 ? value.toFixed(2) : value < 100 ? value.toFixed(1) : value.toFixed(0));
const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;

function measureNode() {
  buildReference("aqlgen_aql");
  const native = join(referenceDir, "aqlgen-js-bench");
  const compiler = process.env.CXX || "c++";
  execFileSync(compiler, ["-std=c++20", "-O3", "-DNDEBUG", "-I", join(projectDir, "include"), "-I", join(referenceDir, "include"),
    join(packageDir, "bench", "native_bench.cpp"), join(referenceDir, "libaqlgen.a"), "-o", native], { stdio: "inherit" });

  const folder = mkdtempSync(join(tmpdir(), "aqlgen-bench-"));
  try {
    const documents = [512, 1536, 8192, 27648].map((size, i) => {
      const text = documentOfSize(size);
      const file = join(folder, `${i}.json`);
      writeFileSync(file, text);
      return { text, file };
    });
    const cpp = execFileSync(native, documents.map((d) => d.file), { encoding: "utf8" }).trim().split("\n").map((line) => JSON.parse(line));
    const rows = documents.map(({ text }, i) => {
      const bytes = new TextEncoder().encode(text);
      const [parse, aql, bound, aqlBytes] = microsecondsPerCall([
        () => JSON.parse(text),
        () => aqlgen.generateAQL(text),
        () => aqlgen.generateBoundQueries(text),
        () => aqlgen.generateAQL(bytes),
      ]);
      return [kb(text.length), us(parse.us), `${us(aql.us)} (${aql.ratio.toFixed(2)}×)`, `${us(bound.us)} (${bound.ratio.toFixed(2)}×)`,
        us(aqlBytes.us), us(cpp[i].GenerateAQL), us(cpp[i].GenerateBoundQueries)];
    });
    return [
      "| document | `JSON.parse` µs | `generateAQL` µs (× `JSON.parse`) | `generateBoundQueries` µs (× `JSON.parse`) | `generateAQL` of a `Uint8Array` µs | C++ `GenerateAQL` µs | C++ `GenerateBoundQueries` µs |",
      "|---|---|---|---|---|---|---|",
      ...rows.map((row) => `| ${row.join(" | ")} |`),
    ];
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

function measureSize() {
  const [packed] = JSON.parse(execFileSync("npm", ["pack", "--dry-run", "--json", "--ignore-scripts"], { cwd: packageDir, encoding: "utf8" }));
  const wasm = readFileSync(join(packageDir, "dist", "aqlgen.wasm"));
  const loads = [];
  for (let i = 0; i < 7; i++) {
    loads.push(Number(execFileSync(process.execPath, ["-e",
      `const t = performance.now(); require(${JSON.stringify(join(packageDir, "dist", "node.cjs"))}); console.log(performance.now() - t)`],
    { encoding: "utf8" })));
  }
  return [
    "| package | size |",
    "|---|---|",
    `| tarball (\`npm pack\`) | ${kb(packed.size)} |`,
    `| unpacked | ${kb(packed.unpackedSize)} |`,
    `| \`aqlgen.wasm\` | ${kb(wasm.length)} (${kb(gzipSync(wasm, { level: 9 }).length)} gzipped) |`,
    `| \`require("aqlgen")\` in a fresh Node process | ${median(loads).toFixed(1)} ms |`,
  ];
}

async function measureBrowser() {
  const { server, url } = await serve({ port: 0 });
  const browser = await launchChromium();
  try {
    const times = [];
    for (let i = 0; i < 9; i++) {
      const context = await browser.newContext(); // its own, empty cache
      const page = await context.newPage();
      await page.goto(url);
      await page.waitForSelector("html[data-first-result]");
      times.push(Number(await page.getAttribute("html", "data-first-result")));
      await context.close();
    }
    const sorted = [...times].sort((a, b) => a - b);
    return [`| playground, navigation to first result (headless chromium ${browser.version()}, ${times.length} loads, empty cache) | median ${median(times).toFixed(0)} ms (${sorted[0].toFixed(0)}–${sorted[sorted.length - 1].toFixed(0)}) |`];
  } finally {
    await browser.close();
    server.close();
  }
}

const load = () => loadavg()[0].toFixed(1);
const lines = [`Node ${process.version}, ${cpus()[0]?.model ?? "?"}, load average ${load()} at the start; medians of 9 rounds (C++: 7), each call about 100 ms a round.`, "", ...measureNode(), "", ...measureSize()];
if (!process.argv.includes("--no-browser")) lines.push(...await measureBrowser());
lines.push("", `load average ${load()} at the end`);
console.log(lines.join("\n"));
