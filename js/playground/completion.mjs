// SPDX-License-Identifier: Apache-2.0
// Completion from the document's JSON Schema (aqlgen/schema.json): what may
// stand where the cursor is. In an object, the fields of its record that it
// does not hold yet (keys match in any letter case, as the converter matches
// them); in the value of DataType or MatchType, the words with what each
// gives. Each suggestion with its description from the schema.

// Where index stands in text: the keys and positions from the top down to
// the innermost object or array, whether a key or a value is expected
// there, and the string the cursor is in (its opening quote), if any.
export function contextAt(text, index) {
  const stack = []; // {array, key, keys, expectKey}
  let stringStart = -1;
  let lastString = null;
  for (let i = 0; i < index; i++) {
    const c = text[i];
    if (stringStart >= 0) {
      if (c === "\\") i++;
      else if (c === '"') {
        lastString = decoded(text.slice(stringStart + 1, i));
        const top = stack.at(-1);
        if (top && !top.array && top.expectKey) {
          top.key = lastString;
          top.keys.add(lastString.toLowerCase());
        }
        stringStart = -1;
      }
      continue;
    }
    const top = stack.at(-1);
    if (c === '"') stringStart = i;
    else if (c === "{") stack.push({ array: false, key: null, keys: new Set(), expectKey: true });
    else if (c === "[") stack.push({ array: true, key: null, keys: new Set(), expectKey: false });
    else if (c === "}" || c === "]") stack.pop();
    else if (c === ":" && top && !top.array) top.expectKey = false;
    else if (c === "," && top && !top.array) {
      top.expectKey = true;
      top.key = null;
    }
  }
  return { stack, inString: stringStart, partial: stringStart >= 0 ? text.slice(stringStart + 1, index) : "" };
}

// A key as the document's reader decodes it (as written, where its escapes are not JSON's).
function decoded(body) {
  try {
    return JSON.parse(`"${body}"`);
  } catch {
    return body;
  }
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

// The suggestions at index: [{text, detail}], where text is what to insert
// (a JSON string), and the index range the insertion replaces.
export function suggestionsAt(schema, text, index) {
  const { stack, inString, partial } = contextAt(text, index);
  if (stack.length === 0) return { items: [], from: index, to: index };
  let node = resolve(schema, schema);
  for (const frame of stack.slice(0, -1)) {
    if (!node) break;
    node = frame.array ? resolve(schema, node.items) : member(schema, node, frame.key ?? "");
  }
  const top = stack.at(-1);
  const end = inString >= 0 ? closingQuote(text, index) : index;
  const range = { from: inString >= 0 ? inString : index, to: end };
  const starts = (word) => word.toLowerCase().startsWith(partial.toLowerCase());
  if (!node || top.array) return { items: [], ...range };
  if (top.expectKey) {
    const items = Object.entries(node.properties ?? {})
      .filter(([name]) => !top.keys.has(name.toLowerCase()) || name.toLowerCase() === partial.toLowerCase())
      .filter(([name]) => starts(name))
      .map(([name, property]) => ({ text: JSON.stringify(name), detail: resolve(schema, property).description ?? "" }));
    return { items, ...range };
  }
  const value = member(schema, node, top.key ?? "");
  const items = (value?.anyOf ?? [])
    .filter((word) => "const" in word && starts(word.const))
    .map((word) => ({ text: JSON.stringify(word.const), detail: word.description ?? "" }));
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
