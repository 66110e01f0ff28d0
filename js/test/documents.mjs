// SPDX-License-Identifier: Apache-2.0
// The documents the package is held to the C++ library on, and the C++
// program that gives the library's answers: the public JSON test suite kept
// beside the repository, the fuzz targets' seed corpora, the worked examples
// of the READMEs and the playground, and documents made from a seed.
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
export const packageDir = resolve(here, "..");
export const projectDir = resolve(packageDir, "..");
export const buildDir = resolve(process.env.AQLGEN_WASM_BUILD || join(projectDir, "build", "wasm"));

export const suiteDir = resolve(process.env.AQLGEN_JSONTESTSUITE_DIR || join(projectDir, "..", "shared", "jsontestsuite"));

// aqlgen-convert of the same sources: AQLGEN_CONVERT, else the one that
// scripts/test.mjs builds.
export const convertProgram = process.env.AQLGEN_CONVERT || join(projectDir, "build", "wasm-ref", "aqlgen-convert");

function filesOf(folder, label) {
  if (!existsSync(folder)) return [];
  return readdirSync(folder)
    .filter((name) => name.endsWith(".json"))
    .sort()
    .map((name) => withText({ name: `${label}/${name}`, bytes: new Uint8Array(readFileSync(join(folder, name))) }));
}

// A document that is well-formed UTF-8 goes in as a string too.
const strict = new TextDecoder("utf-8", { fatal: true, ignoreBOM: true });
function withText(document) {
  try {
    return { ...document, text: strict.decode(document.bytes) };
  } catch {
    return document;
  }
}

export function suiteDocuments() {
  return filesOf(suiteDir, "jsontestsuite");
}

export function corpusDocuments() {
  return [
    ...filesOf(join(projectDir, "fuzz", "corpus", "convert"), "corpus/convert"),
    ...filesOf(join(projectDir, "fuzz", "corpus", "validate"), "corpus/validate"),
  ];
}

// The ```json blocks of a Markdown file that are documents (objects with a
// Return or Entities member).
function markdownDocuments(file, label) {
  const text = readFileSync(file, "utf8");
  const documents = [];
  for (const [, block] of text.matchAll(/```json\n([\s\S]*?)```/g)) {
    let value;
    try {
      value = JSON.parse(block);
    } catch {
      continue;
    }
    if (value && typeof value === "object" && ("Return" in value || "Entities" in value)) {
      documents.push({ name: `${label} example ${documents.length + 1}`, bytes: new TextEncoder().encode(block), text: block });
    }
  }
  return documents;
}

export async function exampleDocuments() {
  const { examples } = await import("../playground/examples.mjs");
  return [
    ...markdownDocuments(join(projectDir, "README.md"), "README.md"),
    ...markdownDocuments(join(packageDir, "README.md"), "js/README.md"),
    withText({ name: "internal/data/jsonQuery.json", bytes: new Uint8Array(readFileSync(join(projectDir, "internal", "data", "jsonQuery.json"))) }),
    ...examples.map((example) => ({ name: `playground: ${example.title}`, bytes: new TextEncoder().encode(example.text), text: example.text })),
  ];
}

// aqlgen-convert's three outputs for each document: the text, --json and
// --bind, each with its status and its diagnostics (the warnings and the
// error, as JSON objects) from standard error; in the documents' order. One shell runs the program on every document (starting
// a process from Node costs several times what the program itself does),
// and two shells share the documents.
export function convertAll(documents, shells = 2) {
  const folder = mkdtempSync(join(tmpdir(), "aqlgen-reference-"));
  try {
    documents.forEach((document, i) => writeFileSync(join(folder, `${i}.json`), document.bytes));
    const script = `program=$1; shift
for f in "$@"; do
  "$program" --diagnostics=json - <"$f" >"$f.text" 2>"$f.text-err"; echo $? >"$f.text-status"
  "$program" --diagnostics=json --json - <"$f" >"$f.json" 2>"$f.json-err"; echo $? >"$f.json-status"
  "$program" --diagnostics=json --bind - <"$f" >"$f.bind" 2>"$f.bind-err"; echo $? >"$f.bind-status"
done`;
    const children = [];
    for (let shell = 0; shell < shells; shell++) {
      const files = documents.map((_, i) => join(folder, `${i}.json`)).filter((_, i) => i % shells === shell);
      children.push(spawn("/bin/sh", ["-c", script, "sh", convertProgram, ...files], { stdio: "inherit" }));
    }
    return Promise.all(children.map((child) => new Promise((resolve, reject) => {
      child.on("error", reject);
      child.on("close", (status) => (status === 0 ? resolve() : reject(new Error(`the reference shell exited with ${status}`))));
    }))).then(() =>
      documents.map((_, i) => {
        const output = (kind) => {
          const base = join(folder, `${i}.json.${kind}`);
          const stderr = readFileSync(`${base}-err`, "utf8");
          return {
            status: Number(readFileSync(`${base}-status`, "utf8")),
            stdout: readFileSync(base),
            stderr,
            diagnostics: stderr.split("\n").filter(Boolean).map((line) => JSON.parse(line)),
          };
        };
        return { text: output("text"), json: output("json"), bind: output("bind") };
      }),
    ).finally(() => rmSync(folder, { recursive: true, force: true }));
  } catch (error) {
    rmSync(folder, { recursive: true, force: true });
    throw error;
  }
}

// A small seeded generator (mulberry32).
export function randomSource(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const below = (n) => Math.floor(next() * n);
  return { next, below, pick: (list) => list[below(list.length)], chance: (p) => next() < p };
}

const NAMES = ["name", "age", "Person", "City", "_key", "__x1", "filter", "FOR", "null", "first name", "a-b", "`tick`",
  "back\\slash", "größe", "名前", "𝒳", "_1", "1a", "", "x.y", "address.country", "a..b", "desc", "OUTBOUND"];
const TEXT_VALUES = ["Bo", "", "50%", "a_b", "quote\"d", "back\\slash", "tab\there", "line\nfeed", "nul\u0000", "é", "😀",
  "\u001f", "%", "x\u2028y"];
const NUMBER_VALUES = ["30", "-1.5", "1e3", "0", "-0", "1E+400", "12345678901234567890", "0.1", "2.50", "thirty", "",
  " 30", "0x10", "true", "false", "null", "01", "-", "1.", "NaN"];
const DATA_TYPES = ["text", "number", "bool", "Number", "TEXT", " text", "", "date", "numbre"];
const MATCH_TYPES = ["contains", "startswith", "endswith", "GT", "LT", "GET", "LET", "NEQ", "EQ", "gt", "Gt", "neq",
  " GT", "", "StartsWith", "like"];
const UNKNOWN_KEYS = ["Constraint", "Typo", "x", "entity", "Depht", "MatchTyp", "values"];

// JSON text of a string, with some characters written as \u escapes and,
// now and then, a lone surrogate escape.
function stringLiteral(random, text) {
  let literal = JSON.stringify(text);
  if (random.chance(0.2)) {
    literal = literal.replace(/[a-zé]/g, (c) => (random.chance(0.3) ? `\\u${c.charCodeAt(0).toString(16).padStart(4, "0")}` : c));
  }
  if (random.chance(0.05)) literal = `${literal.slice(0, -1)}${random.pick(["\\uD800", "\\uDC00x", "\\ud83d\\ude00"])}"`;
  return literal;
}

function keyOf(random, key) {
  if (random.chance(0.1)) return random.pick([key.toLowerCase(), key.toUpperCase()]);
  return key;
}

function member(random, key, value) {
  return `${stringLiteral(random, keyOf(random, key))}:${value}`;
}

function objectOf(random, members, space) {
  if (random.chance(0.08)) members.push(member(random, random.pick(UNKNOWN_KEYS), random.pick(["1", "[]", "{}", '"x"', "null"])));
  if (random.chance(0.05) && members.length) members.push(members[random.below(members.length)]); // a repeated key
  return `{${space}${members.join(`,${space}`)}${space}}`;
}

function condition(random, space) {
  const dataType = random.pick(DATA_TYPES);
  const values = dataType.trim().toLowerCase() === "text" ? TEXT_VALUES : random.chance(0.7) ? NUMBER_VALUES : TEXT_VALUES;
  const members = [];
  const path = Array.from({ length: 1 + random.below(3) }, () => random.pick(NAMES)).join(".");
  if (!random.chance(0.03)) members.push(member(random, "Attribute", stringLiteral(random, path)));
  if (!random.chance(0.03)) {
    members.push(member(random, "Value", random.chance(0.03) ? random.pick(["30", "null", "true"]) : stringLiteral(random, random.pick(values))));
  }
  if (!random.chance(0.03)) members.push(member(random, "DataType", stringLiteral(random, dataType)));
  if (!random.chance(0.03)) members.push(member(random, "MatchType", stringLiteral(random, random.pick(MATCH_TYPES))));
  return objectOf(random, members, space);
}

function integer(random, count) {
  if (random.chance(0.05)) return random.pick(["-1", "2.0", '"1"', "null", "99999999999999999999"]);
  return String(random.below(Math.max(count + (random.chance(0.1) ? 2 : 0), 1)));
}

// One document's text. Most are valid and convert; some fail in each of the
// ways the library knows.
export function generatedDocument(random) {
  const space = random.pick(["", " ", "\n  ", "\r\n\t"]);
  const entityCount = random.below(4);
  const entities = Array.from({ length: entityCount }, () => {
    const members = [member(random, "Type", random.chance(0.03) ? "5" : stringLiteral(random, random.pick(NAMES)))];
    const conditions = Array.from({ length: random.below(5) }, () => condition(random, space));
    if (conditions.length || random.chance(0.3)) members.push(member(random, "Constraints", `[${conditions.join(",")}]`));
    return objectOf(random, members, space);
  });
  const relations = Array.from({ length: random.below(3) }, () => {
    const min = random.below(4);
    const max = random.below(4);
    return objectOf(random, [
      member(random, "Type", stringLiteral(random, "livesIn")),
      member(random, "EntityFrom", integer(random, entityCount)),
      member(random, "EntityTo", integer(random, entityCount)),
      member(random, "Depth", `{"Min":${min},"Max":${max}}`),
    ], space);
  });
  const returned = Array.from({ length: random.below(4) }, () => integer(random, entityCount));
  const top = [];
  if (!random.chance(0.1)) {
    const returnMembers = [member(random, "Entities", `[${returned.join(",")}]`)];
    if (relations.length && random.chance(0.5)) returnMembers.push(member(random, "Relations", `[${integer(random, relations.length)}]`));
    top.push(member(random, "Return", objectOf(random, returnMembers, space)));
  }
  top.push(member(random, "Entities", `[${space}${entities.join(`,${space}`)}]`));
  if (relations.length) top.push(member(random, "Relations", `[${relations.join(",")}]`));
  let text = objectOf(random, top, space);
  if (random.chance(0.06)) text = text.slice(0, random.below(text.length)); // cut short
  if (random.chance(0.03)) text = `${text}${random.pick([" x", "}", "\u0000"])}`;
  return text;
}

// The generated documents: count of them, each as bytes and, unless
// ill-formed UTF-8 was put into one of its strings, as the JavaScript string
// it was encoded from (some with a lone surrogate, which encoding turns into
// U+FFFD, as the package encodes strings).
export function generatedDocuments(seed, count) {
  const random = randomSource(seed);
  const documents = [];
  for (let i = 0; i < count; i++) {
    let text = generatedDocument(random);
    if (random.chance(0.05)) text = text.replace(/"([A-Za-z])/, (_, c) => `"${c}${random.pick(["\uD800", "\uDFFF"])}`);
    let bytes = new TextEncoder().encode(text);
    let string = text;
    if (random.chance(0.08)) {
      string = undefined;
      const quote = bytes.indexOf(0x22, random.below(bytes.length));
      if (quote >= 0) {
        const bad = random.pick([[0xff], [0xc0, 0x80], [0xed, 0xa0, 0x80], [0xe2, 0x82], [0xf4, 0x90, 0x80, 0x80], [0x80]]);
        bytes = new Uint8Array([...bytes.subarray(0, quote + 1), ...bad, ...bytes.subarray(quote + 1)]);
      }
    }
    documents.push({ name: `generated #${i} (seed ${seed})`, bytes, text: string });
  }
  return documents;
}
