// SPDX-License-Identifier: Apache-2.0
// What the library says of one version of a document, for the editor: its
// warnings, notes and error as aqlgen-convert --diagnostics=json gives them
// (the same messages, codes and places; under strict every warning is an
// error and a note stays a note), each at the token it is about, and the
// queries when it converts. All of it through the package's functions.

import { indicesOfOffsets } from "./positions.mjs";

// An editor's text may start with a byte-order mark, which aqlgen-convert
// passes over (and the library refuses): places count from after it.
export function body(text) {
  return text.charCodeAt(0) === 0xfeff ? { text: text.slice(1), shift: 1 } : { text, shift: 0 };
}

// The end of the token at index: a string through its closing quote (or
// its line's end), a number or literal through its last character, any
// other character alone; nothing at the end of the text.
export function tokenEnd(text, index) {
  if (index >= text.length) return index;
  const c = text[index];
  if (c === '"') {
    let i = index + 1;
    while (i < text.length && text[i] !== '"' && text[i] !== "\n") i += text[i] === "\\" ? 2 : 1;
    return Math.min(text[i] === '"' ? i + 1 : i, text.length);
  }
  if (/[-0-9A-Za-z]/.test(c)) {
    let i = index + 1;
    while (i < text.length && /[-+.0-9A-Za-z]/.test(text[i])) i++;
    return i;
  }
  // A surrogate pair is one character.
  const code = text.charCodeAt(index);
  return index + (code >= 0xd800 && code <= 0xdbff && index + 1 < text.length ? 2 : 1);
}

// The diagnostics of a document: [{severity, code, message, hint, path,
// offset, start, end}] (start and end: indices of text), and the queries
// when it converts.
export function analyse(api, fullText, settings = {}) {
  const { text, shift } = body(fullText);
  const relations = Boolean(settings.relations);
  const found = [];
  for (const w of api.documentWarnings(text, { relations })) {
    const severity = w.severity === "note" ? "note" : settings.strict ? "error" : "warning";
    found.push({ severity, code: w.code, message: w.message, hint: w.hint, offset: w.offset });
  }
  let queries = null;
  try {
    queries = api.generateQueries(text, { relations });
  } catch (error) {
    if (!(error instanceof api.AqlgenError)) throw error;
    found.push({ severity: "error", code: error.code, message: error.message, hint: error.hint, path: error.path, offset: error.offset });
  }
  const indices = indicesOfOffsets(text, found.map((d) => d.offset));
  found.forEach((d, k) => {
    d.start = indices[k] + shift;
    d.end = tokenEnd(text, indices[k]) + shift;
  });
  return { diagnostics: found, queries };
}

// What a hint asks for: `did you mean "GT"?` (this word instead of the one
// at the diagnostic's place) or `did you mean DataType "text"?` (that field
// of the same record set to the word). null for any other hint.
export function readHint(hint) {
  const match = /^did you mean (?:([A-Za-z]+) )?("(?:[^"\\]|\\.)*")\?$/.exec(hint ?? "");
  if (!match) return null;
  try {
    return { field: match[1] ?? null, word: JSON.parse(match[2]), literal: match[2] };
  } catch {
    return null;
  }
}
