// SPDX-License-Identifier: Apache-2.0
// The package in Node.js, for require(): aqlgen.wasm beside this file,
// compiled once, synchronously, and an instance started from it whenever the
// package needs one (the first, and a new one after memory ran out).
"use strict";
const { readFileSync } = require("node:fs");
const { join } = require("node:path");
const createAqlgenModule = require("./aqlgen-node.cjs");
const { makeApi } = require("./api.cjs");

const compiled = new WebAssembly.Module(readFileSync(join(__dirname, "aqlgen.wasm")));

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
  createAqlgenModule(module);
  if (!module.calledRun) throw new Error("aqlgen: the WebAssembly module did not start");
  return module;
}

module.exports = makeApi(newInstance);
