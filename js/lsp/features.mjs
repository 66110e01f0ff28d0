// SPDX-License-Identifier: Apache-2.0
// The requests that read one version of a document: hover over a
// condition (its text and bound forms), over Return (the whole query), and
// the code actions that apply a diagnostic's hint.

import { conditionAt, conditionForms, fieldPath } from "./conditions.mjs";
import { readHint } from "./analysis.mjs";
import { objectsAround } from "./json-tree.mjs";

function fence(text) {
  const ticks = text.includes("```") ? "````" : "```";
  return `${ticks}aql\n${text}\n${ticks}`;
}

// The entity indices of Return.Entities, as the tree holds them (null when
// it is not a plain list of integers).
function returnedEntities(schema, tree) {
  if (tree?.kind !== "object") return null;
  const member = tree.members.find((m) => m.key && schema.fieldOf(schema.root, m.key.value)?.name === "Return");
  if (member?.value?.kind !== "object") return null;
  const record = schema.fieldOf(schema.root, member.key.value).schema;
  const list = member.value.members.find((m) => m.key && schema.fieldOf(record, m.key.value)?.name === "Entities");
  if (list?.value?.kind !== "array" || !list.value.items.every((item) => item.kind === "number")) return null;
  return list.value.items.map((item) => Number(item.value));
}

export function wholeQueryMarkdown(analysis, settings) {
  if (!analysis.queries) {
    const failure = analysis.diagnostics.filter((d) => d.severity === "error").pop();
    return `The document does not convert${failure ? `: ${failure.message}` : ""}`;
  }
  const text = analysis.queries.map((q) => ` \n${q}`).join("");
  const what = `${analysis.queries.length} ${analysis.queries.length === 1 ? "query" : "queries"}${settings.relations ? ", relations included" : ""}`;
  return `**The AQL query** (${what})\n\n${fence(text)}`;
}

export function hover(context) {
  const { api, schema, text, tree, index, places, settings } = context;
  if (!tree) return null;
  const found = objectsAround(tree, index);
  if (!found.length) return null;
  const path = fieldPath(schema, found);
  // Over the key of Return (or anywhere in it): the whole query.
  const onKey = found.length === 1 && tree.kind === "object" && tree.members.find((m) => m.key && index >= m.key.start && index <= m.key.end);
  if (onKey && schema.fieldOf(schema.root, onKey.key.value)?.name === "Return") path.unshift("Return");
  if (path[0] === "Return") {
    return { contents: { kind: "markdown", value: wholeQueryMarkdown(context.analysis, settings) } };
  }
  const where = conditionAt(path.slice(0, 4));
  if (!where || found.length < 5) return null;
  const condition = found[4].node;
  const list = found[3].node;
  if (!condition.closed) return null;
  const source = text.slice(condition.start, condition.end);
  const listSource = list.closed ? text.slice(list.start, list.end) : null;
  const forms = conditionForms(api, where.owner, source, listSource, where.position);
  const lines = [`**Condition ${where.position} of ${where.owner} ${where.index}**`];
  if (where.owner === "relation" && !settings.relations) {
    lines.push("Relations take no part in the query text (setting `relations` is off); with it, every edge of the path holds:");
  } else if (where.owner === "entity") {
    const returned = returnedEntities(schema, tree);
    if (returned && !returned.includes(where.index)) lines.push(`Entity ${where.index} is not returned, so this condition is not in the query; it would be written:`);
  }
  if (forms.error) {
    lines.push(`No written form: ${forms.error}`);
  } else {
    lines.push(fence(forms.text));
    if (forms.bound) {
      const numbered = forms.bound.alone ? "numbered as if it stood alone, as the list does not convert whole" :
        where.owner === "entity" ? "numbered as in its entity's query" : "numbered among its relation's conditions";
      lines.push(`Bound (${numbered}):`, fence(forms.bound.expression), `\`${JSON.stringify(forms.bound.bindVars)}\``);
    }
  }
  return { contents: { kind: "markdown", value: lines.join("\n\n") }, range: places.range(condition.start, condition.end) };
}

// The edit a diagnostic's hint asks for, or null: the word at its place
// replaced, or the named field of the same record set.
function hintEdit({ schema, text, tree, places }, d) {
  const hint = readHint(d.hint);
  if (!hint) return null;
  if (!hint.field) {
    if (text[d.start] !== '"') return null;
    return { title: `Change to ${hint.literal}`, edit: { range: places.range(d.start, d.end), newText: hint.literal } };
  }
  const found = tree ? objectsAround(tree, d.start) : [];
  for (let k = found.length - 1; k >= 0; k--) {
    const node = found[k].node;
    if (node.kind !== "object") continue;
    const record = schema.at(found.slice(1, k + 1).map((c) => c.step));
    if (!record || !schema.fields(record).some((f) => f.name === hint.field)) continue;
    const member = [...node.members].reverse().find((m) => m.key && schema.fieldOf(record, m.key.value)?.name === hint.field);
    const title = `Set ${hint.field} to ${hint.literal}`;
    if (member?.value && member.value.kind !== "object" && member.value.kind !== "array") {
      return { title, edit: { range: places.range(member.value.start, member.value.end), newText: hint.literal } };
    }
    if (member) return null;
    const after = node.start + 1;
    const empty = !node.members.length;
    return { title, edit: { range: places.range(after, after), newText: `${JSON.stringify(hint.field)}: ${hint.literal}${empty ? "" : ", "}` } };
  }
  return null;
}

export function codeActions(context, uri, range) {
  const { analysis, places } = context;
  if (!analysis) return [];
  const from = places.index(range.start);
  const to = places.index(range.end);
  const actions = [];
  analysis.diagnostics.forEach((d, k) => {
    if (d.end < from || d.start > to) return;
    const fix = hintEdit(context, d);
    if (!fix) return;
    actions.push({
      title: fix.title,
      kind: "quickfix",
      isPreferred: true,
      diagnostics: [context.lspDiagnostics[k]],
      edit: { changes: { [uri]: [fix.edit] } },
    });
  });
  return actions;
}
