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
  // it, in the schema's order, each once.
  fieldWords(record, name) {
    const schemas = [];
    const walk = (n, depth) => {
      n = this.resolve(n);
      if (!n || typeof n !== "object" || depth > 8) return;
      if (n.properties?.[name]) schemas.push(n.properties[name]);
      for (const key of ["then", "else"]) walk(n[key], depth + 1);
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
