// SPDX-License-Identifier: Apache-2.0
// The package in Node.js, for import: the same instance as require() gives,
// so that AqlgenError is one class whichever way it was loaded.
import api from "./node.cjs";

export const {
  generateAQL,
  generateQueries,
  generateBoundQueries,
  documentWarnings,
  convert,
  locate,
  AqlgenError,
  version,
} = api;
