// SPDX-License-Identifier: Apache-2.0
// aqlgen-lsp in Neovim's built-in LSP client (headless; Debian's neovim):
// the diagnostics it shows are aqlgen-convert's, at the same places (Neovim
// counts columns in bytes, so they are compared with the program's byte
// offsets), a code action fixes one, a typed mistake shows up, a MatchType
// word is completed and a hover shows the condition's AQL. The script is
// lsp-neovim.lua; skipped, saying why, where nvim is missing.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import test from "node:test";
import { fileURLToPath } from "node:url";

import { convertProgram } from "./documents.mjs";
import { serverPath } from "./lsp-client.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const nvim = process.env.AQLGEN_NVIM || "nvim";
const found = spawnSync(nvim, ["--version"], { encoding: "utf8" });
const skip = found.error ? `${nvim} not found (Debian: apt-get install neovim); CI installs it` :
  !existsSync(convertProgram) ? `no aqlgen-convert at ${convertProgram}` : false;

const document = `{
  "Return": {"Entities": [0]},
  "Entities": [
    {"Type": "Städte 😀", "Constraints": [
      {"Attribute": "name", "Value": "Bö", "DataType": "text", "MatchType": "startswith"},
      {"Attribute": "größe", "Value": "30", "DataType": "number", "MatchType": "gt"}, {"Attribute": "x", "Value": "1", "DataType": "Number"}
    ]}
  ]
}
`;

// aqlgen-convert's diagnostics of a text, each with its line (from 0) and
// its column in bytes from the line's start, as Neovim counts.
function converted(text) {
  const run = spawnSync(convertProgram, ["--diagnostics=json", "-"], { input: text, encoding: "utf8" });
  const bytes = Buffer.from(text);
  return run.stderr.split("\n").filter(Boolean).map((line) => JSON.parse(line)).map((d) => {
    const lineStart = bytes.lastIndexOf(0x0a, d.offset - 1) + 1;
    return { lnum: d.line - 1, col: d.offset - lineStart, code: d.code, message: d.hint ? `${d.message}; ${d.hint}` : d.message, severity: { error: 1, warning: 2, note: 3 }[d.severity] };
  });
}

const shown = (list) => list.map(({ lnum, col, code, message, severity }) => ({ lnum, col, code, message, severity }));

test("Neovim's LSP client: open, diagnostics, a code action, typing, completion, hover", { skip }, () => {
  const folder = mkdtempSync(join(tmpdir(), "aqlgen-nvim-"));
  try {
    const file = join(folder, "query.json");
    const out = join(folder, "result.json");
    writeFileSync(file, document);
    const expected = converted(document);
    assert.deepEqual(expected.map((d) => d.code), ["NearMissMatchType", "NearMissDataType"]);
    const run = spawnSync(nvim, ["--headless", "--clean", "-n", "-c", `luafile ${join(here, "lsp-neovim.lua")}`], {
      cwd: folder,
      encoding: "utf8",
      timeout: 120000,
      env: { ...process.env, AQLGEN_NVIM_OUT: out, AQLGEN_NVIM_DOC: file, AQLGEN_NODE: process.execPath, AQLGEN_LSP: serverPath },
    });
    assert.ok(existsSync(out), `nvim wrote nothing (status ${run.status}): ${run.stderr}`);
    const result = JSON.parse(readFileSync(out, "utf8"));
    assert.equal(result.error, undefined, result.error);

    // The same warnings at the same places, in bytes as Neovim counts.
    assert.deepEqual(shown(result.opened), expected);
    // Each covers its word.
    const lines = document.split("\n");
    const gt = result.opened[0];
    assert.equal(Buffer.from(lines[gt.lnum]).subarray(gt.col, gt.end_col).toString(), '"gt"');

    assert.equal(result.action, 'Change to "GT"');
    assert.ok(result.fixedText.includes('"MatchType": "GT"'));
    assert.deepEqual(shown(result.fixed), converted(`${result.fixedText}\n`));

    const typed = result.typed.find((d) => d.code === "UnknownMember");
    assert.ok(typed, JSON.stringify(result.typed));
    assert.equal(typed.message, 'member "Atribute" matches no field of constraintStruct; did you mean "Attribute"?');

    assert.deepEqual(result.offers.slice(0, 4), ["GT", "LT", "GET", "LET"]);
    assert.match(result.completedLine, /"MatchType": "GET"\}, \{"Attribute"/);
    assert.match(result.hover, /```aql\nx\.`größe` >= 30\n```/);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});
