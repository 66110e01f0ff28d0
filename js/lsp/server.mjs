#!/usr/bin/env node
// SPDX-License-Identifier: Apache-2.0
// aqlgen-lsp: a language server for query description documents. It
// publishes the converter's errors, warnings and notes as the user types,
// fixes what a hint names, completes fields and words from the schema,
// shows a condition's written AQL on hover and the whole query through a
// code lens. Over standard input and output unless told otherwise
// (--stdio, --node-ipc, --socket=PORT, --pipe=NAME, as
// vscode-languageserver takes them).

import { readFileSync } from "node:fs";

import * as lsp from "vscode-languageserver/node";
import { TextDocument } from "vscode-languageserver-textdocument";

import * as api from "../dist/node.mjs";
import { analyse } from "./analysis.mjs";
import { complete } from "./completion.mjs";
import { codeActions, hover, wholeQueryMarkdown } from "./features.mjs";
import { parseTree } from "./json-tree.mjs";
import { Encodings, Places, utf16Range } from "./positions.mjs";
import { Schema } from "./schema.mjs";

const SHOW_QUERY = "aqlgen.showQuery";
const Severity = { error: 1, warning: 2, note: 3 };

if (process.argv.includes("--version")) {
  console.log(`aqlgen-lsp ${api.version}`);
  process.exit(0);
}
if (process.argv.includes("--help") || process.argv.includes("-h")) {
  console.log("Usage: aqlgen-lsp [--stdio | --node-ipc | --socket=PORT | --pipe=NAME]\n" +
    "A language server for aqlgen's query description documents (JSON), over standard input and output by default.\n" +
    "Settings (initializationOptions or the section \"aqlgen\"): relations, strict, debounce (milliseconds).");
  process.exit(0);
}

const schema = new Schema(JSON.parse(readFileSync(new URL("../dist/schema.json", import.meta.url), "utf8")));
const transport = process.argv.some((a) => /^--(stdio|node-ipc|socket|pipe)/.test(a));
const connection = transport
  ? lsp.createConnection(lsp.ProposedFeatures.all)
  : lsp.createConnection(lsp.ProposedFeatures.all, process.stdin, process.stdout);

let encoding = "utf-16";
let snippets = false;
let pullConfiguration = false;
let settings = { relations: false, strict: false, debounce: 200 };
const documents = new Map(); // uri -> {document, timer, analysis, tree, places, lspDiagnostics}
const probes = new Map(); // the MatchType words' forms under a DataType, kept between requests

function readSettings(value) {
  const given = value?.aqlgen ?? value ?? {};
  const next = { ...settings };
  if (typeof given.relations === "boolean") next.relations = given.relations;
  if (typeof given.strict === "boolean") next.strict = given.strict;
  if (Number.isFinite(given.debounce) && given.debounce >= 0) next.debounce = given.debounce;
  return next;
}

connection.onInitialize((params) => {
  const offered = params.capabilities.general?.positionEncodings ?? ["utf-16"];
  encoding = offered.find((e) => Encodings.includes(e)) ?? "utf-16";
  snippets = Boolean(params.capabilities.textDocument?.completion?.completionItem?.snippetSupport);
  pullConfiguration = Boolean(params.capabilities.workspace?.configuration);
  settings = readSettings(params.initializationOptions);
  return {
    capabilities: {
      positionEncoding: encoding,
      textDocumentSync: { openClose: true, change: lsp.TextDocumentSyncKind.Incremental },
      completionProvider: { triggerCharacters: ['"'] },
      hoverProvider: true,
      codeActionProvider: { codeActionKinds: [lsp.CodeActionKind.QuickFix] },
      codeLensProvider: { resolveProvider: false },
      executeCommandProvider: { commands: [SHOW_QUERY] },
    },
    serverInfo: { name: "aqlgen-lsp", version: api.version },
  };
});

async function refreshSettings() {
  if (pullConfiguration) {
    try {
      const [value] = await connection.workspace.getConfiguration([{ section: "aqlgen" }]);
      if (value && typeof value === "object") settings = readSettings({ aqlgen: value });
    } catch {
      // A client that cannot answer keeps the settings it gave at initialisation.
    }
  }
  for (const uri of documents.keys()) publish(uri);
}

connection.onInitialized(() => {
  if (pullConfiguration) refreshSettings();
});

connection.onDidChangeConfiguration((params) => {
  if (params.settings && typeof params.settings === "object" && !pullConfiguration) settings = readSettings(params.settings);
  refreshSettings();
});

// The library's verdict on the document's current text, as diagnostics.
function publish(uri) {
  const entry = documents.get(uri);
  if (!entry) return;
  clearTimeout(entry.timer);
  entry.timer = null;
  const analysis = analyse(api, entry.document.getText(), settings);
  const places = current(entry);
  entry.analysis = analysis;
  entry.lspDiagnostics = analysis.diagnostics.map((d) => {
    const diagnostic = {
      range: places.range(d.start, d.end),
      severity: Severity[d.severity],
      code: d.code,
      source: "aqlgen",
      message: d.hint ? `${d.message}; ${d.hint}` : d.message,
    };
    const data = {};
    if (d.hint) data.hint = d.hint;
    if (d.path) data.path = d.path;
    if (d.hint || d.path) diagnostic.data = data;
    return diagnostic;
  });
  connection.sendDiagnostics({ uri, version: entry.document.version, diagnostics: entry.lspDiagnostics });
}

// The places and the tree of the entry's current version, made when first needed.
function current(entry) {
  if (!entry.places || entry.places.version !== entry.document.version || entry.places.document !== entry.document) {
    entry.places = new Places(entry.document, encoding);
    entry.tree = undefined;
  }
  return entry.places;
}

function treeOf(entry) {
  current(entry);
  if (entry.tree === undefined) entry.tree = parseTree(entry.document.getText());
  return entry.tree;
}

connection.onDidOpenTextDocument(({ textDocument: { uri, languageId, version, text } }) => {
  documents.set(uri, { document: TextDocument.create(uri, languageId, version, text), timer: null });
  publish(uri);
});

connection.onDidChangeTextDocument(({ textDocument: { uri, version }, contentChanges }) => {
  const entry = documents.get(uri);
  if (!entry) return;
  // Each change's range is of the text the changes before it left.
  let document = entry.document;
  for (const change of contentChanges) {
    const converted = change.range ? { ...change, range: utf16Range(document, change.range, encoding) } : change;
    document = TextDocument.update(document, [converted], version);
  }
  entry.document = document;
  entry.analysis = null;
  clearTimeout(entry.timer);
  entry.timer = setTimeout(() => {
    // Outside any request: a failure (memory ran out) is logged, and the server goes on.
    try {
      publish(uri);
    } catch (error) {
      connection.console.error(`aqlgen-lsp: ${uri}: ${error?.message ?? error}`);
    }
  }, settings.debounce);
});

connection.onDidCloseTextDocument(({ textDocument: { uri } }) => {
  const entry = documents.get(uri);
  if (entry) clearTimeout(entry.timer);
  documents.delete(uri);
  connection.sendDiagnostics({ uri, diagnostics: [] });
});

// A request's view of a document. Its analysis is brought up to date when
// the request reads it (so that a code action right after a keystroke sees
// that keystroke's verdict); completion and hover over a condition need
// only the tree.
function contextOf(uri) {
  const entry = documents.get(uri);
  if (!entry) return null;
  const places = current(entry);
  if (probes.size > 4096) probes.clear();
  return {
    api, schema, settings, snippets, probes, places,
    text: entry.document.getText(),
    tree: treeOf(entry),
    get analysis() {
      if (!entry.analysis) publish(uri);
      return entry.analysis;
    },
    get lspDiagnostics() {
      return this.analysis && entry.lspDiagnostics;
    },
  };
}

connection.onCompletion(({ textDocument, position }) => {
  const context = contextOf(textDocument.uri);
  if (!context) return [];
  context.index = context.places.index(position);
  return complete(context);
});

connection.onHover(({ textDocument, position }) => {
  const context = contextOf(textDocument.uri);
  if (!context) return null;
  context.index = context.places.index(position);
  return hover(context);
});

connection.onCodeAction(({ textDocument, range }) => {
  const context = contextOf(textDocument.uri);
  return context ? codeActions(context, textDocument.uri, range) : [];
});

connection.onCodeLens(({ textDocument }) => {
  const context = contextOf(textDocument.uri);
  if (!context) return [];
  const { queries, diagnostics } = context.analysis;
  const title = queries
    ? `AQL: ${queries.length} ${queries.length === 1 ? "query" : "queries"}, show`
    : `AQL: does not convert (${diagnostics[diagnostics.length - 1].code})`;
  const at = context.tree ? context.tree.start : 0;
  return [{ range: context.places.range(at, at), command: { title, command: SHOW_QUERY, arguments: [textDocument.uri] } }];
});

// The whole query: the text as aqlgen writes it and the bound form, as the
// command's result; the text is shown to the user as a message too.
connection.onExecuteCommand(({ command, arguments: args }) => {
  if (command !== SHOW_QUERY) return null;
  const context = contextOf(args?.[0]);
  if (!context) return null;
  const { analysis } = context;
  if (!analysis.queries) {
    connection.sendNotification("window/showMessage", { type: lsp.MessageType.Error, message: wholeQueryMarkdown(analysis, settings) });
    return { error: analysis.diagnostics[analysis.diagnostics.length - 1].message };
  }
  const text = analysis.queries.map((q) => ` \n${q}`).join("");
  const bound = api.generateBoundQueries(context.text.replace(/^\uFEFF/, ""), { relations: settings.relations });
  connection.sendNotification("window/showMessage", { type: lsp.MessageType.Info, message: text });
  return { text, bound };
});

connection.listen();
