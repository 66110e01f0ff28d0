// SPDX-License-Identifier: Apache-2.0
// The playground in a real browser: Debian's chromium (or AQLGEN_CHROMIUM),
// headless, driven by playwright-core. A person's session: type a document
// with a misspelt MatchType, find the warning at its line and column, click
// it, find the cursor there and the words offered there, fix the word (by
// hand, or with the warning's fix) and see the query change; completion;
// a mark on a long line in view; and, at 5,000 warnings, the list in a
// scroll box of a screenful of rows, with the time a keystroke, a paste and
// the first result take printed as figures (no bound asserted: machines vary).
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import test from "node:test";

import * as aqlgen from "../dist/node.mjs";
import { launchChromium } from "../scripts/chromium.mjs";
import { serve } from "../scripts/serve.mjs";
import { buildDir } from "./documents.mjs";

async function openPlayground(t, launch = {}) {
  const { server, url } = await serve({ port: 0 });
  t.after(() => server.close());
  const browser = await launchChromium(launch);
  if (!browser) return {};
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
  const warning = page.locator('#diagnostics button.diagnostic[data-code="NearMissMatchType"]');
  await warning.waitFor();
  assert.equal(await page.locator("#diagnostics button.diagnostic").count(), 1);
  assert.equal(await warning.locator(".place").textContent(), `${expected.line}:${expected.column}`);
  assert.match(await warning.textContent(), /MatchType "gt"/);
  assert.match(await page.textContent("#query"), /x\.`größe😀` == 30/);

  // A click puts the cursor on the word and marks it.
  await warning.click();
  const at = typed.indexOf('"gt"');
  assert.deepEqual(await editor.evaluate((e) => [document.activeElement === e, e.selectionStart, e.selectionEnd]), [true, at, at]);
  assert.equal(await page.textContent("#marks mark.current"), '"gt"');
  // The offers follow the cursor: there, the words of DataType "number".
  await page.locator('#suggestions button[data-text="\\"GT\\""]').waitFor();
  assert.deepEqual((await offered(page)).slice(0, 4), ['"GT"', '"LT"', '"GET"', '"LET"']);
  await page.screenshot({ path: screenshot("playground-warning.png") });

  // Fixed where the cursor stands, the warning goes and the query changes.
  await page.keyboard.press("ArrowRight");
  await page.keyboard.press("Shift+ArrowRight");
  await page.keyboard.press("Shift+ArrowRight");
  await page.keyboard.type("GT");
  assert.equal(await editor.inputValue(), typed.replace('"gt"', '"GT"'));
  await page.locator("#diagnostics button.diagnostic").waitFor({ state: "detached" });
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
    const shown = await page.$$eval("#diagnostics button.diagnostic", (buttons) => buttons.map((b) => b.querySelector(".place").textContent));
    const places = aqlgen.documentWarnings(example.text, { boundValues: true }).map((w) => ({ offset: w.offset, place: `${w.line}:${w.column}` }));
    try {
      assert.equal(await page.textContent("#query"), aqlgen.generateAQL(example.text), example.title);
    } catch (error) {
      if (!(error instanceof aqlgen.AqlgenError)) throw error;
      places.push({ offset: error.offset, place: `${error.line}:${error.column}` });
      assert.match(await page.textContent("#query"), /^no query: /);
      assert.equal(await page.locator("#diagnostics button.diagnostic.error").count(), 1, example.title);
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

const offered = (page) => page.locator("#suggestions button").evaluateAll((buttons) => buttons.map((b) => b.dataset.text));

test("the playground: a warning's hint put in with one click", async (t) => {
  const { page, url, problems } = await openPlayground(t);
  await page.goto(url);
  await page.waitForSelector("html[data-first-result]");
  const text = `{"Return": {"Entities": [0]}, "Entities": [{"Type": "Person", "Constraints": [
  {"Atribute": "age", "Value": "30", "DataType": "Number", "MatchType": "GT"}]}]}`;
  await page.locator("#document").fill(text);
  const fixes = page.locator("#diagnostics button.fix");
  await fixes.first().waitFor();
  assert.deepEqual(await fixes.evaluateAll((buttons) => buttons.map((b) => b.dataset.text)), ['"Attribute"', '"number"']);
  await fixes.first().click();
  assert.equal(await page.locator("#document").inputValue(), text.replace('"Atribute"', '"Attribute"'));
  await page.locator('#diagnostics button.fix[data-text="\\"Attribute\\""]').waitFor({ state: "detached" });
  await fixes.first().click();
  const fixed = text.replace('"Atribute"', '"Attribute"').replace('"Number"', '"number"');
  assert.equal(await page.locator("#document").inputValue(), fixed);
  await page.locator("#diagnostics button.diagnostic").waitFor({ state: "detached" });
  assert.equal(await page.textContent("#query"), aqlgen.generateAQL(fixed));
  assert.match(await page.textContent("#query"), /x\.age > 30/);
  assert.deepEqual(problems, []);
});

test("the playground: the schema's fields and words where the cursor stands, the relations' queries on request", async (t) => {
  const { page, url, problems } = await openPlayground(t);
  await page.goto(url);
  await page.waitForSelector("html[data-first-result]");
  const editor = page.locator("#document");
  const caret = () => editor.evaluate((e) => [e.selectionStart, e.selectionEnd]);
  const start = '{"Return": {"Entities": [0], "Relations": [0]}, "Entities": [{"Type": "Person", "Constraints": [{"DataType": "number", "MatchType": "';
  await editor.fill(start);
  await editor.press("End");
  await page.locator('#suggestions button[data-text="\\"GT\\""]').waitFor();
  // The words of the condition's DataType, each with what it gives.
  assert.deepEqual(await offered(page), ['"GT"', '"LT"', '"GET"', '"LET"', '"EQ"', '"eq"', '"equals"', '"=="', '"="', '""']);
  assert.match(await page.locator('#suggestions button[data-text="\\"GT\\""]').textContent(), /x\.a > v/);
  await page.locator('#suggestions button[data-text="\\"GT\\""]').click();
  assert.equal(await editor.inputValue(), `${start.slice(0, -1)}"GT"`);
  // Under "text", its words; the offers follow the cursor there.
  const text = `${start.replace('"number"', '"text"').slice(0, -1)}"GT"`;
  await editor.fill(text);
  await editor.evaluate((e, at) => e.setSelectionRange(at, at), text.length - 3);
  await page.waitForFunction(() => document.querySelector("#suggestions button")?.dataset.text === '"contains"');
  assert.deepEqual((await offered(page)).slice(0, 4), ['"contains"', '"startswith"', '"endswith"', '"EQ"']);

  // After a comma in a condition: its other fields, each put in with its
  // key, a colon and a value to type over.
  const fields = `${start.slice(0, -1)}"GT", "`;
  await editor.fill(fields);
  await editor.press("End");
  await page.locator('#suggestions button[data-text="\\"Attribute\\""]').waitFor();
  assert.deepEqual(await offered(page), ['"Attribute"', '"Value"']);
  await page.locator('#suggestions button[data-text="\\"Attribute\\""]').click();
  assert.equal(await editor.inputValue(), `${fields.slice(0, -1)}"Attribute": ""`);
  assert.deepEqual(await caret(), [fields.length + 13, fields.length + 13]);
  await page.keyboard.type("age");
  // An integer's 0 selected, to type over.
  const relation = '{"Relations": [{"';
  await editor.fill(relation);
  await editor.press("End");
  await page.locator('#suggestions button[data-text="\\"EntityFrom\\""]').click();
  assert.equal(await editor.inputValue(), '{"Relations": [{"EntityFrom": 0');
  assert.deepEqual(await caret(), [relation.length + 13, relation.length + 14]);

  // The relations' queries, with the box ticked.
  const relations = `{"Return": {"Entities": [0], "Relations": [0]}, "Entities": [{"Type": "Person"}, {"Type": "City"}],
 "Relations": [{"Type": "livesIn", "EntityFrom": 0, "EntityTo": 1}]}`;
  await editor.fill(relations);
  assert.equal(await page.textContent("#query"), aqlgen.generateAQL(relations));
  await page.check("#relations");
  assert.equal(await page.textContent("#query"), aqlgen.generateAQL(relations, { relations: true }));
  assert.match(await page.textContent("#query"), /FOR v, e, p IN 1\.\.1 OUTBOUND s livesIn/);
  assert.deepEqual(JSON.parse(await page.textContent("#bound")), aqlgen.generateBoundQueries(relations, { relations: true }));
  assert.deepEqual(problems, []);
});

test("the playground: a mark on a long line is in view once its warning is clicked", async (t) => {
  const { page, url, problems } = await openPlayground(t);
  await page.goto(url);
  await page.waitForSelector("html[data-first-result]");
  const text = `{"Return": {"Entities": [0]}, "Entities": [{"Type": "Person", "Constraints": [
  {"Attribute": "a${"ge".repeat(800)}", "Value": "30", "DataType": "number", "MatchType": "gt"}]}]}`;
  await page.locator("#document").fill(text);
  await page.locator('#diagnostics button.diagnostic[data-code="NearMissMatchType"]').click();
  const [box, mark] = await page.evaluate(() => [
    document.getElementById("document").getBoundingClientRect().toJSON(),
    document.querySelector("#marks mark.current").getBoundingClientRect().toJSON(),
  ]);
  assert.ok(mark.left >= box.left && mark.right <= box.right && mark.top >= box.top && mark.bottom <= box.bottom,
    `mark ${JSON.stringify(mark)} outside the box ${JSON.stringify(box)}`);
  // The copy behind the text wraps where the text does: the caret's line is the mark's.
  assert.deepEqual(await page.evaluate(() => document.getElementById("document").selectionStart), text.indexOf('"gt"'));
  assert.deepEqual(problems, []);
});

// The text behind the textarea, and where each mark starts in it.
function backdrop(page) {
  return page.evaluate(() => {
    const root = document.getElementById("marks");
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    const starts = [];
    let at = 0;
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (node.parentElement.tagName === "MARK" && node.parentElement.firstChild === node) starts.push(at);
      at += node.data.length;
    }
    return { text: root.textContent, starts };
  });
}

test("the playground: the marked copy behind the text is the text, its marks at the warnings' places, through many edits", async (t) => {
  const { page, url, problems } = await openPlayground(t);
  await page.goto(url);
  await page.waitForSelector("html[data-first-result]");
  const editor = page.locator("#document");
  await editor.fill(warned(600)); // past what the page converts itself: the worker's results, moved through the edits since
  // Edits that keep the document valid, at random places (a fixed seed):
  // a line break after a comma, a MatchType corrected or spoilt, a letter
  // in an attribute, each followed by the check that the copy is the text.
  const mismatches = await page.evaluate(() => {
    let seed = 7;
    const random = (n) => ((seed = (seed * 1103515245 + 12345) % 2147483648), seed % n);
    const textarea = document.getElementById("document");
    const found = [];
    for (let step = 0; step < 200; step++) {
      const text = textarea.value;
      const pick = (word) => {
        const places = [];
        for (let i = text.indexOf(word); i >= 0; i = text.indexOf(word, i + 1)) places.push(i);
        return places.length ? places[random(places.length)] : -1;
      };
      const kind = random(4);
      const word = ['", ', '"gt"', '"GT"', '"age"'][kind];
      const at = pick(word);
      if (at < 0) continue;
      if (kind === 0) textarea.setRangeText("\n      ", at + 2, at + 2);
      else if (kind === 1) textarea.setRangeText('"GT"', at, at + 4);
      else if (kind === 2) textarea.setRangeText('"gt"', at, at + 4);
      else textarea.setRangeText("x", at + 2, at + 2);
      textarea.dispatchEvent(new InputEvent("input"));
      if (document.getElementById("marks").textContent !== `${textarea.value} `) found.push(step);
    }
    return found;
  });
  assert.deepEqual(mismatches, []);
  const text = await editor.inputValue();
  const expected = aqlgen.documentWarnings(text, { boundValues: true }).map((w) => {
    const lineStart = text.split("\n").slice(0, w.line - 1).join("\n").length + (w.line > 1 ? 1 : 0);
    return lineStart + w.column - 1;
  });
  // Once the result of the last edit's text is on show.
  await page.waitForFunction(() => document.documentElement.dataset.revision === document.documentElement.dataset.typed);
  const { text: copy, starts } = await backdrop(page);
  assert.equal(copy, `${text} `);
  assert.deepEqual(starts, expected);
  assert.ok(expected.length > 300 && expected.length < 600, `${expected.length} warnings`);
  assert.deepEqual(problems, []);
});

// A document with a warning per condition, n of them, about 80 bytes each.
function warned(n) {
  const condition = '    {"Attribute": "age", "Value": "30", "DataType": "number", "MatchType": "gt"}';
  return `{\n  "Return": {"Entities": [0]},\n  "Entities": [{"Type": "Person", "Constraints": [\n${Array(n).fill(condition).join(",\n")}\n  ]}]\n}\n`;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const figures = (values) => `median ${median(values).toFixed(1)} ms (${Math.min(...values).toFixed(1)}–${Math.max(...values).toFixed(1)})`;

// In the page: the time from each keydown (its timestamp) to the end of
// the frame that paints it; and the time until the warnings of the text
// after the last keystroke are on show.
async function timeKeystrokes(page, count) {
  await page.evaluate(() => {
    window.keystrokes = [];
    window.addEventListener("keydown", (event) => {
      const start = event.timeStamp;
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => window.keystrokes.push(performance.now() - start);
        channel.port2.postMessage(0);
      });
    }, { capture: true });
    const editor = document.getElementById("document");
    const at = editor.value.indexOf('"gt"', editor.value.length / 2) + 2;
    editor.focus();
    editor.setSelectionRange(at, at);
  });
  for (let i = 0; i < count; i++) {
    await page.keyboard.type("t");
    await page.waitForTimeout(40);
  }
  // Settled when the result on show is that of the last edit (the word typed
  // into stays a word outside the vocabulary, warned of all along).
  const started = Date.now();
  await page.waitForFunction(
    () => document.documentElement.dataset.revision === document.documentElement.dataset.typed,
  );
  return { keystrokes: await page.evaluate(() => window.keystrokes), settled: Date.now() - started };
}

// Replaces the document as a paste does, and the time until the result
// of the new text is painted.
function paste(page, text) {
  return page.evaluate(async (pasted) => {
    const editor = document.getElementById("document");
    const revision = () => Number(document.documentElement.dataset.revision);
    const before = revision();
    const started = performance.now();
    editor.value = pasted;
    editor.dispatchEvent(new InputEvent("input", { inputType: "insertFromPaste" }));
    while (revision() === before) await new Promise((resolve) => setTimeout(resolve, 1));
    await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    return performance.now() - started;
  }, text);
}

test("the playground at 5,000 warnings: a screenful of rows, each keystroke a repaint of what changed (figures)", async (t) => {
  const { page, url, problems } = await openPlayground(t);
  await page.goto(url);
  await page.waitForSelector("html[data-first-result]");
  for (const n of [500, 5000]) {
    const text = warned(n);
    const pasted = await paste(page, text);
    await page.waitForFunction((count) => document.getElementById("status").textContent.includes(` ${count} warnings`), n);
    // The list is a scroll box as tall as n rows, a screenful of them made.
    const rows = await page.locator("#diagnostics li").count();
    assert.ok(rows > 0 && rows <= 40, `${rows} rows made`);
    assert.equal(await page.locator("#marks mark").count(), n);
    const shown = await page.$$eval("#diagnostics button.diagnostic", (buttons) => buttons.map((b) => b.dataset.line));
    assert.deepEqual(shown.slice(0, 3), ["4", "5", "6"]);
    const { keystrokes, settled } = n === 5000 ? await timeKeystrokes(page, 20) : { keystrokes: [], settled: 0 };
    const measures = await page.evaluate(() => {
      const durations = (name) => performance.getEntriesByName(name).map((e) => e.duration);
      const all = { edit: durations("aqlgen-edit"), show: durations("aqlgen-show"), suggest: durations("aqlgen-suggest") };
      performance.clearMeasures();
      return all;
    });
    t.diagnostic(`${n} warnings (${(text.length / 1024).toFixed(0)} KB): paste to its result painted ${pasted.toFixed(1)} ms` +
      (keystrokes.length ? `; keystroke to paint ${figures(keystrokes)} over ${keystrokes.length}` +
        `; the edit's handler ${figures(measures.edit.slice(-keystrokes.length))}; a result's repaint ${figures(measures.show.slice(-5))}` +
        `; the offers at the caret ${figures(measures.suggest.slice(-5))}` +
        `; the warnings of the last keystroke's text shown ${settled} ms after it` : ""));
  }
  // Scrolled to its end, the list shows the last warnings.
  await page.locator("#diagnostics-box").evaluate((box) => { box.scrollTop = box.scrollHeight; });
  await page.waitForFunction(() => [...document.querySelectorAll("#diagnostics button.diagnostic")].some((b) => b.dataset.line === "5003"));
  assert.deepEqual(problems, []);
});

test("the playground's first result, on one core and on all (figures)", async (t) => {
  for (const oneCore of [true, false]) {
    const { page, url, problems } = await openPlayground(t, { oneCore });
    if (!page) {
      t.diagnostic("no taskset: the first result on one core not measured");
      continue;
    }
    const times = [];
    for (let i = 0; i < 5; i++) {
      await page.goto(`${url}?load=${i}`);
      await page.waitForSelector("html[data-first-result]");
      times.push(Number(await page.getAttribute("html", "data-first-result")));
    }
    t.diagnostic(`first result after navigation, ${oneCore ? "one core (taskset -c 0)" : "all cores"}: ${figures(times)} over ${times.length} loads`);
    assert.deepEqual(problems, []);
  }
});
