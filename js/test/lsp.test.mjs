// SPDX-License-Identifier: Apache-2.0
// aqlgen-lsp through vscode-jsonrpc's client, as an editor drives it: the
// diagnostics it publishes are aqlgen-convert --diagnostics=json's for the
// same text (messages, codes, severities and places, under each setting and
// position encoding), and opening, typing, fixing with a code action,
// completing and hovering work on real documents; a document of a few MB is
// timed (figures printed, not asserted).
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import test from "node:test";

import { TextDocument } from "vscode-languageserver-textdocument";

import { convertProgram, corpusDocuments, exampleDocuments, generatedDocuments } from "./documents.mjs";
import { byteOffset, startServer } from "./lsp-client.mjs";

const Severity = { error: 1, warning: 2, note: 3 };

// aqlgen-convert --diagnostics=json OPTIONS on each text, in one shell.
function convertDiagnostics(texts, options) {
  const folder = mkdtempSync(join(tmpdir(), "aqlgen-lsp-"));
  try {
    const files = texts.map((text, i) => {
      const file = join(folder, `${i}.json`);
      writeFileSync(file, text);
      return file;
    });
    const script = `program=$1; shift; options=$1; shift
for f in "$@"; do "$program" --diagnostics=json $options - <"$f" >/dev/null 2>"$f.err"; done; exit 0`;
    const run = spawnSync("/bin/sh", ["-c", script, "sh", convertProgram, options, ...files], { stdio: "inherit" });
    assert.equal(run.status, 0);
    return files.map((file) => {
      const err = spawnSync("cat", [`${file}.err`], { encoding: "utf8" }).stdout;
      return err.split("\n").filter(Boolean).map((line) => JSON.parse(line));
    });
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

const haveConvert = existsSync(convertProgram);

test("diagnostics are aqlgen-convert's, under each setting and position encoding", { skip: !haveConvert && `no aqlgen-convert at ${convertProgram}` }, async () => {
  const documents = [...(await exampleDocuments()), ...corpusDocuments(), ...generatedDocuments(7, 300)]
    .filter((d) => d.text !== undefined);
  const texts = documents.map((d) => d.text);
  const runs = [
    { options: "", settings: {}, encodings: ["utf-16"] },
    { options: "--strict", settings: { strict: true }, encodings: ["utf-32", "utf-16"] },
    { options: "--relations", settings: { relations: true }, encodings: ["utf-8"] },
    { options: "--strict --relations", settings: { strict: true, relations: true }, encodings: ["utf-16"] },
  ];
  let compared = 0;
  for (const run of runs) {
    const expected = convertDiagnostics(texts, run.options);
    const client = await startServer({ initializationOptions: run.settings, positionEncodings: run.encodings });
    assert.equal(client.encoding, run.encodings[0]);
    try {
      const uris = texts.map((text) => client.open(text));
      for (let i = 0; i < texts.length; i++) {
        const what = `${documents[i].name} (${run.options || "no options"}, ${client.encoding})`;
        const got = await client.diagnostics(uris[i]);
        const want = expected[i];
        assert.deepEqual(got.map((d) => [d.message, d.code, d.severity, d.source]),
          want.map((d) => [d.hint ? `${d.message}; ${d.hint}` : d.message, d.code, Severity[d.severity], "aqlgen"]), what);
        // The places: the byte offset, and the line and column where the
        // encoding counts as the program does (code points; lines end at line
        // feeds only in a text without a carriage return).
        const text = texts[i];
        const view = TextDocument.create("file:///x", "json", 1, text);
        got.forEach((d, k) => {
          const start = toIndex(view, text, d.range.start, client.encoding);
          // The offset counts a byte-order mark's bytes; the line and column count from after it.
          const bom = text.charCodeAt(0) === 0xfeff;
          assert.equal(byteOffset(text, start), want[k].offset, `${what}: diagnostic ${k}`);
          if (client.encoding === "utf-32" && !text.includes("\r") && !bom) {
            assert.deepEqual([d.range.start.line + 1, d.range.start.character + 1], [want[k].line, want[k].column], what);
          }
          assert.ok(toIndex(view, text, d.range.end, client.encoding) >= start, what);
          if (want[k].hint) assert.equal(d.data.hint, want[k].hint, what);
          compared++;
        });
      }
    } finally {
      await client.stop();
    }
  }
  assert.ok(compared > 1000, `only ${compared} diagnostics compared`);
});

// A position of the given encoding as a string index.
function toIndex(view, text, position, encoding) {
  const lineStart = view.offsetAt({ line: position.line, character: 0 });
  if (encoding === "utf-16") return view.offsetAt(position);
  let i = lineStart;
  for (let count = 0; count < position.character; ) {
    const code = text.codePointAt(i);
    const units = code > 0xffff ? 2 : 1;
    count += encoding === "utf-32" ? 1 : Buffer.byteLength(text.slice(i, i + units));
    i += units;
  }
  return i;
}

const sample = `{
  "Return": {"Entities": [0]},
  "Entities": [
    {"Type": "Person", "Constrains": [], "Constraints": [
      {"Attribute": "name", "Value": "Bo", "DataType": "text", "MatchType": "startswith"},
      {"Attribute": "age", "Value": "30", "DataType": "number", "MatchType": "gt"}
    ]}
  ]
}
`;

function at(text, needle, shift = 0) {
  const index = text.indexOf(needle);
  assert.ok(index >= 0, needle);
  return index + shift;
}

test("open, edit, fix with a code action, complete and hover", async () => {
  const client = await startServer({ initializationOptions: { debounce: 100 } });
  try {
    const uri = client.open(sample);
    const doc = () => client.documents.get(uri);
    const opened = await client.diagnostics(uri);
    assert.deepEqual(opened.map((d) => d.code), ["UnknownMember", "NearMissMatchType"]);
    // The range covers the word the warning is about.
    assert.equal(doc().getText(opened[1].range), '"gt"');
    assert.equal(doc().getText(opened[0].range), '"Constrains"');

    // Typing: each keystroke a change; the diagnostics follow the last.
    const pos = (index) => doc().positionAt(index);
    let version;
    const typing = at(doc().getText(), '"Bo"', 3);
    for (const [k, ch] of [..."xy"].entries()) {
      version = client.change(uri, { start: pos(typing + k), end: pos(typing + k) }, ch);
    }
    const typed = await client.diagnostics(uri, version);
    // Debounced: nothing for the keystroke before the last.
    assert.deepEqual(client.versions(uri), [1, 3]);
    assert.deepEqual(typed.map((d) => d.code), ["UnknownMember", "NearMissMatchType"]);
    assert.ok(doc().getText().includes('"Boxy"'));

    // A code action at the "gt" warning applies its hint.
    const warning = typed[1];
    const actions = await client.request("textDocument/codeAction", { textDocument: { uri }, range: warning.range, context: { diagnostics: [warning] } });
    assert.equal(actions.length, 1);
    assert.equal(actions[0].title, 'Change to "GT"');
    client.apply(actions[0].edit);
    assert.ok(doc().getText().includes('"MatchType": "GT"'));
    const fixed = await client.diagnostics(uri);
    assert.deepEqual(fixed.map((d) => d.code), ["UnknownMember"]);
    // And the member's name.
    const [rename] = await client.request("textDocument/codeAction", { textDocument: { uri }, range: fixed[0].range, context: { diagnostics: fixed } });
    assert.equal(rename.title, 'Change to "Constraints"');

    // Hover over a condition: its text and bound forms, numbered as in its entity's query.
    const hover = await client.request("textDocument/hover", { textDocument: { uri }, position: pos(at(doc().getText(), '"age"', 2)) });
    assert.match(hover.contents.value, /```aql\nx\.age > 30\n```/);
    assert.match(hover.contents.value, /```aql\nx\.@a1 > @v1\n```/);
    assert.match(hover.contents.value, /\{"a1":"age","v1":30\}/);
    assert.match(hover.contents.value, /numbered as in its entity's query/);
    const first = await client.request("textDocument/hover", { textDocument: { uri }, position: pos(at(doc().getText(), '"Boxy"', 1)) });
    assert.match(first.contents.value, /x\.name LIKE "Boxy%"/);

    // The whole query: a code lens and its command.
    const [lens] = await client.request("textDocument/codeLens", { textDocument: { uri } });
    assert.equal(lens.command.command, "aqlgen.showQuery");
    const shown = await client.request("workspace/executeCommand", lens.command);
    assert.match(shown.text, /^ \nLET n0 = \(\n\tFOR x IN Person \n\tFILTER \tx\.name LIKE "Boxy%" AND/);
    assert.equal(shown.bound[0].bindVars["@collection"], "Person");
    assert.equal(client.messages.at(-1).message, shown.text);
    // Completion at a key of a condition: the fields it lacks, with a colon and a placeholder.
    const text = doc().getText();
    const keyAt = pos(at(text, '{"Attribute": "age"', 1));
    const fields = await client.request("textDocument/completion", { textDocument: { uri }, position: keyAt });
    assert.deepEqual(fields.map((f) => f.label), []);
    // A condition with only an Attribute: the three others, in the schema's order.
    const start = at(doc().getText(), "]}\n  ]");
    client.change(uri, { start: pos(start), end: pos(start) }, ',\n      {"Attribute": "a", }');
    const gap = at(doc().getText(), '{"Attribute": "a", }', 19);
    const offered = await client.request("textDocument/completion", { textDocument: { uri }, position: pos(gap) });
    assert.deepEqual(offered.map((f) => f.label), ["Value", "DataType", "MatchType"]);
    // The schema's first example as the placeholder, between the quotes.
    assert.equal(offered[1].textEdit.newText, '"DataType": "${1:text}"');
    assert.equal(offered[1].insertTextFormat, 2);

    // The MatchType words under number: the four operators first, none that fall to ==.
    const word = at(doc().getText(), '"MatchType": "GT"', 14);
    const words = await client.request("textDocument/completion", { textDocument: { uri }, position: pos(word) });
    const labels = words.map((w) => w.label);
    assert.deepEqual(labels.slice(0, 4), ["GT", "LT", "GET", "LET"]);
    for (const absent of ["contains", "startswith", "endswith", "NEQ"]) assert.ok(!labels.includes(absent), absent);
    assert.equal(words[2].detail, "x.age >= 30");
    assert.equal(doc().getText(words[0].textEdit.range), '"GT"');
    // ... and under text, the LIKE words and no comparison.
    const textWord = at(doc().getText(), '"MatchType": "startswith"', 14);
    const textWords = (await client.request("textDocument/completion", { textDocument: { uri }, position: pos(textWord) })).map((w) => w.label);
    assert.deepEqual(textWords.slice(0, 3), ["contains", "startswith", "endswith"]);
    assert.ok(!textWords.includes("GT") && !textWords.includes("NEQ"));
    // DataType words from the schema, null never among them.
    const dataWord = at(doc().getText(), '"DataType": "text"', 13);
    const dataWords = (await client.request("textDocument/completion", { textDocument: { uri }, position: pos(dataWord) })).map((w) => w.label);
    assert.deepEqual(dataWords.slice(0, 2), ["text", "number"]);
    assert.ok(!dataWords.includes("null"));

  } finally {
    await client.stop();
  }
});

test("a hint that names a field sets that field; hover says what is not written", async () => {
  const client = await startServer({ initializationOptions: { debounce: 0 } });
  try {
    const text = `{"Return": {"Entities": [0]}, "Entities": [
  {"Type": "A", "constraints": [{"attribute": "b", "value": "x", "DATATYPE": "txet"}]},
  {"Type": "B", "Constraints": [{"Attribute": "c", "Value": "y", "DataType": "text"}]}],
 "Relations": [{"Type": "e", "EntityFrom": 0, "EntityTo": 1, "Constraints": [{"Attribute": "since", "Value": "2000", "DataType": "number", "MatchType": "GET"}]}]}`;
    const uri = client.open(text);
    const diagnostics = await client.diagnostics(uri);
    const error = diagnostics.find((d) => d.code === "InvalidValue");
    const actions = await client.request("textDocument/codeAction", { textDocument: { uri }, range: error.range, context: { diagnostics: [error] } });
    const set = actions.find((a) => a.title === 'Set DataType to "text"');
    assert.ok(set, JSON.stringify(actions));
    client.apply(set.edit);
    const doc = client.documents.get(uri);
    assert.ok(doc.getText().includes('"DATATYPE": "text"'));
    assert.ok(!(await client.diagnostics(uri)).some((d) => d.severity === 1));
    const hover = (needle) => client.request("textDocument/hover", { textDocument: { uri }, position: doc.positionAt(at(doc.getText(), needle, 1)) });
    // Keys in any letter case are the library's to read.
    assert.match((await hover('"b"')).contents.value, /^\*\*Condition 0 of entity 0\*\*\n\n```aql\nx\.b == "x"\n```/);
    assert.match((await hover('"c"')).contents.value, /not returned[\s\S]*x\.c == "y"/);
    assert.match((await hover('"since"')).contents.value, /setting `relations` is off[\s\S]*p\.edges\[\*\]\.since ALL >= 2000/);
  } finally {
    await client.stop();
  }
});

test("a refused value's plain fix is a code action that replaces the value", async () => {
  const client = await startServer({ initializationOptions: { debounce: 0 } });
  try {
    const text = `{"Return": {"Entities": [0]}, "Entities": [{"Type": "A", "Constraints": [{"Attribute": "price", "Value": "1,5", "DataType": "number", "MatchType": "GT"}]}]}`;
    const uri = client.open(text);
    const error = (await client.diagnostics(uri)).find((d) => d.code === "InvalidValue");
    assert.ok(error);
    const actions = await client.request("textDocument/codeAction", { textDocument: { uri }, range: error.range, context: { diagnostics: [error] } });
    const change = actions.find((a) => a.title === 'Change to "1.5"');
    assert.ok(change, JSON.stringify(actions));
    client.apply(change.edit);
    assert.ok(client.documents.get(uri).getText().includes('"Value": "1.5"'));
    assert.deepEqual(await client.diagnostics(uri), []);
  } finally {
    await client.stop();
  }
});

test("settings from workspace/configuration, and a byte-order mark", async () => {
  const relation = `\uFEFF{"Return": {"Entities": [0]}, "Entities": [{"Type": "A"}],
 "Relations": [{"Type": "e", "EntityFrom": 0, "EntityTo": 0, "Constraints": [{"Attribute": "é😀", "Value": "1", "DataType": "number", "MatchType": "gt"}]}]}`;
  for (const [configuration, codes] of [
    [{ relations: false, strict: true }, [["RelationsNotWritten", 3], ["NearMissMatchType", 1]]],
    [{ relations: true }, [["NearMissMatchType", 2]]],
  ]) {
    const client = await startServer({ configuration });
    try {
      const uri = client.open(relation);
      // The settings arrive after the first diagnostics: wait for the document to be published again.
      let diagnostics;
      for (let tries = 0; tries < 100; tries++) {
        diagnostics = await client.diagnostics(uri);
        if (JSON.stringify(diagnostics.map((d) => [d.code, d.severity])) === JSON.stringify(codes)) break;
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
      assert.deepEqual(diagnostics.map((d) => [d.code, d.severity]), codes);
      const doc = client.documents.get(uri);
      assert.equal(doc.getText(diagnostics.find((d) => d.code === "NearMissMatchType").range), '"gt"');
    } finally {
      await client.stop();
    }
  }
});

test("a document of a few MB stays responsive (figures printed)", async (t) => {
  const conditions = (i) => `{"Attribute": "a${i}", "Value": "${i}", "DataType": "number", "MatchType": "gt"}, {"Attribute": "n", "Value": "Ä${i}", "DataType": "text", "MatchType": "contains"}`;
  const entities = Array.from({ length: 12000 }, (_, i) => `    {"Type": "C${i}", "Constraints": [${conditions(i)}, ${conditions(i + 1)}]}`);
  const text = `{"Return": {"Entities": [${Array.from({ length: 12000 }, (_, i) => i).join(", ")}]},\n  "Entities": [\n${entities.join(",\n")}\n]}\n`;
  const client = await startServer();
  try {
    let started = performance.now();
    const uri = client.open(text);
    const opened = await client.diagnostics(uri);
    const open = performance.now() - started;
    assert.equal(opened.length, 24000);
    const doc = client.documents.get(uri);
    const i = at(doc.getText(), '"MatchType": "gt"', 14);
    started = performance.now();
    const version = client.change(uri, { start: doc.positionAt(i), end: doc.positionAt(i + 2) }, "GT");
    const edited = await client.diagnostics(uri, version);
    const edit = performance.now() - started;
    assert.equal(edited.length, 23999);
    // Completion right after a keystroke (the document's tree made anew), then again.
    const j = at(doc.getText(), '"MatchType": "gt"', 14);
    client.change(uri, { start: doc.positionAt(j), end: doc.positionAt(j + 2) }, "g");
    started = performance.now();
    const words = await client.request("textDocument/completion", { textDocument: { uri }, position: doc.positionAt(j + 1) });
    const completion = performance.now() - started;
    assert.ok(words.some((w) => w.label === "GT"));
    started = performance.now();
    await client.request("textDocument/completion", { textDocument: { uri }, position: doc.positionAt(j + 1) });
    const again = performance.now() - started;
    const last = doc.getText().lastIndexOf('"Attribute"') + 2;
    started = performance.now();
    const hover = await client.request("textDocument/hover", { textDocument: { uri }, position: doc.positionAt(last) });
    const hovered = performance.now() - started;
    assert.match(hover.contents.value, /x\.n LIKE "%Ä12000%"/);
    const figures = `${(Buffer.byteLength(text) / 1e6).toFixed(1)} MB, ${opened.length} warnings: open to diagnostics ${open.toFixed(0)} ms, ` +
      `a keystroke to diagnostics ${edit.toFixed(0)} ms (the 200 ms debounce included), completion after a keystroke ${completion.toFixed(0)} ms, ` +
      `then ${again.toFixed(0)} ms, hover ${hovered.toFixed(0)} ms`;
    t.diagnostic(figures);
    console.log(`# aqlgen-lsp: ${figures}`);
  } finally {
    await client.stop();
  }
});

// Where the cursor is (|) and what completion offers there.
test("completion offers what the place takes", async () => {
  const cases = [
    // $schema is the editor's to offer: the converter warns of it.
    ["{|}", ["Return", "Entities", "Relations"], '"Return": {$1}'],
    ['{"$schema": "s.json", |}', ["Return", "Entities", "Relations"]],
    ['{"entities": [], |}', ["Return", "Relations"]],
    ['{"Entities": [{|}]}', ["Type", "Constraints"], '"Type": "${1:Person}"'],
    ['{"Entities": [{"type": "A", |}]}', ["Constraints"]],
    ['{"Entities": [{"Ty|"}]}', ["Type", "Constraints"], '"Type": "${1:Person}"'],
    ['{"Entities": [{"Ty|": "A"}]}', ["Type", "Constraints"], '"Type"'],
    ['{"Relations": [{"Depth": {|}}]}', ["Min", "Max"], '"Min": ${1:0}'],
    ['{"Entities": [{"Constraints": [{"DataType": |}]}]}', ["text", "number", "bool", "boolean"], '"text"'],
    ['{"Entities": [{"Constraints": [{"DataType": "nu|"}]}]}', ["text", "number", "bool", "boolean"]],
    // No DataType: the words of any other data type, NEQ among them.
    ['{"Entities": [{"Constraints": [{"MatchType": "|"}]}]}', ["NEQ", "EQ", "eq", "equals", "==", "=", '""']],
    ['{"Entities": [{"Constraints": [{"DataType": "bool", "MatchType": |}]}]}', ["NEQ", "EQ", "eq", "equals", "==", "=", '""']],
    // The words of the condition's case, in its order: the operators, then
    // the words for ==; the DataType's key in any case, the later of two.
    ['{"Entities": [{"Constraints": [{"DataType": "number", "MatchType": |}]}]}', ["GT", "LT", "GET", "LET", "EQ", "eq", "equals", "==", "=", '""']],
    ['{"Entities": [{"Constraints": [{"DataType": "text", "datatype": "number", "MatchType": "G|"}]}]}', ["GT", "LT", "GET", "LET", "EQ", "eq", "equals", "==", "=", '""']],
    ['{"Entities": [{"Constraints": [{"dataType": "text", "MatchType": |}]}]}', ["contains", "startswith", "endswith", "EQ", "eq", "equals", "==", "=", '""']],
    ['{"Entities": [{"Constraints": [{"Attribute": |}]}]}', []],
    ['{"Entities": [|]}', []],
    ['{"Return": {"Entities": [0], |', ["Relations"]],
  ];
  const client = await startServer();
  try {
    for (const [marked, labels, newText] of cases) {
      const index = marked.indexOf("|");
      const text = marked.replace("|", "");
      const uri = client.open(text);
      const doc = client.documents.get(uri);
      const items = await client.request("textDocument/completion", { textDocument: { uri }, position: doc.positionAt(index) });
      assert.deepEqual(items.map((i) => i.label), labels, marked);
      if (newText) assert.equal(items[0].textEdit.newText, newText, marked);
      for (const item of items) assert.ok(doc.offsetAt(item.textEdit.range.start) <= index && doc.offsetAt(item.textEdit.range.end) >= index, marked);
      client.close(uri);
    }
  } finally {
    await client.stop();
  }
});

test("an edit's range in UTF-8 bytes or in code points is read as such", async () => {
  const text = '{"Return": {"Entities": [0]}, "Entities": [{"Type": "é😀", "Constrains": [], "x": 1}]}';
  for (const encoding of ["utf-8", "utf-32"]) {
    const client = await startServer({ positionEncodings: [encoding], initializationOptions: { debounce: 0 } });
    try {
      assert.equal(client.encoding, encoding);
      const uri = client.open(text);
      const [unknown] = await client.diagnostics(uri);
      const index = text.indexOf('"Constrains"');
      const unit = (s) => (encoding === "utf-8" ? Buffer.byteLength(s) : [...s].length);
      assert.deepEqual(unknown.range, { start: { line: 0, character: unit(text.slice(0, index)) }, end: { line: 0, character: unit(text.slice(0, index + 12)) } });
      // The fix, as the client's range: then a member "x" at its new place.
      client.connection.sendNotification("textDocument/didChange", { textDocument: { uri, version: 2 }, contentChanges: [{ range: unknown.range, text: '"Constraints"' }] });
      const after = await client.diagnostics(uri, 2);
      assert.deepEqual(after.map((d) => [d.code, d.range.start.character]), [["UnknownMember", unit(text.slice(0, text.indexOf('"x"'))) + 1]]);
    } finally {
      await client.stop();
    }
  }
});

// The schema is read by its keywords, not by its present shape: words in
// if/then branches, keys taken by patterns with a lookahead, a default as
// the placeholder.
test("the schema's reader follows $ref, patterns, allOf and if/then", async () => {
  const { Schema } = await import("../lsp/schema.mjs");
  const schema = new Schema({
    type: "object",
    properties: { Rows: { type: "array", items: { $ref: "#/$defs/row" } } },
    patternProperties: { "^(?!Rows$)[Rr][Oo][Ww][Ss]$": { $ref: "#/properties/Rows" } },
    $defs: {
      row: {
        type: ["object", "null"],
        properties: { Kind: { type: "string", default: "a" }, Word: { type: ["string", "null"] } },
        allOf: [
          { if: { properties: { Kind: { const: "a" } } }, then: { properties: { Word: { enum: ["x", "y", null] } } } },
          { if: { properties: { Kind: { const: "b" } } }, then: { properties: { Word: { anyOf: [{ const: "z", description: "zed" }, { const: "y" }] } } } },
        ],
      },
    },
  });
  const row = schema.at(["ROWS", 0]);
  assert.deepEqual(schema.fields(row).map((f) => f.name), ["Kind", "Word"]);
  assert.equal(schema.fieldOf(row, "Word").name, "Word");
  assert.equal(schema.fieldOf(row, "nothing"), null);
  assert.deepEqual(schema.fieldWords(row, "Word"), [{ word: "x", description: undefined }, { word: "y", description: undefined }, { word: "z", description: "zed" }]);
  // Given the row, the branch its if chooses, in that branch's order.
  assert.deepEqual(schema.fieldWords(row, "Word", { Kind: "b" }).map((w) => w.word), ["z", "y"]);
  assert.deepEqual(schema.fieldWords(row, "Word", { Kind: "a" }).map((w) => w.word), ["x", "y"]);
  // What an if may ask, and values it takes or not.
  const holds = [
    [{ type: "object", required: ["K"] }, { K: 1 }, true],
    [{ type: "object", required: ["K"] }, { k: 1 }, false],
    [{ type: "object", required: ["K"] }, [], false],
    [{ properties: { K: { const: "a" } } }, {}, true],
    [{ properties: { K: { enum: ["a", "b"] } } }, { K: "c" }, false],
    [{ type: "integer" }, 2.5, false],
    [{ not: { anyOf: [{ const: 1 }, { const: "1" }] } }, 2, true],
    [{ not: { anyOf: [{ const: 1 }, { const: "1" }] } }, "1", false],
    [{ oneOf: [{ type: "number" }, { type: "integer" }] }, 3, false],
    [{ const: { a: [1, null] } }, { a: [1, null] }, true],
    [{ $ref: "#/$defs/row", minProperties: 5 }, { Kind: "a" }, true],
  ];
  for (const [node, value, expected] of holds) assert.equal(schema.holds(node, value), expected, JSON.stringify([node, value]));
  assert.equal(schema.example(schema.fieldOf(row, "Kind").schema), "a");
  assert.equal(schema.kind(row), "object");
});
