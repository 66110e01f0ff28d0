// SPDX-License-Identifier: Apache-2.0
// The playground: converts the document as it is typed and shows the query,
// the bound form and every warning and error with its line and column; a
// click on one puts the cursor at its place, which is marked in the document.
import { AqlgenError, documentWarnings, generateAQL, generateBoundQueries, version } from "../dist/browser.mjs";
import { suggestionsAt } from "./completion.mjs";
import { examples } from "./examples.mjs";

const editor = document.getElementById("document");
const marks = document.getElementById("marks");
const backdrop = marks.parentElement;
const queryView = document.getElementById("query");
const boundView = document.getElementById("bound");
const list = document.getElementById("diagnostics");
const status = document.getElementById("status");
const menu = document.getElementById("examples");
const boundValues = document.getElementById("bound-values");
const relations = document.getElementById("relations");
const suggestionList = document.getElementById("suggestions");

// The document's JSON Schema, for completion; the page works without it.
let schema = null;
fetch(new URL("../dist/schema.json", import.meta.url))
  .then((response) => response.json())
  .then((value) => {
    schema = value;
    suggest();
  });

// Documents up to this many characters are converted at every keystroke;
// longer ones once typing pauses.
const AT_ONCE = 200_000;

let diagnostics = []; // of the text on show: {kind, code, message, offset, line, column, index}
let current = -1; // the one clicked, by its position in diagnostics
let pending = 0;

// The UTF-16 index in text of each place (line and column as the library
// counts them, a character once, a surrogate pair being one), in one pass
// over the text however many places there are: the places in order, the
// text walked once.
function indicesAt(text, places) {
  const order = places.map((_, i) => i).sort((a, b) => places[a].line - places[b].line || places[a].column - places[b].column);
  const indices = new Array(places.length);
  let index = 0;
  let line = 1;
  let column = 1;
  for (const i of order) {
    const { line: wanted, column: at } = places[i];
    while (line < wanted) {
      const feed = text.indexOf("\n", index);
      if (feed < 0) {
        index = text.length;
        break;
      }
      index = feed + 1;
      line++;
      column = 1;
    }
    while (line === wanted && column < at && index < text.length && text[index] !== "\n") {
      const unit = text.charCodeAt(index);
      const pair = unit >= 0xd800 && unit <= 0xdbff && (text.charCodeAt(index + 1) & 0xfc00) === 0xdc00;
      index += pair ? 2 : 1;
      column++;
    }
    indices[i] = index;
  }
  return indices;
}

// Where the token that starts at index ends: a string, a number or a word,
// else one character.
function tokenEnd(text, index) {
  if (index >= text.length) return index;
  if (text[index] === '"') {
    for (let i = index + 1; i < text.length; i++) {
      if (text[i] === "\\") i++;
      else if (text[i] === '"') return i + 1;
      else if (text[i] === "\n") return i;
    }
    return text.length;
  }
  const word = /[-+.\w]/y;
  let end = index;
  while (end < text.length && ((word.lastIndex = end), word.test(text))) end++;
  return end > index ? end : index + 1;
}

function renderMarks(text) {
  const spans = diagnostics
    .map((d, i) => ({ start: d.index, end: tokenEnd(text, d.index), kind: d.kind, i }))
    .sort((a, b) => a.start - b.start || a.i - b.i);
  const pieces = [];
  let at = 0;
  for (const span of spans) {
    if (span.start < at) continue; // overlaps one marked already
    pieces.push(document.createTextNode(text.slice(at, span.start)));
    const mark = document.createElement("mark");
    mark.className = span.kind + (span.i === current ? " current" : "") + (span.end === span.start ? " at-end" : "");
    mark.dataset.index = String(span.i);
    mark.textContent = text.slice(span.start, span.end);
    pieces.push(mark);
    at = span.end;
  }
  // The trailing blank keeps the last line as tall as the textarea's.
  pieces.push(document.createTextNode(`${text.slice(at)}\n `));
  marks.replaceChildren(...pieces);
}

function renderList() {
  const items = diagnostics.map((d, i) => {
    const button = document.createElement("button");
    button.type = "button";
    button.className = `diagnostic ${d.kind}${i === current ? " current" : ""}`;
    button.dataset.line = String(d.line);
    button.dataset.column = String(d.column);
    button.dataset.offset = String(d.offset);
    button.dataset.code = d.code;
    const place = document.createElement("span");
    place.className = "place";
    place.textContent = `${d.line}:${d.column}`;
    const kind = document.createElement("span");
    kind.className = "kind";
    kind.textContent = d.kind;
    const code = document.createElement("span");
    code.className = "code";
    code.textContent = `[${d.code}]`;
    button.append(place, " ", kind, ": ", d.message, d.path ? ` (at ${d.path})` : "", d.hint ? `; ${d.hint}` : "", " ", code);
    button.addEventListener("click", () => goTo(i));
    const item = document.createElement("li");
    item.append(button);
    return item;
  });
  list.replaceChildren(...items);
}

// Puts the cursor at a diagnostic's place and marks it as the current one,
// scrolled into view: the mark in the copy of the text stands where the
// place stands in the textarea.
function goTo(i) {
  current = i;
  const { index } = diagnostics[i];
  editor.focus();
  editor.setSelectionRange(index, index);
  renderMarks(editor.value);
  renderList();
  const mark = marks.querySelector("mark.current");
  const reveal = (start, size, scroll, room) =>
    start < scroll || start + size > scroll + room ? Math.max(0, start - room / 3) : scroll;
  editor.scrollTop = reveal(mark.offsetTop, mark.offsetHeight, editor.scrollTop, editor.clientHeight);
  editor.scrollLeft = reveal(mark.offsetLeft, mark.offsetWidth, editor.scrollLeft, editor.clientWidth);
  syncScroll();
}

function syncScroll() {
  backdrop.scrollTop = editor.scrollTop;
  backdrop.scrollLeft = editor.scrollLeft;
}

function convert() {
  pending = 0;
  const text = editor.value;
  const started = performance.now();
  // The warnings that go with an error are the library's choice (those
  // before its place, or all of them after the generation), listed as
  // aqlgen-convert lists them: in document order, the error after them.
  const found = documentWarnings(text, { boundValues: boundValues.checked, relations: relations.checked })
    .map((w) => ({ kind: w.severity, ...w }));
  let error = null;
  try {
    const options = { relations: relations.checked };
    queryView.textContent = generateAQL(text, options);
    boundView.textContent = JSON.stringify(generateBoundQueries(text, options), null, 2);
    queryView.classList.remove("stale");
    boundView.classList.remove("stale");
  } catch (e) {
    if (!(e instanceof AqlgenError)) throw e;
    error = e;
    const none = `no query: ${e.line}:${e.column}: ${e.message}`;
    queryView.textContent = none;
    boundView.textContent = none;
    queryView.classList.add("stale");
    boundView.classList.add("stale");
    found.push({ kind: "error", code: e.code, message: e.message, offset: e.offset, line: e.line, column: e.column,
      path: e.path, hint: e.hint });
  }
  const elapsed = performance.now() - started;
  const indices = indicesAt(text, found);
  diagnostics = found.map((d, i) => ({ ...d, index: indices[i] }));
  current = -1;
  renderMarks(text);
  renderList();
  const warnings = found.filter((d) => d.kind === "warning").length;
  status.textContent = `${error ? "error" : "converted"}, ${warnings} warning${warnings === 1 ? "" : "s"} · ` +
    `${elapsed < 1 ? elapsed.toFixed(2) : elapsed.toFixed(1)} ms · aqlgen ${version}`;
  if (!document.documentElement.dataset.firstResult) {
    document.documentElement.dataset.firstResult = performance.now().toFixed(1);
    performance.mark("aqlgen-first-result");
  }
}

// What the schema offers where the cursor stands; a click puts it there.
function suggest() {
  if (!schema) return;
  const text = editor.value;
  const { items, from, to } = suggestionsAt(schema, text, editor.selectionStart);
  suggestionList.replaceChildren(
    ...items.map((item) => {
      const button = document.createElement("button");
      button.type = "button";
      button.dataset.text = item.text;
      const word = document.createElement("code");
      word.textContent = item.text;
      button.append(word, " ", item.detail);
      button.addEventListener("click", () => {
        editor.setRangeText(item.text, from, to, "end");
        editor.focus();
        schedule();
        suggest();
      });
      const entry = document.createElement("li");
      entry.append(button);
      return entry;
    }),
  );
}

function schedule() {
  clearTimeout(pending);
  if (editor.value.length <= AT_ONCE) convert();
  else pending = setTimeout(convert, 150);
}

const own = document.createElement("option");
own.value = "";
own.textContent = "(your document)";
own.disabled = true;
menu.append(own);
for (const [i, example] of examples.entries()) {
  const option = document.createElement("option");
  option.value = String(i);
  option.textContent = example.title;
  menu.append(option);
}
menu.addEventListener("change", () => {
  editor.value = examples[Number(menu.value)].text;
  editor.scrollTop = 0;
  convert();
});
editor.addEventListener("input", () => {
  menu.value = "";
  schedule();
  suggest();
});
editor.addEventListener("click", suggest);
editor.addEventListener("keyup", suggest);
editor.addEventListener("scroll", syncScroll);
boundValues.addEventListener("change", convert);
relations.addEventListener("change", convert);

editor.value = examples[0].text;
menu.value = "0";
convert();
