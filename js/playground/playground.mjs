// SPDX-License-Identifier: Apache-2.0
// The playground: converts the document as it is typed and shows the query,
// the bound form and every warning and error with its line and column; a
// click on one puts the cursor at its place, which is marked in the document,
// and a warning whose hint names a word puts the word in with one click.
// What the schema offers follows the cursor. A keystroke repaints only what
// it changed: the marks move with the text at once, and the conversion of a
// long document runs in a worker, its result shown when it comes.
import { version } from "../dist/browser.mjs";
import { suggestionsAt } from "./completion.mjs";
import { convert } from "./convert.mjs";
import { examples } from "./examples.mjs";
import { DiagnosticList } from "./list.mjs";
import { Marks } from "./marks.mjs";

const editor = document.getElementById("document");
const backdrop = document.getElementById("marks").parentElement;
const queryView = document.getElementById("query");
const boundView = document.getElementById("bound");
const status = document.getElementById("status");
const menu = document.getElementById("examples");
const boundValues = document.getElementById("bound-values");
const relations = document.getElementById("relations");
const suggestionList = document.getElementById("suggestions");

// Texts up to this many characters are converted on the page's thread as
// they are typed (a few milliseconds); longer ones in the worker.
const IN_PAGE = 40_000;

const marks = new Marks(document.getElementById("marks"));
const list = new DiagnosticList(document.getElementById("diagnostics-box"), document.getElementById("diagnostics"), {
  go: goTo,
  fix: applyFix,
});

let shown = ""; // the text the marks and the places refer to
let diagnostics = []; // {kind, code, message, offset, line, column, path, hint, index, fix}
let current = -1; // the one clicked, by its position in diagnostics
let revision = 0; // of the text, one more at each edit
let edits = []; // {revision, from, to, inserted}: the edits since the oldest conversion under way

// The document's JSON Schema, for completion; the page works without it.
let schema = null;
fetch(new URL("../dist/schema.json", import.meta.url))
  .then((response) => response.json())
  .then((value) => {
    schema = value;
    suggest();
  });

// The UTF-16 index in text of each place (line and column as the library
// counts them, a character once, a surrogate pair being one), in one pass
// over the text however many places there are.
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

// The word a warning's hint names, as it goes in (a JSON string), where the
// warning stands at a string: the field name, the DataType or MatchType, the
// attribute without its blanks.
function fixOf(d, text) {
  if (d.kind !== "warning" || !d.hint || text[d.index] !== '"') return undefined;
  const named = /^did you mean ("(?:[^"\\]|\\.)*")\?$/.exec(d.hint);
  if (!named) return undefined;
  try {
    return JSON.stringify(JSON.parse(named[1]));
  } catch {
    return undefined;
  }
}

function spans() {
  return diagnostics
    .map((d, i) => ({ start: d.index, end: tokenEnd(shown, d.index), kind: d.kind, current: i === current, i }))
    .sort((a, b) => a.start - b.start || a.i - b.i);
}

// The edit that turned before into after: [from, to) of before replaced by
// inserted characters.
function editBetween(before, after) {
  let from = 0;
  const shorter = Math.min(before.length, after.length);
  while (from < shorter && before.charCodeAt(from) === after.charCodeAt(from)) from++;
  let tail = 0;
  while (tail < shorter - from && before.charCodeAt(before.length - 1 - tail) === after.charCodeAt(after.length - 1 - tail)) tail++;
  return { from, to: before.length - tail, inserted: after.length - tail - from };
}

// An index of an older text in the text after edit.
function moved(index, { from, to, inserted }) {
  if (index >= to) return index + inserted - (to - from);
  return index > from ? from : index;
}

function onInput() {
  const started = performance.now();
  const text = editor.value;
  const edit = editBetween(shown, text);
  revision++;
  document.documentElement.dataset.typed = String(revision);
  edits.push({ revision, ...edit });
  // The marks move with the text until the conversion says where they are.
  for (const d of diagnostics) d.index = moved(d.index, edit);
  shown = text;
  marks.edit(text, edit.from, edit.to, edit.inserted, spans());
  performance.measure("aqlgen-edit", { start: started });
  request();
  suggestSoon();
}

// Shows a text that is no edit of the one on show (an example, the start).
function load(text) {
  editor.value = text;
  shown = text;
  revision++;
  loadedAt = revision;
  edits = [];
  diagnostics = [];
  current = -1;
  marks.reset(text, []);
  request();
}

// The conversion of the text on show: at once for a short one, else in the
// worker, one at a time (the latest text once the one under way is done).
let worker = null;
let busy = false;
let again = false;
let sent = null;
let requested = 0; // conversions asked for, each a number
let shownRequest = 0; // the one whose result is on show
let loadedAt = 0; // the revision of the last text loaded whole

function options() {
  return { boundValues: boundValues.checked, relations: relations.checked };
}

function request() {
  const id = ++requested;
  if (shown.length <= IN_PAGE) {
    shownRequest = id;
    show(convert(shown, options()), shown, revision);
    return;
  }
  if (busy) {
    again = true;
    return;
  }
  worker ??= startWorker();
  busy = true;
  sent = { text: shown, revision, id };
  worker.postMessage({ id: revision, text: shown, options: options() });
}

function startWorker() {
  const started = new Worker(new URL("./worker.mjs", import.meta.url), { type: "module" });
  started.addEventListener("error", (event) => {
    status.textContent = `the worker failed: ${event.message ?? "could not load"}`;
    console.error(status.textContent);
  });
  started.addEventListener("message", (event) => {
    busy = false;
    const { text, revision: of, id } = sent;
    // Not when a later one was converted on the page's thread, nor for a text before the one loaded since.
    if (id > shownRequest && of >= loadedAt) {
      shownRequest = id;
      show(event.data, text, of);
    }
    if (again) {
      again = false;
      request();
    }
  });
  return started;
}

// A conversion's result, for text at revision of: its places found in that
// text and moved through the edits since, shown where they changed.
function show(result, text, of) {
  const started = performance.now();
  const { found, query, bound, error, elapsed } = result;
  const indices = indicesAt(text, found);
  const later = edits.filter((e) => e.revision > of);
  edits = later;
  diagnostics = found.map((d, i) => {
    let index = indices[i];
    for (const edit of later) index = moved(index, edit);
    const item = { ...d, index };
    item.fix = fixOf(item, shown);
    return item;
  });
  current = -1;
  marks.mark(spans());
  list.show(diagnostics, current);
  const stale = error !== null;
  const none = error ? `no query: ${error.line}:${error.column}: ${error.message}` : "";
  setText(queryView, stale ? none : query);
  setText(boundView, stale ? none : bound);
  queryView.classList.toggle("stale", stale);
  boundView.classList.toggle("stale", stale);
  const warnings = found.filter((d) => d.kind === "warning").length;
  status.textContent = `${error ? "error" : "converted"}, ${warnings} warning${warnings === 1 ? "" : "s"} · ` +
    `${elapsed < 1 ? elapsed.toFixed(2) : elapsed.toFixed(1)} ms · aqlgen ${version}`;
  document.documentElement.dataset.revision = String(of);
  performance.measure("aqlgen-show", { start: started });
  if (!document.documentElement.dataset.firstResult) {
    document.documentElement.dataset.firstResult = performance.now().toFixed(1);
    performance.mark("aqlgen-first-result");
  }
}

function setText(element, text) {
  if (element.textContent !== text) element.textContent = text;
}

// Puts the cursor at a diagnostic's place and marks it as the current one,
// scrolled into view (the text wraps, so a place is never beside the box).
function goTo(i) {
  current = i;
  const { index } = diagnostics[i];
  editor.focus();
  editor.setSelectionRange(index, index);
  marks.mark(spans());
  list.show(diagnostics, current);
  list.reveal(i);
  const mark = backdrop.querySelector("mark.current");
  if (mark) {
    const top = mark.offsetTop;
    if (top < editor.scrollTop || top + mark.offsetHeight > editor.scrollTop + editor.clientHeight) {
      editor.scrollTop = Math.max(0, top - editor.clientHeight / 3);
    }
  }
  syncScroll();
  suggest();
}

// Puts the word a warning's hint names in place of the word it is at.
function applyFix(i) {
  const d = diagnostics[i];
  if (d?.fix === undefined) return;
  editor.focus();
  editor.setRangeText(d.fix, d.index, tokenEnd(shown, d.index), "end");
  onInput();
}

function syncScroll() {
  backdrop.scrollTop = editor.scrollTop;
}

// What the schema offers where the cursor stands; a click puts it in.
let offers = { items: [], from: 0, to: 0 };
function suggest() {
  if (!schema) return;
  const started = performance.now();
  const at = editor.selectionStart;
  offers = suggestionsAt(schema, editor.value, at);
  suggestionList.replaceChildren(
    ...offers.items.map((item, n) => {
      const button = document.createElement("button");
      button.type = "button";
      button.dataset.text = item.text;
      button.dataset.n = String(n);
      const word = document.createElement("code");
      word.textContent = item.text;
      button.append(word, " ", item.detail);
      const entry = document.createElement("li");
      entry.append(button);
      return entry;
    }),
  );
  performance.measure("aqlgen-suggest", { start: started });
}
suggestionList.addEventListener("click", (event) => {
  const button = event.target.closest("button");
  if (!button) return;
  const item = offers.items[Number(button.dataset.n)];
  const { from, to } = offers;
  editor.focus();
  editor.setRangeText(item.insert, from, to, "end");
  editor.setSelectionRange(from + item.select[0], from + item.select[1]);
  onInput();
  suggest();
});

let suggesting = 0;
function suggestSoon() {
  if (suggesting) return;
  suggesting = requestAnimationFrame(() => {
    suggesting = 0;
    setTimeout(suggest, 0);
  });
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
  load(examples[Number(menu.value)].text);
  editor.scrollTop = 0;
  syncScroll();
});
editor.addEventListener("input", () => {
  menu.value = "";
  onInput();
});
document.addEventListener("selectionchange", () => {
  if (document.activeElement === editor) suggestSoon();
});
editor.addEventListener("scroll", syncScroll);
boundValues.addEventListener("change", request);
relations.addEventListener("change", request);

menu.value = "0";
load(examples[0].text);
