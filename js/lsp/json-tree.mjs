// SPDX-License-Identifier: Apache-2.0
// The document's shape as the editor features need it: objects with their
// members (the key, its place, the value), arrays, and scalars, each with
// its place as string indices [start, end). A document being typed is
// rarely valid JSON, so this reader never stops: it reads what it can and
// passes over what it cannot. The converter's verdict comes from the
// library; this only finds what the cursor is in.

const WHITE = new Set([0x20, 0x09, 0x0a, 0x0d]);

export function parseTree(text) {
  let i = 0;
  const n = text.length;

  function blank() {
    while (i < n && WHITE.has(text.charCodeAt(i))) i++;
  }

  function string() {
    const start = i++;
    const from = i;
    let closed = false;
    while (i < n) {
      const c = text.charCodeAt(i);
      if (c === 0x22) {
        closed = true;
        break;
      }
      if (c === 0x0a) break; // an unclosed string ends at its line
      if (c === 0x5c) i++;
      i++;
    }
    const raw = text.slice(from, Math.min(i, n));
    if (closed) i++;
    let value = raw;
    if (raw.includes("\\")) {
      try {
        value = JSON.parse(`"${raw}"`);
      } catch {
        value = raw;
      }
    }
    return { kind: "string", start, end: i, value, closed };
  }

  function scalar() {
    const start = i;
    while (i < n && !WHITE.has(text.charCodeAt(i)) && !",:]}[{\"".includes(text[i])) i++;
    const word = text.slice(start, i);
    const kind = word === "true" || word === "false" || word === "null" ? word : /^-?\d/.test(word) ? "number" : "bad";
    return { kind, start, end: i, value: word };
  }

  function value(depth) {
    blank();
    if (i >= n) return null;
    const c = text[i];
    if (c === "{") return object(depth);
    if (c === "[") return array(depth);
    if (c === '"') return string();
    if (c === "}" || c === "]" || c === "," || c === ":") return null;
    return scalar();
  }

  function object(depth) {
    const node = { kind: "object", start: i++, end: n, members: [] };
    for (;;) {
      blank();
      if (i >= n) return node;
      const c = text[i];
      if (c === "}") {
        node.end = ++i;
        node.closed = true;
        return node;
      }
      if (c === "]") return node; // closes something further out
      if (c === ",") {
        i++;
        continue;
      }
      const member = { key: null, colon: -1, value: null, start: i, end: i };
      if (c === '"') member.key = string();
      else if (c !== ":") {
        // a bare word where a key belongs: taken as the key, for completion
        const word = scalar();
        if (word.end === word.start) i++;
        member.key = { kind: "string", start: word.start, end: word.end, value: word.value, closed: false };
      }
      blank();
      if (text[i] === ":") {
        member.colon = i++;
        if (depth < 512) member.value = value(depth + 1);
      }
      member.end = member.value ? member.value.end : member.colon >= 0 ? member.colon + 1 : member.key ? member.key.end : i;
      node.members.push(member);
    }
  }

  function array(depth) {
    const node = { kind: "array", start: i++, end: n, items: [] };
    for (;;) {
      blank();
      if (i >= n) return node;
      const c = text[i];
      if (c === "]") {
        node.end = ++i;
        node.closed = true;
        return node;
      }
      if (c === "}") return node;
      if (c === "," || c === ":") {
        i++;
        continue;
      }
      const item = depth < 512 ? value(depth + 1) : null;
      if (!item || item.end === item.start) {
        i++;
        continue;
      }
      node.items.push(item);
    }
  }

  return value(0);
}

// What the cursor (a string index) is in: the chain of nodes from the top,
// with the key or index by which each is reached, and where in the last
// object or array it stands:
//   { chain: [{node, step}], at, member, node }
// at "key": at a key (member.key, or between members: member null);
// "value": in or before the value of member; "item": in an array (node),
// "other": outside everything.
export function cursorContext(text, tree, index) {
  const chain = [];
  let node = tree;
  let step = null;
  const within = (v) => index > v.start && (index < v.end || !v.closed);
  while (node) {
    chain.push({ node, step });
    if (node.kind === "object") {
      if (!within(node)) return { chain, at: "other", member: null, node };
      let next = null;
      for (const member of node.members) {
        const key = member.key;
        if (key && index > key.start && (index < key.end || (!key.closed && index <= key.end))) {
          return { chain, at: "key", member, node };
        }
        if (member.colon < 0 || index <= member.colon) continue;
        const v = member.value;
        if (v && (v.kind === "object" || v.kind === "array")) {
          if (within(v)) {
            next = v;
            step = key ? key.value : null;
            break;
          }
          if (index <= v.start && !text.slice(member.colon + 1, index).includes(",")) return { chain, at: "value", member, node };
          continue;
        }
        if (v ? index <= v.end : !text.slice(member.colon + 1, index).includes(",")) {
          return { chain, at: "value", member, node };
        }
      }
      if (!next) return { chain, at: "key", member: null, node };
      node = next;
    } else if (node.kind === "array") {
      if (!within(node)) return { chain, at: "other", member: null, node };
      let next = null;
      for (let k = 0; k < node.items.length; k++) {
        const item = node.items[k];
        if ((item.kind === "object" || item.kind === "array") ? within(item) : index >= item.start && index <= item.end) {
          next = item;
          step = k;
          break;
        }
      }
      if (!next) return { chain, at: "item", member: null, node };
      if (next.kind !== "object" && next.kind !== "array") return { chain, at: "item", member: null, node, item: next };
      node = next;
    } else {
      return { chain, at: "other", member: null, node };
    }
  }
  return { chain, at: "other", member: null, node: null };
}

// The objects and arrays around index, from the top, each with the key or
// index by which it is reached: for hover and the hints' fixes, which need
// the condition the place is anywhere in.
export function objectsAround(tree, index) {
  const found = [];
  let node = tree;
  let step = null;
  while (node && (node.kind === "object" || node.kind === "array")) {
    if (!(index >= node.start && (index < node.end || !node.closed))) break;
    found.push({ node, step });
    let next = null;
    if (node.kind === "object") {
      for (const member of node.members) {
        const v = member.value;
        if (v && (v.kind === "object" || v.kind === "array") && index >= v.start && (index < v.end || !v.closed)) {
          next = v;
          step = member.key ? member.key.value : null;
          break;
        }
      }
    } else {
      for (let k = 0; k < node.items.length; k++) {
        const v = node.items[k];
        if ((v.kind === "object" || v.kind === "array") && index >= v.start && (index < v.end || !v.closed)) {
          next = v;
          step = k;
          break;
        }
      }
    }
    node = next;
  }
  return found;
}
