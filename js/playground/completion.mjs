// SPDX-License-Identifier: Apache-2.0
// Completion from the document's JSON Schema (aqlgen/schema.json): what may
// stand where the cursor is. In an object, the fields of its record that it
// does not hold yet (keys match in any letter case, as the converter matches
// them), each put in as `"Key": ` with a value to type over; in a value, the
// words the schema offers there with what each gives, those of the record's
// if/then branches that hold for the object around the cursor (so the
// MatchType words are those of the condition's DataType), and its examples.

// Where index stands in text: the keys and positions from the top down to
// the innermost object or array, whether a key or a value is expected
// there, the string members of that object before index, and the string the
// cursor is in (its opening quote), if any.
export function contextAt(text, index) {
  const stack = []; // {array, key, keys, expectKey, members, awaiting}
  let stringStart = -1;
  for (let i = 0; i < index; i++) {
    const c = text.charCodeAt(i);
    if (stringStart >= 0) {
      if (c === 92) i++; // backslash
      else if (c === 34) {
        const top = stack.at(-1);
        if (top && !top.array) {
          if (top.expectKey) {
            top.key = decoded(text, stringStart + 1, i);
            top.keys.add(top.key.toLowerCase());
          } else if (top.awaiting) {
            top.members[top.key] = decoded(text, stringStart + 1, i);
            top.awaiting = false;
          }
        }
        stringStart = -1;
      }
      continue;
    }
    if (c === 34) {
      stringStart = i;
      continue;
    }
    if (c === 32 || c === 10 || c === 13 || c === 9) continue;
    const top = stack.at(-1);
    if (top) top.awaiting = false;
    if (c === 123) stack.push({ array: false, key: null, keys: new Set(), expectKey: true, members: {}, awaiting: false });
    else if (c === 91) stack.push({ array: true, key: null, keys: null, expectKey: false, members: null, awaiting: false });
    else if (c === 125 || c === 93) stack.pop();
    else if (c === 58 && top && !top.array) {
      top.expectKey = false;
      top.awaiting = true;
    } else if (c === 44 && top && !top.array) {
      top.expectKey = true;
      top.key = null;
    }
  }
  return { stack, inString: stringStart, partial: stringStart >= 0 ? text.slice(stringStart + 1, index) : "" };
}

// A string's body as the document's reader decodes it (as written, where its
// escapes are not JSON's); JSON.parse only where there is an escape.
function decoded(text, start, end) {
  const body = text.slice(start, end);
  if (!body.includes("\\")) return body;
  try {
    return JSON.parse(`"${body}"`);
  } catch {
    return body;
  }
}

// The string members of the object the cursor is in that follow index,
// up to the object's end.
function membersAfter(text, index, inString) {
  const members = {};
  let i = index;
  if (inString >= 0) i = stringEnd(text, index);
  let depth = 0;
  let key = null;
  let expectKey = false;
  let awaiting = false;
  for (; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c === 34) {
      const end = stringEnd(text, i + 1);
      const body = decoded(text, i + 1, end - 1);
      if (depth === 0) {
        if (expectKey) key = body;
        else if (awaiting && key !== null) members[key] = body;
        awaiting = false;
      }
      i = end - 1;
      continue;
    }
    if (c === 32 || c === 10 || c === 13 || c === 9) continue;
    awaiting = false;
    if (c === 123 || c === 91) depth++;
    else if (c === 125 || c === 93) {
      if (depth === 0) break;
      depth--;
    } else if (depth === 0 && c === 44) expectKey = true;
    else if (depth === 0 && c === 58) {
      expectKey = false;
      awaiting = true;
    }
  }
  return members;
}

// Past the closing quote of the string whose body starts at i (or the text's end).
function stringEnd(text, i) {
  for (; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c === 92) i++;
    else if (c === 34) return i + 1;
  }
  return text.length;
}

function resolve(schema, node) {
  while (node && node.$ref) {
    node = node.$ref.slice(2).split("/").reduce((at, part) => at[part], schema);
  }
  return node;
}

// The schema of a record's member by its key, in any letter case.
function member(schema, record, key) {
  const properties = record?.properties ?? {};
  const name = Object.keys(properties).find((field) => field.toLowerCase() === key.toLowerCase());
  return name === undefined ? undefined : resolve(schema, properties[name]);
}

// Whether value (an object of string members, or a string) is valid under
// node, for the keywords the schema's if branches use.
function holds(schema, node, value) {
  node = resolve(schema, node);
  if (node === true || node === undefined) return true;
  if (node === false) return false;
  if (node.type !== undefined) {
    const kind = value === null ? "null" : typeof value === "string" ? "string" : "object";
    if (![node.type].flat().includes(kind)) return false;
  }
  if ("const" in node && value !== node.const) return false;
  if (node.required && !node.required.every((key) => typeof value === "object" && key in value)) return false;
  for (const [key, sub] of Object.entries(node.properties ?? {})) {
    if (typeof value === "object" && value !== null && key in value && !holds(schema, sub, value[key])) return false;
  }
  if (node.not !== undefined && holds(schema, node.not, value)) return false;
  if (node.anyOf && !node.anyOf.some((sub) => holds(schema, sub, value))) return false;
  if (node.allOf && !node.allOf.every((sub) => holds(schema, sub, value))) return false;
  return true;
}

// The value a field is put in with: the text, and the part of it selected
// (to type over) or the place of the cursor in it.
function placeholder(property) {
  const kinds = [property?.type ?? "string"].flat();
  if (kinds.includes("integer")) return { value: "0", select: [0, 1] };
  if (kinds.includes("array")) return { value: "[]", select: [1, 1] };
  if (kinds.includes("object")) return { value: "{}", select: [1, 1] };
  return { value: '""', select: [1, 1] };
}

// The suggestions at index: [{text, detail, insert, select}], where text is
// the word or key offered (a JSON string), insert what goes in and select
// the selection after it (relative to the insertion's start); and the index
// range the insertion replaces.
export function suggestionsAt(schema, text, index) {
  const { stack, inString, partial } = contextAt(text, index);
  if (stack.length === 0) return { items: [], from: index, to: index };
  let node = resolve(schema, schema);
  for (const frame of stack.slice(0, -1)) {
    if (!node) break;
    node = frame.array ? resolve(schema, node.items) : member(schema, node, frame.key ?? "");
  }
  const top = stack.at(-1);
  // At a string's opening quote, the string is what an offer replaces.
  const atQuote = inString < 0 && text[index] === '"';
  const end = inString >= 0 ? closingQuote(text, index) : atQuote ? stringEnd(text, index + 1) : index;
  const range = { from: inString >= 0 ? inString : index, to: end };
  const starts = (word) => word.toLowerCase().startsWith(partial.toLowerCase());
  if (!node || top.array) return { items: [], ...range };
  if (top.expectKey) {
    // A member after the insertion needs a comma between.
    const rest = text.slice(end, end + 200).match(/^\s*(.)/s)?.[1];
    const comma = rest === '"' ? ", " : "";
    const named = rest === ":"; // a key in place already: only the name changes
    const items = Object.entries(node.properties ?? {})
      .filter(([name]) => !top.keys.has(name.toLowerCase()) || name.toLowerCase() === partial.toLowerCase())
      .filter(([name]) => starts(name))
      .map(([name, property]) => {
        const resolved = resolve(schema, property);
        const key = `${JSON.stringify(name)}: `;
        const { value, select } = placeholder(resolved);
        if (named) {
          const insert = JSON.stringify(name);
          return { text: insert, detail: resolved.description ?? "", insert, select: [insert.length, insert.length] };
        }
        return {
          text: JSON.stringify(name),
          detail: resolved.description ?? "",
          insert: key + value + comma,
          select: [key.length + select[0], key.length + select[1]],
        };
      });
    return { items, ...range };
  }
  // The object around the cursor, for the branches that hold of it.
  const members = { ...top.members, ...membersAfter(text, index, inString) };
  const sources = [member(schema, node, top.key ?? "")];
  for (const branch of node.allOf ?? []) {
    if (branch.then && holds(schema, branch.if, members)) sources.push(member(schema, branch.then, top.key ?? ""));
  }
  const seen = new Set();
  const items = [];
  const offer = (word, detail) => {
    if (typeof word !== "string" || seen.has(word) || !starts(word)) return;
    seen.add(word);
    const insert = JSON.stringify(word);
    items.push({ text: insert, detail, insert, select: [insert.length, insert.length] });
  };
  for (const source of sources.filter(Boolean)) {
    for (const word of source.anyOf ?? []) if ("const" in word) offer(word.const, word.description ?? "");
  }
  for (const source of sources.filter(Boolean).reverse()) {
    for (const example of source.examples ?? []) offer(example, "for example");
  }
  return { items, ...range };
}

// Just past the closing quote of the string that the cursor is in, or the cursor itself.
function closingQuote(text, index) {
  for (let i = index; i < text.length && text[i] !== "\n"; i++) {
    if (text[i] === "\\") i++;
    else if (text[i] === '"') return i + 1;
  }
  return index;
}
