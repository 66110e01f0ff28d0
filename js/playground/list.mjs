// SPDX-License-Identifier: Apache-2.0
// The warnings and errors in a scroll box, one row each, of one height: only
// the rows in view (and a few either side) are elements, so that thousands
// of warnings cost what a screenful costs, and a new list re-renders only
// the rows whose content changed. A row is the warning's button (a click
// goes to its place) and, where its hint names a word, a button that puts
// the word in.

const OVERSCAN = 8;

export class DiagnosticList {
  // box: the scroll box; list: the <ol> inside it; go(i), fix(i): what a click does.
  constructor(box, list, { go, fix }) {
    this.box = box;
    this.list = list;
    this.go = go;
    this.fix = fix;
    this.items = [];
    this.current = -1;
    this.rows = new Map(); // position -> {li, key}
    this.rowHeight = 0;
    box.addEventListener("scroll", () => this.render());
    list.addEventListener("click", (event) => {
      const button = event.target.closest("button");
      if (!button) return;
      const i = Number(button.closest("li").dataset.position);
      if (button.classList.contains("fix")) this.fix(i);
      else this.go(i);
    });
  }

  show(items, current) {
    this.items = items;
    this.current = current;
    this.render();
  }

  // Scrolls row i into view.
  reveal(i) {
    const top = i * this.rowHeight;
    if (top < this.box.scrollTop || top + this.rowHeight > this.box.scrollTop + this.box.clientHeight) {
      this.box.scrollTop = Math.max(0, top - this.box.clientHeight / 3);
    }
    this.render();
  }

  render() {
    const count = this.items.length;
    this.list.classList.toggle("empty", count === 0);
    if (!this.rowHeight && count) this.rowHeight = this.measure();
    const height = this.rowHeight || 1;
    this.list.style.height = count ? `${count * height}px` : "";
    const first = Math.max(0, Math.floor(this.box.scrollTop / height) - OVERSCAN);
    const last = Math.min(count, Math.ceil((this.box.scrollTop + this.box.clientHeight) / height) + OVERSCAN);
    for (const [position, row] of this.rows) {
      if (position < first || position >= last) {
        row.li.remove();
        this.rows.delete(position);
      }
    }
    for (let position = first; position < last; position++) {
      const item = this.items[position];
      const key = `${keyOf(item)}|${position === this.current ? 1 : 0}`;
      let row = this.rows.get(position);
      if (row && row.key === key) continue;
      const li = this.row(item, position);
      li.style.top = `${position * height}px`;
      if (row) row.li.replaceWith(li);
      else this.list.append(li);
      this.rows.set(position, { li, key });
    }
  }

  measure() {
    const probe = this.row(this.items[0], 0);
    probe.style.visibility = "hidden";
    this.list.append(probe);
    const height = probe.getBoundingClientRect().height;
    probe.remove();
    return height || 24;
  }

  row(d, position) {
    const li = document.createElement("li");
    li.dataset.position = String(position);
    const button = document.createElement("button");
    button.type = "button";
    button.className = `diagnostic ${d.kind}${position === this.current ? " current" : ""}`;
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
    const text = `${d.message}${d.path ? ` (at ${d.path})` : ""}${d.hint ? `; ${d.hint}` : ""}`;
    button.append(place, " ", kind, ": ", text, " ", code);
    button.title = `${d.line}:${d.column} ${d.kind}: ${text} [${d.code}]`;
    li.append(button);
    if (d.fix !== undefined) {
      const fix = document.createElement("button");
      fix.type = "button";
      fix.className = "fix";
      fix.dataset.text = d.fix;
      fix.textContent = `→ ${d.fix}`;
      fix.title = `put ${d.fix} in its place`;
      li.append(fix);
    }
    return li;
  }
}

export function keyOf(d) {
  return `${d.kind}\u0000${d.code}\u0000${d.line}:${d.column}\u0000${d.offset}\u0000${d.message}\u0000${d.hint ?? ""}\u0000${d.path ?? ""}\u0000${d.fix ?? ""}`;
}
