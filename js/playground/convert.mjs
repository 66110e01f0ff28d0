// SPDX-License-Identifier: Apache-2.0
// One text's conversion as the page shows it: the warnings as aqlgen-convert
// lists them (in document order, the error after them), the query and the
// bound form, or the error's line in their place. The same on the page's
// thread and in the worker.
import { AqlgenError, documentWarnings, generateAQL, generateBoundQueries } from "../dist/browser.mjs";

export function convert(text, { boundValues, relations }) {
  const started = performance.now();
  // The warnings that go with an error are the library's choice (those
  // before its place, or all of them after the generation).
  const found = documentWarnings(text, { boundValues, relations }).map((w) => ({ kind: w.severity, ...w }));
  let query;
  let bound;
  let error = null;
  try {
    query = generateAQL(text, { relations });
    bound = JSON.stringify(generateBoundQueries(text, { relations }), null, 2);
  } catch (e) {
    if (!(e instanceof AqlgenError)) throw e;
    error = { line: e.line, column: e.column, message: e.message };
    found.push({ kind: "error", code: e.code, message: e.message, offset: e.offset, line: e.line, column: e.column,
      path: e.path, hint: e.hint });
  }
  return { found, query, bound, error, elapsed: performance.now() - started };
}
