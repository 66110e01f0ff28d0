// SPDX-License-Identifier: Apache-2.0
// A condition as the query writes it, asked of the library itself: the
// condition's own text (as the document holds it) goes into a small
// document of one entity, or of one relation, whose query is read back. So
// the forms are the library's, whatever a condition holds (keys in any
// letter case, a member named twice, escapes).

// A place in the document by the schema's field names: the keys of the
// chain of containers, read as the fields they fill ([Entities, 0,
// Constraints, 1]); a key that names no field stays as written.
export function fieldPath(schema, found) {
  const path = [];
  let record = schema.root;
  for (const { step } of found.slice(1)) {
    if (typeof step === "number") {
      path.push(step);
      record = record ? schema.parts(record).map((p) => p.items).find(Boolean) : null;
    } else {
      const field = record ? schema.fieldOf(record, step ?? "") : null;
      path.push(field ? field.name : step);
      record = field ? field.schema : null;
    }
  }
  return path;
}

// Where a condition stands: {owner: "entity" | "relation", index, position}
// for a path [Entities, i, Constraints, k] or [Relations, i, Constraints, k].
export function conditionAt(path) {
  if (path.length !== 4 || path[2] !== "Constraints" || typeof path[1] !== "number" || typeof path[3] !== "number") return null;
  if (path[0] === "Entities") return { owner: "entity", index: path[1], position: path[3] };
  if (path[0] === "Relations") return { owner: "relation", index: path[1], position: path[3] };
  return null;
}

const ENTITY_FILTER = "\tFILTER \t";
const ENTITY_END = "\n\tRETURN x\n)";
const RELATION_FILTER = "\t\tFILTER ";
const RELATION_END = "\n\t\tFILTER IS_SAME_COLLECTION(\"x\", v)\n";

// A FILTER line ends with a blank, after the last condition.
function trimmed(expression) {
  return expression.endsWith(" ") ? expression.slice(0, -1) : expression;
}

function entityDocument(constraints) {
  return `{"Return":{"Entities":[0]},"Entities":[{"Type":"x","Constraints":${constraints}}]}`;
}

function relationDocument(constraints) {
  return `{"Return":{"Relations":[0]},"Entities":[{"Type":"x"}],"Relations":[{"Type":"e","EntityFrom":0,"EntityTo":0,"Constraints":${constraints}}]}`;
}

// The text form of one condition (its source text), or {error}.
function textForm(api, owner, source) {
  try {
    if (owner === "entity") {
      const [query] = api.generateQueries(entityDocument(`[${source}]`));
      const start = query.indexOf(ENTITY_FILTER) + ENTITY_FILTER.length;
      return { expression: trimmed(query.slice(start, query.lastIndexOf(ENTITY_END))) };
    }
    const queries = api.generateQueries(relationDocument(`[${source}]`), { relations: true });
    const query = queries[queries.length - 1];
    const start = query.indexOf(RELATION_FILTER) + RELATION_FILTER.length;
    return { expression: query.slice(start, query.lastIndexOf(RELATION_END)) };
  } catch (error) {
    if (!(error instanceof api.AqlgenError)) throw error;
    return { error: error.message };
  }
}

// The bound form of condition k of a list of conditions (the list's source
// text), numbered as in the query of its entity or relation: the bound
// query holds no value, so its conditions part at their joins.
function boundForm(api, owner, listSource, k) {
  try {
    let pieces;
    let bindVars;
    if (owner === "entity") {
      const [bound] = api.generateBoundQueries(entityDocument(listSource));
      const start = bound.query.indexOf(ENTITY_FILTER) + ENTITY_FILTER.length;
      pieces = trimmed(bound.query.slice(start, bound.query.lastIndexOf(ENTITY_END))).split(" AND\n\t\t");
      bindVars = bound.bindVars;
    } else {
      const queries = api.generateBoundQueries(relationDocument(listSource), { relations: true });
      const bound = queries[queries.length - 1];
      pieces = bound.query.split("\n").filter((line) => line.startsWith(RELATION_FILTER)).slice(0, -1)
        .map((line) => line.slice(RELATION_FILTER.length));
      bindVars = bound.bindVars;
    }
    const expression = pieces[k];
    if (expression === undefined) return null;
    const named = {};
    for (const [, name] of expression.matchAll(/@(\w+)/g)) if (name in bindVars) named[name] = bindVars[name];
    return { expression, bindVars: named };
  } catch (error) {
    if (!(error instanceof api.AqlgenError)) throw error;
    return null;
  }
}

// Both forms of a condition: source is its text, listSource that of the
// list it is element k of (null when the list cannot be taken whole).
export function conditionForms(api, owner, source, listSource, k) {
  const text = textForm(api, owner, source);
  if (text.error) return { error: text.error };
  const inList = listSource ? boundForm(api, owner, listSource, k) : null;
  const bound = inList ?? boundForm(api, owner, `[${source}]`, 0);
  if (bound && !inList) bound.alone = true;
  return { text: text.expression, bound };
}

// How a MatchType word is written under a DataType (absent: null), with
// the condition's attribute and value where they convert: {expression,
// selects} where selects is false when the word gets == only because the
// DataType has no operator for it, or is no listed word.
export function matchTypeProbe(api, dataType, word, attribute, value) {
  const tries = [[attribute ?? "a", value ?? "0"], ["a", "0"]];
  for (const [a, v] of tries) {
    const condition = { Attribute: a, Value: v, MatchType: word };
    if (dataType !== null) condition.DataType = dataType;
    const document = entityDocument(JSON.stringify([condition]));
    try {
      const [query] = api.generateQueries(document);
      const start = query.indexOf(ENTITY_FILTER) + ENTITY_FILTER.length;
      const expression = trimmed(query.slice(start, query.lastIndexOf(ENTITY_END)));
      const warnings = api.documentWarnings(document);
      const selects = !warnings.some((w) => w.code === "OperatorFallsToEquality" || w.code === "NearMissMatchType");
      return { expression, selects };
    } catch (error) {
      if (!(error instanceof api.AqlgenError)) throw error;
    }
  }
  return { expression: null, selects: false };
}
