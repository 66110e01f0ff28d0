// SPDX-License-Identifier: Apache-2.0
// The copy of the document's text behind the textarea, in which the places
// of the warnings and errors are marked. It is cut into blocks of whole
// lines, each its own element, so that an edit or a changed mark re-renders
// only the blocks it touches: the browser lays out again what changed, not a
// text of megabytes. Each block ends in its line feed, which in a block of
// pre-wrap text starts no line of its own, so the blocks one after another
// lay out as the textarea lays out the whole.

const LINES = 64; // lines a block is cut to when it is (re)made

export class Marks {
  constructor(root) {
    this.root = root;
    this.blocks = []; // {start, end, el, key}: text indices, end past the block's line feed
    this.text = "";
    this.end = document.createElement("div"); // the trailing blank: the last line as tall as the textarea's
    this.end.className = "block";
    this.end.textContent = " ";
  }

  // Everything anew, for a text that is not an edit of the one on show.
  reset(text, spans) {
    this.text = text;
    this.blocks = cut(text, 0, text.length);
    for (const block of this.blocks) this.paint(block, spans);
    this.root.replaceChildren(...this.blocks.map((b) => b.el), this.end);
  }

  // The text after replacing [from, to) of the one on show by inserted
  // characters: the blocks the edit touches are made again from the new
  // text, the later ones only move.
  edit(text, from, to, inserted, spans) {
    const delta = inserted - (to - from);
    let first = this.blocks.findIndex((b) => b.end >= from);
    if (first < 0) first = this.blocks.length - 1;
    let last = first;
    while (last + 1 < this.blocks.length && this.blocks[last + 1].start <= to) last++;
    const start = this.blocks[first]?.start ?? 0;
    const end = (this.blocks[last]?.end ?? 0) + delta;
    for (let i = last + 1; i < this.blocks.length; i++) {
      this.blocks[i].start += delta;
      this.blocks[i].end += delta;
    }
    this.text = text;
    const made = cut(text, start, Math.max(start, end));
    for (const block of made) this.paint(block, spans);
    const old = this.blocks.splice(first, last - first + 1, ...made);
    old[0]?.el.before(...made.map((b) => b.el));
    for (const block of old) block.el.remove();
    if (this.blocks.length === 0) this.reset(text, spans);
  }

  // Marks the spans ([{start, end, kind, current}] in text order) anew,
  // re-rendering only the blocks whose marks changed.
  mark(spans) {
    for (const block of this.blocks) this.paint(block, spans);
  }

  paint(block, spans) {
    const own = within(spans, block.start, block.end, block.end === this.text.length);
    const key = own.map((s) => `${s.start - block.start},${s.end - s.start},${s.kind},${s.current ? 1 : 0},${s.i}`).join(";");
    if (block.el && block.key === key) return;
    block.key = key;
    const el = block.el ?? document.createElement("div");
    el.className = "block";
    const pieces = [];
    let at = block.start;
    for (const span of own) {
      if (span.start < at) continue; // overlaps one marked already
      if (span.start > at) pieces.push(this.text.slice(at, span.start));
      const mark = document.createElement("mark");
      mark.className = span.kind + (span.current ? " current" : "") + (span.end === span.start ? " at-end" : "");
      mark.dataset.index = String(span.i);
      mark.textContent = this.text.slice(span.start, Math.min(span.end, block.end));
      pieces.push(mark);
      at = Math.min(span.end, block.end);
    }
    pieces.push(this.text.slice(at, block.end));
    el.replaceChildren(...pieces);
    block.el = el;
  }
}

// Blocks of at most LINES lines over text[start, end), where start is a
// line's start and end is past a line feed or the text's end.
function cut(text, start, end) {
  const blocks = [];
  let at = start;
  while (at < end || blocks.length === 0) {
    let stop = at;
    for (let n = 0; n < LINES && stop < end; n++) {
      const feed = text.indexOf("\n", stop);
      stop = feed < 0 || feed >= end ? end : feed + 1;
    }
    blocks.push({ start: at, end: stop, el: null, key: null });
    if (stop === at) break;
    at = stop;
  }
  return blocks;
}

// The spans that start in [start, end), by binary search over spans in
// text order; with last, a span at end too (the text's end).
function within(spans, start, end, last) {
  let lo = 0;
  let hi = spans.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (spans[mid].start < start) lo = mid + 1;
    else hi = mid;
  }
  const own = [];
  for (let i = lo; i < spans.length && (spans[i].start < end || (last && spans[i].start === end)); i++) own.push(spans[i]);
  return own;
}
