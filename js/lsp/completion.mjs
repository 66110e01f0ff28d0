// SPDX-License-Identifier: Apache-2.0
// Completion from the schema: at a key, the fields of the record the
// cursor is in that it does not hold yet, each inserted with its colon and
// a placeholder for its value (the schema's default or first example where
// it gives one); at a value, the words the field lists, those of the case
// the record is where the schema lists them case by case (if/then). The
// MatchType words are narrowed by the condition's DataType as the library
// reads them: those that select an operator under it come, each with the
// expression it gives, and those that would fall to == do not.

import { cursorContext } from "./json-tree.mjs";
import { matchTypeProbe } from "./conditions.mjs";

const Kind = { Property: 10, EnumMember: 20 };
const Format = { PlainText: 1, Snippet: 2 };

// A value to start a field of this kind with, as a snippet or as text.
function placeholder(schema, node, snippets) {
  const example = schema.example(node);
  const kind = schema.kind(node);
  if (!snippets) return "";
  const escaped = (s) => s.replace(/[$}\\]/g, "\\$&");
  // A text's quotes stay outside the placeholder: typing over it keeps them.
  if (typeof example === "string") return `"\${1:${escaped(JSON.stringify(example).slice(1, -1))}}"`;
  if (example !== undefined && typeof example !== "object") return `\${1:${escaped(JSON.stringify(example))}}`;
  switch (kind) {
    case "string":
      return '"$1"';
    case "integer":
    case "number":
      return "${1:0}";
    case "array":
      return "[$1]";
    case "object":
      return "{$1}";
    default:
      return "$1";
  }
}

function stringValue(member) {
  return member?.value?.kind === "string" ? member.value.value : null;
}

// A value of the tree as plain JSON, each key named by the field it fills
// (as the library reads keys: in any letter case, the later of a member
// named twice); undefined where the text holds no value yet. leave is the
// member left out (the one being completed).
function plainValue(schema, node, record, leave) {
  if (!node) return undefined;
  switch (node.kind) {
    case "string":
      return node.value;
    case "number": {
      const number = Number(node.value);
      return Number.isFinite(number) ? number : undefined;
    }
    case "true":
      return true;
    case "false":
      return false;
    case "null":
      return null;
    case "object": {
      const out = {};
      for (const member of node.members) {
        if (member === leave || !member.key) continue;
        const field = record ? schema.fieldOf(record, member.key.value) : null;
        const value = plainValue(schema, member.value, field ? schema.resolve(field.schema) : null);
        if (value !== undefined) out[field ? field.name : member.key.value] = value;
      }
      return out;
    }
    case "array": {
      const items = record ? schema.parts(record).map((p) => p.items).find(Boolean) ?? null : null;
      return node.items.map((item) => plainValue(schema, item, items ? schema.resolve(items) : null)).filter((v) => v !== undefined);
    }
    default:
      return undefined;
  }
}

// Members named with a leading $ ($schema, $id) tie a document to its
// schema; the editor's own JSON support offers them, and the converter
// reads none (it warns of one as of any member that matches no field).
const forTheEditor = (field) => field.name.startsWith("$");

export function complete({ api, schema, text, tree, index, snippets, places, probes }) {
  if (!tree) return [];
  const context = cursorContext(text, tree, index);
  if (context.at !== "key" && context.at !== "value") return [];
  const chain = context.chain;
  const record = schema.at(chain.slice(1).map((c) => c.step));
  if (!record) return [];

  if (context.at === "key") {
    const editing = context.member;
    const held = new Set();
    for (const member of context.node.members) {
      if (member === editing || !member.key) continue;
      const field = schema.fieldOf(record, member.key.value);
      if (field) held.add(field.name);
    }
    const range = editing?.key ? places.range(editing.key.start, editing.key.end) : places.range(index, index);
    const keyOnly = editing && editing.colon >= 0;
    return schema.fields(record).filter((field) => !held.has(field.name) && !forTheEditor(field)).map((field, k) => {
      const value = keyOnly ? "" : `: ${placeholder(schema, field.schema, snippets)}`;
      return {
        label: field.name,
        kind: Kind.Property,
        detail: schema.kind(field.schema) ?? undefined,
        documentation: schema.description(field.schema),
        sortText: String(k).padStart(4, "0"),
        filterText: `"${field.name}"`,
        insertTextFormat: snippets && !keyOnly ? Format.Snippet : Format.PlainText,
        textEdit: { range, newText: `"${field.name}"${value}` },
      };
    });
  }

  const member = context.member;
  if (!member.key) return [];
  const field = schema.fieldOf(record, member.key.value);
  if (!field) return [];
  let words = schema.fieldWords(record, field.name, plainValue(schema, context.node, record, member));
  if (!words.length) return [];
  const v = member.value;
  const range = v && v.kind !== "object" && v.kind !== "array" ? places.range(v.start, v.end) : places.range(index, index);

  const details = new Map();
  if (field.name === "MatchType") {
    // The condition's other members, by the fields they fill (the later
    // of one named twice, as the library reads it).
    const sibling = (name) => context.node.members.findLast((m) => m.key && schema.fieldOf(record, m.key.value)?.name === name);
    const dataMember = sibling("DataType");
    const dataType = dataMember ? stringValue(dataMember) ?? "" : null;
    const attribute = stringValue(sibling("Attribute"));
    const value = stringValue(sibling("Value"));
    const narrowed = [];
    for (const entry of words) {
      const key = JSON.stringify([dataType, entry.word, attribute, value]);
      let probe = probes.get(key);
      if (!probe) {
        probe = matchTypeProbe(api, dataType, entry.word, attribute, value);
        probes.set(key, probe);
      }
      if (probe.selects) {
        narrowed.push(entry);
        details.set(entry.word, probe.expression);
      }
    }
    words = narrowed;
  }
  return words.map((entry, k) => ({
    label: entry.word === "" ? '""' : entry.word,
    kind: Kind.EnumMember,
    detail: details.get(entry.word) ?? undefined,
    documentation: entry.description,
    sortText: String(k).padStart(4, "0"),
    filterText: JSON.stringify(entry.word),
    insertTextFormat: Format.PlainText,
    textEdit: { range, newText: JSON.stringify(entry.word) },
  }));
}
