// SPDX-License-Identifier: Apache-2.0
// Builds the package: the WebAssembly with emscripten (emcmake cmake on the
// project, into build/wasm or AQLGEN_WASM_BUILD), then dist/ from it and
// from src/. Needs Debian's emscripten (apt-get install emscripten).
import { execFileSync } from "node:child_process";
import { copyFileSync, existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { availableParallelism, cpus } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
export const packageDir = resolve(here, "..");
export const projectDir = resolve(packageDir, "..");
export const buildDir = resolve(process.env.AQLGEN_WASM_BUILD || join(projectDir, "build", "wasm"));
const dist = join(packageDir, "dist");

function run(command, args, options = {}) {
  try {
    execFileSync(command, args, { stdio: ["ignore", "inherit", "inherit"], ...options });
  } catch (error) {
    if (error.code === "ENOENT") {
      console.error(`build: ${command} not found; Debian: apt-get install emscripten cmake`);
    }
    process.exit(1);
  }
}

export function buildWasm() {
  // emscripten's optimiser runs under the node on PATH and needs Debian's
  // acorn, which lives in /usr/share/nodejs.
  const nodePath = ["/usr/share/nodejs", process.env.NODE_PATH].filter(Boolean).join(":");
  const env = { ...process.env, NODE_PATH: nodePath };
  if (!existsSync(join(buildDir, "CMakeCache.txt"))) {
    run(
      "emcmake",
      [
        "cmake", "-S", projectDir, "-B", buildDir, "-DCMAKE_BUILD_TYPE=Release",
        "-DAQLGEN_BUILD_TESTS=OFF", "-DAQLGEN_BUILD_BENCH=OFF", "-DAQLGEN_STATIC_RUNTIME=OFF",
      ],
      { env, stdio: ["ignore", "ignore", "inherit"] },
    );
  }
  run("cmake", ["--build", buildDir, "--target", "aqlgen_js", "--parallel", jobs()], { env });
}

// aqlgen-convert and the static library, natively, from the same sources
// (into build/wasm-ref): what the tests compare with and the benchmark
// measures beside the package.
export const referenceDir = join(projectDir, "build", "wasm-ref");
export function buildReference(...targets) {
  run("cmake", ["-S", projectDir, "-B", referenceDir, "-DCMAKE_BUILD_TYPE=Release", "-DAQLGEN_BUILD_TESTS=OFF",
    "-DAQLGEN_BUILD_BENCH=OFF"], { stdio: ["ignore", "ignore", "inherit"] });
  run("cmake", ["--build", referenceDir, "--parallel", jobs(), "--target", ...targets]);
}

function jobs() {
  return String(typeof availableParallelism === "function" ? availableParallelism() : cpus().length);
}

// The CommonJS form of an ES module that imports nothing and exports only
// declarations.
function commonJS(source) {
  const names = [];
  const body = source.replace(/^export (class|function|const) (\w+)/gm, (_, kind, name) => {
    names.push(name);
    return `${kind} ${name}`;
  });
  if (/^\s*(import|export)\b/m.test(body)) throw new Error("build: api.mjs must import nothing");
  return `"use strict";\n${body}\nmodule.exports = { ${names.join(", ")} };\n`;
}

export function assemble() {
  const out = join(buildDir, "js");
  const wasm = readFileSync(join(out, "aqlgen.wasm"));
  if (!wasm.equals(readFileSync(join(out, "aqlgen-node.wasm")))) {
    throw new Error("build: the two links gave different .wasm files");
  }
  rmSync(dist, { recursive: true, force: true });
  mkdirSync(dist);
  writeFileSync(join(dist, "aqlgen.wasm"), wasm);
  copyFileSync(join(out, "aqlgen.mjs"), join(dist, "aqlgen.mjs"));
  copyFileSync(join(out, "aqlgen-node.cjs"), join(dist, "aqlgen-node.cjs"));
  for (const file of ["api.mjs", "node.cjs", "node.mjs", "browser.mjs"]) {
    copyFileSync(join(packageDir, "src", file), join(dist, file));
  }
  writeFileSync(join(dist, "api.cjs"), commonJS(readFileSync(join(packageDir, "src", "api.mjs"), "utf8")));
  // The document's JSON Schema, exported as aqlgen/schema.json.
  copyFileSync(join(projectDir, "schema", "aqlgen.schema.json"), join(dist, "schema.json"));
  const licence = join(projectDir, "LICENSE");
  if (existsSync(licence)) copyFileSync(licence, join(dist, "LICENSE"));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  buildWasm();
  assemble();
}
