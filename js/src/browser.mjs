// The package in browsers (and bundlers): aqlgen.wasm beside this file,
// fetched and compiled as it streams in, before the module's first use.
import createAqlgenModule from "./aqlgen.mjs";
import { makeApi } from "./api.mjs";

const api = makeApi(await createAqlgenModule());

export const { generateAQL, generateQueries, generateBoundQueries, documentWarnings, locate, AqlgenError, version } =
  api;
