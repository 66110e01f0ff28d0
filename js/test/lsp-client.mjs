// SPDX-License-Identifier: Apache-2.0
// A language client for the tests: aqlgen-lsp as a child process, spoken to
// through vscode-jsonrpc's message connection, as an editor speaks to it;
// the documents it opened kept as vscode-languageserver-textdocument keeps
// them, and each document's latest diagnostics waited for by version.
import { spawn } from "node:child_process";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

import * as rpc from "vscode-jsonrpc/node";
import { TextDocument } from "vscode-languageserver-textdocument";

const here = dirname(fileURLToPath(import.meta.url));
// The server as the package ships it: dist/lsp/, which npm test builds from
// lsp/ (minified) before any test runs.
export const serverPath = resolve(here, "..", "dist", "lsp", "server.mjs");

export async function startServer({ initializationOptions, positionEncodings, configuration, snippets = true } = {}) {
  const child = spawn(process.execPath, [serverPath, "--stdio"], { stdio: ["pipe", "pipe", "inherit"] });
  const connection = rpc.createMessageConnection(new rpc.StreamMessageReader(child.stdout), new rpc.StreamMessageWriter(child.stdin));
  const published = new Map(); // uri -> [{version, diagnostics}]
  const waiters = [];
  const messages = [];
  connection.onNotification("textDocument/publishDiagnostics", (params) => {
    if (!published.has(params.uri)) published.set(params.uri, []);
    published.get(params.uri).push(params);
    for (const waiter of waiters.splice(0)) waiter();
  });
  connection.onNotification("window/showMessage", (params) => messages.push(params));
  connection.onRequest("workspace/configuration", ({ items }) => items.map((item) => (item.section === "aqlgen" ? configuration ?? null : null)));
  connection.listen();
  const capabilities = {
    textDocument: { completion: { completionItem: { snippetSupport: snippets } }, publishDiagnostics: { versionSupport: true } },
    workspace: { configuration: configuration !== undefined },
  };
  if (positionEncodings) capabilities.general = { positionEncodings };
  const initialized = await connection.sendRequest("initialize", { processId: process.pid, rootUri: null, capabilities, initializationOptions });
  connection.sendNotification("initialized", {});

  const documents = new Map();
  let count = 0;
  const client = {
    connection,
    initialized,
    messages,
    documents,
    encoding: initialized.capabilities.positionEncoding,
    // The diagnostics published for the uri's version (its latest by default).
    async diagnostics(uri, version = documents.get(uri)?.version, timeout = 20000) {
      const deadline = Date.now() + timeout;
      for (;;) {
        const found = (published.get(uri) ?? []).findLast((p) => p.version === version);
        if (found) return found.diagnostics;
        if (Date.now() > deadline) throw new Error(`no diagnostics for ${uri} version ${version}`);
        await new Promise((resolve) => {
          waiters.push(resolve);
          setTimeout(resolve, 50);
        });
      }
    },
    // The versions the uri's diagnostics were published for, in order.
    versions(uri) {
      return (published.get(uri) ?? []).map((p) => p.version);
    },
    open(text, uri = `file:///doc${++count}.json`) {
      documents.set(uri, TextDocument.create(uri, "json", 1, text));
      connection.sendNotification("textDocument/didOpen", { textDocument: { uri, languageId: "json", version: 1, text } });
      return uri;
    },
    // One incremental change (a range of the client's encoding, here UTF-16 only).
    change(uri, range, text) {
      const document = documents.get(uri);
      const version = document.version + 1;
      TextDocument.update(document, [{ range, text }], version);
      connection.sendNotification("textDocument/didChange", { textDocument: { uri, version }, contentChanges: [{ range, text }] });
      return version;
    },
    // A workspace edit's changes applied as an editor applies them.
    apply(edit) {
      for (const [uri, edits] of Object.entries(edit.changes ?? {})) {
        const document = documents.get(uri);
        for (const e of [...edits].sort((a, b) => document.offsetAt(b.range.start) - document.offsetAt(a.range.start))) {
          client.change(uri, e.range, e.newText);
        }
      }
    },
    close(uri) {
      connection.sendNotification("textDocument/didClose", { textDocument: { uri } });
      documents.delete(uri);
    },
    request(method, params) {
      return connection.sendRequest(method, params);
    },
    async stop() {
      await connection.sendRequest("shutdown");
      connection.sendNotification("exit");
      await new Promise((resolve) => (child.exitCode !== null ? resolve() : child.on("exit", resolve)));
      connection.dispose();
    },
  };
  return client;
}

// The byte offset in the UTF-8 text of a string index.
export function byteOffset(text, index) {
  return Buffer.byteLength(text.slice(0, index));
}

export const fixtures = join(here, "lsp-fixtures");
