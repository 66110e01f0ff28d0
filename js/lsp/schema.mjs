// SPDX-License-Identifier: Apache-2.0
// The package's JSON Schema (dist/schema.json), read generically: which
// record a place of the document is, the fields it has, how a key names one
// (exactly, or by one of the patterns that take it in any letter case), and
// the words a field lists (const and enum, in anyOf, oneOf and allOf, through
// $ref). Nothing here names a record or a word: a field or word the schema
// gains is offered as soon as the schema has it.

export class Schema {
  constructor(root) {
    this.root = root;
    this.patterns = new Map();
  }

  // A "#/..." reference, resolved (other references are not followed).
  resolve(node, seen = 0) {
    while (node && typeof node.$ref === "string" && node.$ref.startsWith("#") && seen++ < 32) {
      let target = this.root;
      for (const part of node.$ref.slice(1).split("/").filter(Boolean)) {
        target = target?.[part.replace(/~1/g, "/").replace(/~0/g, "~")];
      }
      node = target;
    }
    return node;
  }

  regex(pattern) {
    let re = this.patterns.get(pattern);
    if (re === undefined) {
      try {
        re = new RegExp(pattern, "u");
      } catch {
        re = null;
      }
      this.patterns.set(pattern, re);
    }
    return re;
  }

  // The subschemas that together describe node: itself and those it
  // combines with allOf (each resolved).
  parts(node) {
    const out = [];
    const walk = (n, depth) => {
      n = this.resolve(n);
      if (!n || typeof n !== "object" || depth > 8) return;
      out.push(n);
      for (const sub of n.allOf ?? []) walk(sub, depth + 1);
    };
    walk(node, 0);
    return out;
  }

  // The fields of a record: [{name, schema}] in the schema's order.
  fields(record) {
    const fields = [];
    const names = new Set();
    for (const part of this.parts(record)) {
      for (const [name, schema] of Object.entries(part.properties ?? {})) {
        if (!names.has(name)) {
          names.add(name);
          fields.push({ name, schema });
        }
      }
    }
    return fields;
  }

  // The field a key fills: its exact name, else the field whose patterns
  // take the key; null for a key that names no field.
  fieldOf(record, key) {
    const fields = this.fields(record);
    const exact = fields.find((field) => field.name === key);
    if (exact) return exact;
    for (const part of this.parts(record)) {
      for (const [pattern, schema] of Object.entries(part.patternProperties ?? {})) {
        if (this.regex(pattern)?.test(key)) {
          const target = this.resolve(schema);
          return fields.find((field) => this.resolve(field.schema) === target) ?? { name: key, schema };
        }
      }
    }
    return null;
  }

  // The schema of the value at a path of keys and indices from the top,
  // or null where the schema says nothing.
  at(path) {
    let node = this.root;
    for (const step of path) {
      if (!node) return null;
      if (typeof step === "number") {
        node = this.parts(node).map((p) => p.items).find(Boolean) ?? null;
      } else {
        node = this.fieldOf(node, step)?.schema ?? null;
      }
    }
    return node ? this.resolve(node) : null;
  }

  // The first JSON type a schema takes other than null.
  kind(node) {
    for (const part of this.parts(node)) {
      const types = Array.isArray(part.type) ? part.type : part.type ? [part.type] : [];
      const kind = types.find((t) => t !== "null");
      if (kind) return kind;
      if (part.properties) return "object";
      if (part.items) return "array";
    }
    return null;
  }

  description(node) {
    for (const part of this.parts(node)) if (typeof part.description === "string") return part.description;
    return undefined;
  }

  // A value to start a field with, from the schema's default or examples.
  example(node) {
    for (const part of this.parts(node)) {
      if (part.default !== undefined && part.default !== null) return part.default;
      if (Array.isArray(part.examples)) {
        const first = part.examples.find((e) => e !== null);
        if (first !== undefined) return first;
      }
    }
    return undefined;
  }

  // The words a field of a record lists: those of its own schema, and those
  // that the record's conditional parts (if/then/else, in allOf or not) give
  // it, in the schema's order, each once. Given the record's value (plain
  // JSON, keys by the fields they fill), only the branch its if chooses:
  // the words of the case the record is, in that case's own order; without
  // it, every branch's.
  fieldWords(record, name, value) {
    const schemas = [];
    const walk = (n, depth) => {
      n = this.resolve(n);
      if (!n || typeof n !== "object" || depth > 8) return;
      if (n.properties?.[name]) schemas.push(n.properties[name]);
      if (value !== undefined && "if" in n) walk(this.holds(n.if, value) ? n.then : n.else, depth + 1);
      else for (const key of ["then", "else"]) walk(n[key], depth + 1);
      for (const key of ["allOf", "anyOf", "oneOf"]) for (const sub of n[key] ?? []) walk(sub, depth + 1);
    };
    walk(record, 0);
    const words = [];
    const seen = new Set();
    for (const schema of schemas) {
      for (const entry of this.words(schema)) {
        if (!seen.has(entry.word)) {
          seen.add(entry.word);
          words.push(entry);
        }
      }
    }
    return words;
  }

  // Whether a schema takes a value (plain JSON), as far as its keywords
  // type, const, enum, required, properties, not, allOf, anyOf and oneOf
  // tell ($ref followed); any other keyword is taken to hold, so that a
  // branch is passed over only where the schema says it does not apply.
  holds(node, value, depth = 0) {
    node = this.resolve(node);
    if (node === false) return false;
    if (!node || typeof node !== "object" || depth > 16) return true;
    if (node.type !== undefined) {
      const types = Array.isArray(node.type) ? node.type : [node.type];
      if (!types.some((type) => isOfType(value, type))) return false;
    }
    if ("const" in node && !sameValue(value, node.const)) return false;
    if (Array.isArray(node.enum) && !node.enum.some((word) => sameValue(value, word))) return false;
    if (isOfType(value, "object")) {
      for (const key of node.required ?? []) if (!Object.hasOwn(value, key)) return false;
      for (const [key, sub] of Object.entries(node.properties ?? {})) {
        if (Object.hasOwn(value, key) && !this.holds(sub, value[key], depth + 1)) return false;
      }
    }
    if (node.not !== undefined && this.holds(node.not, value, depth + 1)) return false;
    if (Array.isArray(node.allOf) && !node.allOf.every((sub) => this.holds(sub, value, depth + 1))) return false;
    if (Array.isArray(node.anyOf) && !node.anyOf.some((sub) => this.holds(sub, value, depth + 1))) return false;
    if (Array.isArray(node.oneOf) && node.oneOf.filter((sub) => this.holds(sub, value, depth + 1)).length !== 1) return false;
    return true;
  }

  // The words a schema lists: [{word, description}], in the schema's order,
  // each once, without null.
  words(node) {
    const words = [];
    const seen = new Set();
    const add = (word, description) => {
      if (typeof word !== "string" || seen.has(word)) return;
      seen.add(word);
      words.push({ word, description });
    };
    const walk = (n, depth) => {
      n = this.resolve(n);
      if (!n || typeof n !== "object" || depth > 8) return;
      if ("const" in n) add(n.const, n.description);
      for (const word of n.enum ?? []) add(word, n.description);
      for (const key of ["anyOf", "oneOf", "allOf"]) for (const sub of n[key] ?? []) walk(sub, depth + 1);
    };
    walk(node, 0);
    return words;
  }
}

function isOfType(value, type) {
  switch (type) {
    case "null":
      return value === null;
    case "boolean":
      return typeof value === "boolean";
    case "string":
      return typeof value === "string";
    case "number":
      return typeof value === "number";
    case "integer":
      return Number.isInteger(value);
    case "array":
      return Array.isArray(value);
    case "object":
      return value !== null && typeof value === "object" && !Array.isArray(value);
    default:
      return false;
  }
}

// JSON's equality: the same type and the same value, members in any order.
function sameValue(a, b) {
  if (a === b) return true;
  if (Array.isArray(a) || Array.isArray(b)) {
    return Array.isArray(a) && Array.isArray(b) && a.length === b.length && a.every((x, k) => sameValue(x, b[k]));
  }
  if (!isOfType(a, "object") || !isOfType(b, "object")) return false;
  const keys = Object.keys(a);
  return keys.length === Object.keys(b).length && keys.every((key) => Object.hasOwn(b, key) && sameValue(a[key], b[key]));
}
