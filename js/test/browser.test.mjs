// SPDX-License-Identifier: Apache-2.0
// The playground in a real browser: Debian's chromium (or AQLGEN_CHROMIUM),
// headless, driven by playwright-core. A person's session: type a document
// with a misspelt MatchType, find the warning at its line and column, click
// it, find the cursor there, fix the word and see the query change.
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import test from "node:test";

import * as aqlgen from "../dist/node.mjs";
import { launchChromium } from "../scripts/chromium.mjs";
import { serve } from "../scripts/serve.mjs";
import { buildDir } from "./documents.mjs";

async function openPlayground(t) {
  const { server, url } = await serve({ port: 0 });
  t.after(() => server.close());
  const browser = await launchChromium();
  t.after(() => browser.close());
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  const problems = [];
  page.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
  page.on("console", (message) => {
    if (message.type() === "error" || message.type() === "warning") problems.push(`console ${message.type()}: ${message.text()}`);
  });
  page.on("requestfailed", (request) => problems.push(`request failed: ${request.url()}`));
  return { page, url, problems };
}

const typed = `{
  "Return": {"Entities": [0]},
  "Entities": [{"Type": "Person", "Constraints": [
    {"Attribute": "größe😀", "Value": "30", "DataType": "number", "MatchType": "gt"}
  ]}]
}`;

test("the playground: a misspelt MatchType's warning at its place, the cursor there on a click, the query after the fix", async (t) => {
  const { page, url, problems } = await openPlayground(t);
  await page.goto(url);
  await page.waitForSelector("html[data-first-result]");
  const firstResult = Number(await page.getAttribute("html", "data-first-result"));
  t.diagnostic(`first result ${firstResult} ms after navigation`);
  assert.match(await page.textContent("#query"), /FOR x IN Person \n\tFILTER \tx\.name LIKE "Bo%" AND/);

  const editor = page.locator("#document");
  await editor.click();
  await page.keyboard.press("Control+A");
  await page.keyboard.press("Delete");
  await editor.pressSequentially(typed);
  assert.equal(await editor.inputValue(), typed);

  // The warning, at the line and column the library gives.
  const [expected] = aqlgen.documentWarnings(typed, { boundValues: true });
  assert.equal(expected.code, "NearMissMatchType");
  const line = typed.split("\n")[3];
  assert.equal(expected.line, 4);
  // Columns count characters: the emoji is one, though two UTF-16 units.
  assert.equal(expected.column, [...line.slice(0, line.indexOf('"gt"'))].length + 1);
  const warning = page.locator('#diagnostics button[data-code="NearMissMatchType"]');
  await warning.waitFor();
  assert.equal(await page.locator("#diagnostics button").count(), 1);
  assert.equal(await warning.locator(".place").textContent(), `${expected.line}:${expected.column}`);
  assert.match(await warning.textContent(), /MatchType "gt"/);
  assert.match(await page.textContent("#query"), /x\.`größe😀` == 30/);

  // A click puts the cursor on the word and marks it.
  await warning.click();
  const at = typed.indexOf('"gt"');
  assert.deepEqual(await editor.evaluate((e) => [document.activeElement === e, e.selectionStart, e.selectionEnd]), [true, at, at]);
  assert.equal(await page.textContent("#marks mark.current"), '"gt"');
  await page.screenshot({ path: screenshot("playground-warning.png") });

  // Fixed where the cursor stands, the warning goes and the query changes.
  await page.keyboard.press("ArrowRight");
  await page.keyboard.press("Shift+ArrowRight");
  await page.keyboard.press("Shift+ArrowRight");
  await page.keyboard.type("GT");
  assert.equal(await editor.inputValue(), typed.replace('"gt"', '"GT"'));
  await page.locator("#diagnostics button").waitFor({ state: "detached" });
  assert.equal(await page.locator("#marks mark").count(), 0);
  assert.match(await page.textContent("#query"), /x\.`größe😀` > 30 \n/);
  const bound = JSON.parse(await page.textContent("#bound"));
  assert.deepEqual(bound, aqlgen.generateBoundQueries(typed.replace('"gt"', '"GT"')));
  assert.deepEqual(bound[0].bindVars, { "@collection": "Person", a0: "größe😀", v0: 30 });
  await page.screenshot({ path: screenshot("playground.png") });

  assert.deepEqual(problems, []);
});

test("the playground's examples: each converts as the package does, errors shown at their place", async (t) => {
  const { page, url, problems } = await openPlayground(t);
  await page.goto(url);
  await page.waitForSelector("html[data-first-result]");
  const { examples } = await import("../playground/examples.mjs");
  for (const [i, example] of examples.entries()) {
    await page.selectOption("#examples", String(i));
    const shown = await page.$$eval("#diagnostics button", (buttons) => buttons.map((b) => b.querySelector(".place").textContent));
    const places = aqlgen.documentWarnings(example.text, { boundValues: true }).map((w) => ({ offset: w.offset, place: `${w.line}:${w.column}` }));
    try {
      assert.equal(await page.textContent("#query"), aqlgen.generateAQL(example.text), example.title);
    } catch (error) {
      if (!(error instanceof aqlgen.AqlgenError)) throw error;
      places.push({ offset: error.offset, place: `${error.line}:${error.column}` });
      assert.match(await page.textContent("#query"), /^no query: /);
      assert.equal(await page.locator("#diagnostics button.error").count(), 1, example.title);
    }
    // As aqlgen-convert lists them: the warnings in document order, the error after them.
    assert.deepEqual(shown, places.map((p) => p.place), example.title);
  }
  assert.deepEqual(problems, []);
});

function screenshot(name) {
  mkdirSync(buildDir, { recursive: true });
  return join(buildDir, name);
}

test("the playground: the schema's fields and words where the cursor stands, the relations' queries on request", async (t) => {
  const { page, url, problems } = await openPlayground(t);
  await page.goto(url);
  await page.waitForSelector("html[data-first-result]");
  const editor = page.locator("#document");
  const start = '{"Return": {"Entities": [0], "Relations": [0]}, "Entities": [{"Type": "Person", "Constraints": [{"MatchType": "';
  await editor.fill(start);
  await editor.evaluate((e, at) => e.setSelectionRange(at, at), start.length);
  await editor.press("End");
  const words = page.locator("#suggestions button");
  await words.first().waitFor();
  const offered = await words.evaluateAll((buttons) => buttons.map((b) => b.dataset.text));
  assert.ok(offered.includes('"GT"') && offered.includes('"startswith"') && offered.includes('"NEQ"'), offered.join(" "));
  assert.match(await page.locator('#suggestions button[data-text="\\"GT\\""]').textContent(), /x\.a > v/);
  await page.locator('#suggestions button[data-text="\\"GT\\""]').click();
  assert.equal(await editor.inputValue(), `${start.slice(0, -1)}"GT"`);

  // After a comma in a condition: its other fields, not the one it holds.
  const fields = `${start.slice(0, -1)}"GT", "`;
  await editor.fill(fields);
  await editor.press("End");
  await page.locator('#suggestions button[data-text="\\"Attribute\\""]').waitFor();
  const named = await words.evaluateAll((buttons) => buttons.map((b) => b.dataset.text));
  assert.deepEqual(named, ['"Attribute"', '"Value"', '"DataType"']);

  // The relations' queries, with the box ticked.
  const text = `{"Return": {"Entities": [0], "Relations": [0]}, "Entities": [{"Type": "Person"}, {"Type": "City"}],
 "Relations": [{"Type": "livesIn", "EntityFrom": 0, "EntityTo": 1}]}`;
  await editor.fill(text);
  assert.equal(await page.textContent("#query"), aqlgen.generateAQL(text));
  await page.check("#relations");
  assert.equal(await page.textContent("#query"), aqlgen.generateAQL(text, { relations: true }));
  assert.match(await page.textContent("#query"), /FOR v, e, p IN 1\.\.1 OUTBOUND s livesIn/);
  assert.deepEqual(JSON.parse(await page.textContent("#bound")), aqlgen.generateBoundQueries(text, { relations: true }));
  assert.deepEqual(problems, []);
});
