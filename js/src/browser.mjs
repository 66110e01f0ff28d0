// SPDX-License-Identifier: Apache-2.0
// The package in browsers (and bundlers): aqlgen.wasm beside this file,
// compiled as it streams in, before the package's first use; instances start
// from it synchronously whenever the package needs one (the first, and a new
// one after memory ran out).
import createAqlgenModule from "./aqlgen.mjs";
import { makeApi } from "./api.mjs";

async function compile(url) {
  const response = await fetch(url, { credentials: "same-origin" });
  if (!response.ok) throw new Error(`aqlgen: cannot load ${url}: ${response.status} ${response.statusText}`);
  if (WebAssembly.compileStreaming && response.headers.get("content-type") === "application/wasm") {
    return WebAssembly.compileStreaming(response);
  }
  return WebAssembly.compile(await response.arrayBuffer());
}

const compiled = await compile(new URL("./aqlgen.wasm", import.meta.url));

function newInstance() {
  const module = {
    instantiateWasm(imports, receive) {
      const instance = new WebAssembly.Instance(compiled, imports);
      receive(instance);
      return instance.exports;
    },
    print() {},
    printErr() {},
  };
  createAqlgenModule(module).catch(() => {}); // a failure to start shows below
  if (!module.calledRun) throw new Error("aqlgen: the WebAssembly module did not start");
  return module;
}

const api = makeApi(newInstance);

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
