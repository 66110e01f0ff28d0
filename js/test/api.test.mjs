// SPDX-License-Identifier: Apache-2.0
// The package's own behaviour: the shapes it promises, errors and warnings as
// objects, the ways a document can be given, memory.
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import test from "node:test";
import { runInNewContext } from "node:vm";

import * as aqlgen from "../dist/node.mjs";

const require = createRequire(import.meta.url);
const { generateAQL, generateQueries, generateBoundQueries, documentWarnings, locate, AqlgenError } = aqlgen;

const condition = (Attribute, Value, DataType, MatchType) => ({ Attribute, Value, DataType, MatchType });
const documentOf = (entities, returned = entities.map((_, i) => i)) =>
  JSON.stringify({ Return: { Entities: returned }, Entities: entities });

test("import and require give the same functions and the same error class", () => {
  const required = require("../dist/node.cjs");
  assert.equal(required.AqlgenError, AqlgenError);
  assert.equal(required.generateAQL, generateAQL);
  assert.equal(aqlgen.version, require("../package.json").version);
});

test("bound queries: what arangojs's db.query() takes, the variables as JavaScript values in writing order", () => {
  const document = documentOf([
    {
      Type: "Person",
      Constraints: [
        condition("name", "Bo", "text", "startswith"),
        condition("address.city", 'Os"lo\\', "text", "contains"),
        condition("age", "30", "number", "GT"),
        condition("height", "-1.5e2", "number", "LET"),
        condition("active", "true", "bool", "NEQ"),
        condition("retired", "false", "bool", "EQ"),
        condition("pet", "null", "json", "EQ"),
      ],
    },
    { Type: "City" },
  ]);
  const bound = generateBoundQueries(document);
  assert.equal(bound.length, 2);
  assert.deepEqual(Object.keys(bound[0]), ["query", "bindVars"]);
  assert.deepEqual(
    Object.entries(bound[0].bindVars),
    [
      ["@collection", "Person"],
      ["a0", "name"], ["v0", "Bo%"],
      ["a1", "address"], ["a2", "city"], ["v1", '%Os"lo\\%'],
      ["a3", "age"], ["v2", 30],
      ["a4", "height"], ["v3", -150],
      ["a5", "active"], ["v4", true],
      ["a6", "retired"], ["v5", false],
      ["a7", "pet"], ["v6", null],
    ],
  );
  assert.match(bound[0].query, /^LET n0 = \(\n\tFOR x IN @@collection \n\tFILTER \tx\.@a0 LIKE @v0 AND\n\t\tx\.@a1\.@a2 LIKE @v1 AND/);
  assert.deepEqual(bound[1].bindVars, { "@collection": "City" });
  // Each query of generateQueries is the bound one with the values written in.
  const queries = generateQueries(document);
  assert.equal(generateAQL(document), queries.map((q) => ` \n${q}`).join(""));
  assert.match(queries[0], /x\.address\.city LIKE "%Os\\"lo\\\\%" AND\n\t\tx\.age > 30 AND\n\t\tx\.height <= -1\.5e2 AND/);
});

test("errors: AqlgenError with the library's message, code, offset, line, column and a mismatch's path", () => {
  const cases = [
    { document: "", code: "UnexpectedEnd", message: /^unexpected end/, offset: 0, line: 1, column: 1 },
    { document: '{\n  "Entities": [}', code: "InvalidCharacter", offset: 17, line: 2, column: 16, message: /^invalid character '}'/ },
    { document: `{"x":${"[".repeat(10000)}`, code: "DepthExceeded", offset: 10004, line: 1, column: 10005, message: /depth/ },
    { document: '{"Entities": [{"Type": "A"},\n {"Type": 5}]}', code: "TypeMismatch", offset: 39, line: 2, column: 11,
      path: "Entities[1].Type", message: /^type mismatch at Entities\.Type/ },
    // A byte-order mark is no JSON; aqlgen-convert passes over a file's, the library does not.
    { document: "\uFEFF{}", code: "InvalidCharacter", offset: 0, line: 1, column: 1, message: /^invalid character '\\ufeff'/ },
    { document: "[]", code: "TypeMismatch", offset: 0, line: 1, column: 1, message: /^type mismatch at the top level/ },
    { document: documentOf([{ Type: "P", Constraints: [condition("age", "thirty", "number", "GT")] }]), code: "InvalidValue",
      at: '"thirty"', message: /^invalid value "thirty"/ },
    { document: documentOf([{ Type: "P" }], [0, 5]), code: "IndexOutOfRange", at: "5]", message: /^entity index 5/ },
  ];
  for (const expected of cases) {
    if (expected.at) expected.offset = expected.document.indexOf(expected.at);
    for (const convert of [generateAQL, generateQueries, generateBoundQueries]) {
      const error = (() => {
        try {
          convert(expected.document);
        } catch (e) {
          return e;
        }
        assert.fail(`${convert.name} converted ${expected.document.slice(0, 60)}`);
      })();
      assert.ok(error instanceof AqlgenError && error instanceof Error, expected.code);
      assert.equal(error.name, "AqlgenError");
      assert.equal(error.code, expected.code);
      assert.match(error.message, expected.message);
      for (const key of ["offset", "line", "column"]) {
        if (key in expected) assert.equal(error[key], expected[key], `${expected.code}: ${key}`);
      }
      assert.equal(error.index, error.offset, `${expected.code}: an ASCII string's index is its offset`);
      assert.deepEqual(locate(expected.document, error.offset), { line: error.line, column: error.column });
      assert.equal(error.path, expected.path, `${expected.code}: path`);
      assert.equal("path" in error, "path" in expected, `${expected.code}: path present`);
      // The stack starts at the caller, not inside the package.
      assert.match(error.stack.split("\n")[1], /api\.test\.mjs/);
    }
  }
});

test("warnings: objects with code, severity, message, hint, offset, line and column, in document order", () => {
  const document = '{"Return": {"Entities": [0]},\n "Entities": [{"Type": "Person", "Constraint": [],\n  "Constraints": [{"Attribute": "größe", "Value": "1", "DataType": "number", "MatchType": "gt"}]}]}';
  const warnings = documentWarnings(document);
  assert.deepEqual(warnings.map((w) => w.code), ["UnknownMember", "NearMissMatchType"]);
  for (const warning of warnings) {
    assert.deepEqual(Object.keys(warning), ["code", "severity", "message", "hint", "offset", "index", "line", "column"]);
  }
  assert.deepEqual(warnings[0], {
    code: "UnknownMember",
    severity: "warning",
    message: 'member "Constraint" matches no field of entityStruct',
    hint: 'did you mean "Constraints"?',
    offset: Buffer.from(document).indexOf('"Constraint"'),
    index: document.indexOf('"Constraint"'),
    line: 2,
    column: 34,
  });
  // The offset counts bytes, the column characters: "größe" is five of
  // them and seven bytes.
  const third = document.split("\n")[2];
  assert.equal(warnings[1].line, 3);
  assert.equal(warnings[1].column, third.indexOf('"gt"') + 1);
  assert.equal(warnings[1].offset, Buffer.from(document).indexOf('"gt"'));
  assert.deepEqual(documentWarnings('{"Return": {"Entities": [0]}, "Entities": [{"Type": "A"}]}'), []);
  // A relation's conditions: a note, once, and no hint where there is none.
  const [note, ...rest] = documentWarnings('{"Relations": [{"Constraints": [{"Attribute": "a", "Value": "1"}]}], "Return": {}}');
  assert.deepEqual(note, { code: "RelationsNotWritten", severity: "note",
    message: "relations take no part in the query text: they are checked, never written",
    offset: 15, index: 15, line: 1, column: 16 });
  // What the relations' queries would refuse of it: no Type, and ends that read as 0 with no entity.
  assert.deepEqual(rest.map((w) => w.code), ["EmptyType", "EntityIndexOutOfRange", "EntityIndexOutOfRange", "EmptyReturnList"]);
  // Before a type mismatch, the warnings of what comes before it: those the program shows beside the error.
  const mismatch = '{"Typo": 1, "Entities": [{"Type": 5}], "Later": 2}';
  assert.deepEqual(documentWarnings(mismatch).map((w) => w.code), ["UnknownMember"]);
});

test("places as a string's own index: UTF-16 code units for a string, bytes for a Uint8Array", () => {
  const encoder = new TextEncoder();
  const thrown = (document) => {
    try {
      generateAQL(document);
    } catch (error) {
      return error;
    }
    assert.fail("converted");
  };
  const cases = [
    ['{"Entities":[{"Type":"é😀é","Constraints":5}]}', "5", 46, 42],
    // A lone surrogate goes in as U+FFFD: three bytes, one unit as the surrogate is.
    ['{"Entities":[{"Type":"\uD800x","Constraints":5}]}', "5", 42, 40],
    ['{"Type": "😀😀"} é', "é", 21, 17],
  ];
  for (const [document, at, offset, index] of cases) {
    const error = thrown(document);
    assert.deepEqual([error.offset, error.index], [offset, index], document);
    assert.equal(document.indexOf(at), index);
    assert.equal(error.column, [...document.slice(0, index)].length + 1, "the column counts characters as today");
    const fromBytes = thrown(encoder.encode(document));
    assert.deepEqual([fromBytes.offset, fromBytes.index, fromBytes.line, fromBytes.column], [offset, offset, error.line, error.column]);
  }
  const document = '{"Entities": [{"Type": "😀", "Typo": 1}],\n "Return": {"Entities": [0], "x": 2}}';
  const warnings = documentWarnings(document);
  assert.deepEqual(warnings.map((w) => w.index), [document.indexOf('"Typo"'), document.indexOf('"x"')]);
  assert.deepEqual(documentWarnings(encoder.encode(document)).map((w) => [w.offset, w.index]),
    warnings.map((w) => [w.offset, w.offset]));
  assert.ok(warnings.every((w) => w.offset === w.index + 2), "the emoji: four bytes, two units");
});

test("warnings of the bound form: numbers that a JavaScript number cannot hold, only when asked for", () => {
  const document = documentOf([{ Type: "P", Constraints: [condition("id", "12345678901234567890", "number", "GT"),
    condition("n", "30", "number", "GT")] }]);
  assert.deepEqual(documentWarnings(document), []);
  assert.deepEqual(documentWarnings(document, { boundValues: false }), []);
  const [warning, ...others] = documentWarnings(document, { boundValues: true });
  assert.deepEqual(others, []);
  assert.equal(warning.code, "InexactNumber");
  assert.equal(warning.offset, document.indexOf('"12345678901234567890"'));
  // The value that goes out is the one the warning shows.
  const { v0 } = generateBoundQueries(document)[0].bindVars;
  assert.equal(v0, 12345678901234567890);
  assert.ok(warning.message.includes(` ${v0},`), warning.message);
});

test("warnings by the thousand on one line and on many lines keep their places", () => {
  for (const space of [" ", "\n"]) {
    const members = Array.from({ length: 20000 }, (_, i) => `"x${i}é":${space}${i}`).join(`,${space}`);
    const document = `{"Return":{"Entities":[0]},"Entities":[{"Type":"A",${space}${members}}]}`;
    const started = performance.now();
    const warnings = documentWarnings(document);
    const elapsed = performance.now() - started;
    assert.equal(warnings.length, 20000);
    for (const i of [0, 1, 9999, 19999]) {
      assert.deepEqual({ line: warnings[i].line, column: warnings[i].column }, locate(document, warnings[i].offset));
    }
    // One pass over the document, not one for each warning (which takes tens of seconds here).
    assert.ok(elapsed < 3000, `${elapsed} ms`);
  }
});

test("a document as a string, a Uint8Array, a Buffer, a view into a larger buffer or another realm's array gives the same answers", () => {
  const text = documentOf([{ Type: "Stadt", Constraints: [condition("größe", "😀 ✓", "text", "contains")] }]);
  const bytes = new TextEncoder().encode(text);
  const inside = new Uint8Array(bytes.length + 20).fill(0x7b);
  inside.set(bytes, 10);
  const expected = generateBoundQueries(text);
  const otherRealm = runInNewContext("new Uint8Array(bytes)", { bytes: [...bytes] });
  assert.ok(!(otherRealm instanceof Uint8Array));
  for (const input of [bytes, Buffer.from(text), inside.subarray(10, 10 + bytes.length), otherRealm]) {
    assert.deepEqual(generateBoundQueries(input), expected);
    assert.equal(generateAQL(input), generateAQL(text));
  }
  assert.match(generateAQL(text), /x\.`größe` LIKE "%😀 ✓%"/);
  for (const wrong of [undefined, null, 42, {}, bytes.buffer, [123, 125], new Uint16Array(4), new DataView(bytes.buffer)]) {
    assert.throws(() => generateAQL(wrong), TypeError);
  }
});

test("lone surrogates and ill-formed UTF-8 become U+FFFD, as the library decodes them", () => {
  const cases = [
    // A JavaScript string with a lone surrogate is encoded with U+FFFD in its place.
    ["P\uD800x", "P\uFFFDx"],
    ["P\uDFFF", "P\uFFFD"],
    // The \u escape of a lone surrogate in the document's text.
    ["P\\uD800x", "P\uFFFDx"],
    // A surrogate pair escape is one character.
    ["P\\uD83D\\uDE00", "P😀"],
  ];
  for (const [type, written] of cases) {
    const document = `{"Return":{"Entities":[0]},"Entities":[{"Type":"${type}"}]}`;
    assert.match(generateAQL(document), new RegExp(`FOR x IN \`${written}\` `), type);
    assert.equal(generateBoundQueries(document)[0].bindVars["@collection"], written, type);
  }
  // Each maximal ill-formed subpart of the bytes: ED A0 80 is three of them.
  const before = new TextEncoder().encode('{"Return":{"Entities":[0]},"Entities":[{"Type":"P');
  const after = new TextEncoder().encode('x"}]}');
  for (const [bad, written] of [[[0xff], "\uFFFD"], [[0xed, 0xa0, 0x80], "\uFFFD\uFFFD\uFFFD"], [[0xe2, 0x82], "\uFFFD"],
    [[0xc0, 0x80], "\uFFFD\uFFFD"]]) {
    const document = new Uint8Array([...before, ...bad, ...after]);
    assert.equal(generateBoundQueries(document)[0].bindVars["@collection"], `P${written}x`);
  }
});

test("locate(): lines and columns counted from 1, characters not bytes nor UTF-16 units", () => {
  const document = "ab\ncé😀d\n";
  const bytes = new TextEncoder().encode(document);
  const places = [[0, 1, 1], [2, 1, 3], [3, 2, 1], [4, 2, 2], [6, 2, 3], [10, 2, 4], [11, 2, 5], [12, 3, 1], [999, 3, 1]];
  for (const [offset, line, column] of places) {
    assert.deepEqual(locate(document, offset), { line, column }, `offset ${offset}`);
    assert.deepEqual(locate(bytes, offset), { line, column }, `offset ${offset}`);
  }
  assert.throws(() => locate(document, -1), RangeError);
  assert.throws(() => locate(document, 1.5), RangeError);
});

test("memory grows with the document, and the answers stay right after it", () => {
  // About 11 MB of text: past the buffer the package keeps between calls,
  // as a string and as bytes.
  const constraints = Array.from({ length: 160000 }, (_, i) => condition(`a${i}`, String(i), "number", "GT"));
  const text = documentOf([{ Type: "Big", Constraints: constraints }]);
  assert.ok(text.length > 10e6);
  for (const input of [text, new TextEncoder().encode(text)]) {
    const query = generateAQL(input);
    assert.ok(query.startsWith(" \nLET n0 = (\n\tFOR x IN Big \n\tFILTER \tx.a0 > 0 AND\n"));
    assert.ok(query.endsWith("\t\tx.a159999 > 159999\n\tRETURN x\n)\nFOR n in n0\nRETURN n"));
    const [bound] = generateBoundQueries(input);
    assert.equal(Object.keys(bound.bindVars).length, 1 + 2 * 160000);
    assert.equal(bound.bindVars.v159999, 159999);
  }
  assert.equal(generateQueries(documentOf([{ Type: "Small" }]))[0], "LET n0 = (\n\tFOR x IN Small \n\tRETURN x\n)\nFOR n in n0\nRETURN n");
});

// Copies of one entity's block of a thousand conditions, enough of them for
// a query text of about size bytes.
function documentOfSize(size) {
  const constraints = Array.from({ length: 1000 }, () => condition("attribute_name", "some value of a condition", "text", "contains"));
  const block = generateAQL(documentOf([{ Type: "Person", Constraints: constraints }])).length;
  return documentOf([{ Type: "Person", Constraints: constraints }], new Array(Math.ceil(size / block)).fill(0));
}

function stillWorks() {
  assert.equal(generateAQL(documentOf([{ Type: "City" }])), " \nLET n0 = (\n\tFOR x IN City \n\tRETURN x\n)\nFOR n in n0\nRETURN n");
  // Nesting at the limit needs the module's stack, which a failure leaves deep down.
  const nested = `{"x":${"[".repeat(9999)}${"]".repeat(9999)},"Return":{"Entities":[0]},"Entities":[{"Type":"A"}]}`;
  assert.match(generateAQL(nested), /FOR x IN A /);
}

test("running out of memory throws a RangeError, and the next call works", () => {
  // More text than the module's memory (2 GB) can hold.
  const document = documentOfSize(3e9);
  for (let round = 0; round < 2; round++) {
    assert.throws(() => generateAQL(document), { name: "RangeError", message: "aqlgen: out of memory" });
    stillWorks();
  }
});

test("a text longer than a JavaScript string can be throws a RangeError, and the next call works", () => {
  // The module holds it; a string of V8's cannot (2**29 - 24 UTF-16 units).
  const document = documentOfSize(1.2e9);
  assert.throws(() => generateAQL(document), { name: "RangeError", message: /longer than a JavaScript string/ });
  stillWorks();
});

// The one read: convert gives, in each form, what the separate calls give
// (their output, or the error they throw, not thrown), and documentWarnings'
// warnings for the same options; for strings and Uint8Arrays alike.
test("convert gives the output and the warnings the separate calls give", async () => {
  const { corpusDocuments, suiteDocuments } = await import("./documents.mjs");
  const outcome = (run) => {
    try {
      return { output: run(), error: null };
    } catch (error) {
      if (!(error instanceof AqlgenError)) throw error;
      return { output: null, error: { ...error, message: error.message } };
    }
  };
  const forms = { text: generateAQL, queries: generateQueries, boundQueries: generateBoundQueries };
  const documents = [...corpusDocuments(), ...suiteDocuments()];
  assert.ok(documents.length > 100);
  for (const { name, bytes, text } of documents) {
    for (const document of [text, bytes].filter((given) => given !== undefined)) {
      for (const relations of [false, true]) {
        for (const [form, separate] of Object.entries(forms)) {
          const done = aqlgen.convert(document, { form, relations });
          const expected = outcome(() => separate(document, { relations }));
          assert.deepEqual(done.output, expected.output, `${name} ${form}`);
          assert.deepEqual(
            done.error === null ? null : { ...done.error, message: done.error.message },
            expected.error,
            `${name} ${form}`,
          );
          const warnings = documentWarnings(document, { boundValues: form === "boundQueries", relations });
          assert.deepEqual(done.warnings, warnings, `${name} ${form}`);
        }
      }
    }
  }
  assert.throws(() => aqlgen.convert("{}", { form: "xml" }), TypeError);
  assert.equal(aqlgen.convert("{}").output, "");
});

// A string holds characters, not bytes: a syntax error at a character from
// U+0080 up names it as the string holds it; a Uint8Array keeps the byte.
test("a syntax error in a string names its character, not the UTF-8 lead byte", () => {
  const cases = [
    ["é", "'é'"],
    ['{"a":1}😀', "'😀'"],
    ["\u2028", "'\\u2028'"],
    ["\u00a0", "'\\u00a0'"],
    ["\ud800", "'\\ud800'"],
    ['{"Entities":[x]}', "'x'"],
  ];
  for (const [document, shown] of cases) {
    assert.throws(() => generateAQL(document), (error) => {
      assert.ok(error instanceof AqlgenError);
      assert.equal(error.code, "InvalidCharacter");
      assert.ok(error.message.startsWith(`invalid character ${shown} `), `${error.message} for ${JSON.stringify(document)}`);
      return true;
    });
  }
  assert.throws(() => generateAQL(new TextEncoder().encode("é")), { message: /^invalid character '\\xc3' / });
  assert.equal(aqlgen.convert("é").error.message.slice(0, 21), "invalid character 'é'");
});
