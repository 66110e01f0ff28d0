// The package in Node.js, for require(): the module compiled and started
// synchronously from aqlgen.wasm beside this file.
"use strict";
const { readFileSync } = require("node:fs");
const { join } = require("node:path");
const createAqlgenModule = require("./aqlgen-node.cjs");
const { makeApi } = require("./api.cjs");

module.exports = makeApi(createAqlgenModule({ wasmBinary: readFileSync(join(__dirname, "aqlgen.wasm")) }));
