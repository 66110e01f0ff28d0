// SPDX-License-Identifier: Apache-2.0
// Places in an open document: the library's byte offsets (of the UTF-8 text)
// as indices of the JavaScript string (UTF-16 units), and those as the
// client's positions, a line and a character counted in the encoding agreed
// at initialisation: UTF-16 units (the protocol's default), UTF-8 bytes or
// code points.

export const Encodings = ["utf-8", "utf-16", "utf-32"];

// The UTF-8 length of the character whose first unit is at i, and how many
// units it takes. A lone surrogate is encoded as U+FFFD, three bytes, as the
// package encodes a string.
function step(text, i) {
  const c = text.charCodeAt(i);
  if (c < 0x80) return [1, 1];
  if (c < 0x800) return [2, 1];
  if (c >= 0xd800 && c <= 0xdbff && i + 1 < text.length) {
    const d = text.charCodeAt(i + 1);
    if (d >= 0xdc00 && d <= 0xdfff) return [4, 2];
  }
  return [3, 1];
}

// The string index of each byte offset, in one pass when they ascend (the
// library gives warnings in document order); an offset inside a character
// is its first unit, one beyond the text its end.
export function indicesOfOffsets(text, offsets) {
  const order = offsets.map((_, k) => k).sort((a, b) => offsets[a] - offsets[b]);
  const indices = new Array(offsets.length);
  let i = 0;
  let byte = 0;
  for (const k of order) {
    const target = offsets[k];
    while (i < text.length) {
      const [bytes, units] = step(text, i);
      if (byte + bytes > target) break;
      byte += bytes;
      i += units;
    }
    indices[k] = i;
  }
  return indices;
}

// The byte offset of a string index.
export function offsetOfIndex(text, index) {
  let byte = 0;
  for (let i = 0; i < index && i < text.length; ) {
    const [bytes, units] = step(text, i);
    byte += bytes;
    i += units;
  }
  return byte;
}

// Length of text[from, to) in the encoding's units.
function measure(text, from, to, encoding) {
  if (encoding === "utf-16") return to - from;
  let count = 0;
  for (let i = from; i < to; ) {
    const [bytes, units] = step(text, i);
    count += encoding === "utf-8" ? bytes : 1;
    i += units;
  }
  return count;
}

// Positions of one version of a document (a TextDocument of
// vscode-languageserver-textdocument, whose positions are UTF-16).
export class Places {
  constructor(document, encoding) {
    this.document = document;
    this.encoding = encoding;
    this.version = document.version;
    this.text = document.getText();
  }

  position(index) {
    const at = this.document.positionAt(index);
    if (this.encoding === "utf-16") return at;
    const lineStart = this.document.offsetAt({ line: at.line, character: 0 });
    return { line: at.line, character: measure(this.text, lineStart, this.document.offsetAt(at), this.encoding) };
  }

  range(start, end) {
    return { start: this.position(start), end: this.position(end) };
  }

  // The string index of a client's position (a character past the line's end: its end).
  index(position) {
    if (this.encoding === "utf-16") return this.document.offsetAt(position);
    const lineStart = this.document.offsetAt({ line: position.line, character: 0 });
    const lineEnd = this.document.offsetAt({ line: position.line + 1, character: 0 });
    let i = lineStart;
    let count = 0;
    while (i < lineEnd && count < position.character) {
      const c = this.text.charCodeAt(i);
      if (c === 0x0a || c === 0x0d) break;
      const [bytes, units] = step(this.text, i);
      count += this.encoding === "utf-8" ? bytes : 1;
      i += units;
    }
    return i;
  }
}

// A client's range as the UTF-16 range of the same document, for
// TextDocument.update.
export function utf16Range(document, range, encoding) {
  if (encoding === "utf-16") return range;
  const places = new Places(document, encoding);
  return { start: document.positionAt(places.index(range.start)), end: document.positionAt(places.index(range.end)) };
}
