// SPDX-License-Identifier: Apache-2.0
// Builds the package: the WebAssembly with emscripten (emcmake cmake on the
// project, into build/wasm or AQLGEN_WASM_BUILD), then dist/ from it, from
// src/, lsp/ and playground/: every script minified by terser (a
// devDependency), the language server in dist/lsp/ and the playground in
// dist/playground/, their "../dist/" imports made "../". Needs Debian's
// emscripten (apt-get install emscripten).
import { execFileSync } from "node:child_process";
import { copyFileSync, existsSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { availableParallelism, cpus } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

import { minify } from "terser";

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

// CMAKE_BUILD_PARALLEL_LEVEL where set, else every core.
function jobs() {
  return process.env.CMAKE_BUILD_PARALLEL_LEVEL ||
    String(typeof availableParallelism === "function" ? availableParallelism() : cpus().length);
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

// A script as it ships: minified, whitespace and comments gone, local names
// short; class names kept (an error's constructor is seen by users), the
// first line kept where it is a #! line.
async function minified(source, file) {
  const module = !file.endsWith(".cjs");
  const result = await minify(source, {
    module,
    compress: { passes: 2 },
    mangle: true,
    keep_classnames: true,
    format: { comments: false },
  });
  if (typeof result.code !== "string") throw new Error(`build: terser gave nothing for ${file}`);
  return result.code;
}

// The files of folder (lsp/ or playground/) into dist/folder: scripts
// minified, the rest copied; in both, "../dist/" becomes "../" (dist/folder
// sits beside what it imports).
async function shipFolder(folder) {
  mkdirSync(join(dist, folder));
  for (const name of readdirSync(join(packageDir, folder)).sort()) {
    const text = readFileSync(join(packageDir, folder, name), "utf8").replaceAll("../dist/", "../");
    const out = /\.[cm]?js$/.test(name) ? await minified(text, name) : text;
    writeFileSync(join(dist, folder, name), out);
  }
}

export async function assemble() {
  const out = join(buildDir, "js");
  const wasm = readFileSync(join(out, "aqlgen.wasm"));
  if (!wasm.equals(readFileSync(join(out, "aqlgen-node.wasm")))) {
    throw new Error("build: the two links gave different .wasm files");
  }
  rmSync(dist, { recursive: true, force: true });
  mkdirSync(dist);
  writeFileSync(join(dist, "aqlgen.wasm"), wasm);
  const scripts = {
    "aqlgen.mjs": readFileSync(join(out, "aqlgen.mjs"), "utf8"),
    "aqlgen-node.cjs": readFileSync(join(out, "aqlgen-node.cjs"), "utf8"),
    "api.cjs": commonJS(readFileSync(join(packageDir, "src", "api.mjs"), "utf8")),
  };
  for (const file of ["api.mjs", "node.cjs", "node.mjs", "browser.mjs"]) {
    scripts[file] = readFileSync(join(packageDir, "src", file), "utf8");
  }
  for (const [file, source] of Object.entries(scripts)) writeFileSync(join(dist, file), await minified(source, file));
  await shipFolder("lsp");
  await shipFolder("playground");
  // The document's JSON Schema, exported as aqlgen/schema.json: the
  // repository's file as it is (a JSON round trip would round its 64-bit
  // bounds).
  copyFileSync(join(projectDir, "schema", "aqlgen.schema.json"), join(dist, "schema.json"));
  const licence = join(projectDir, "LICENSE");
  if (existsSync(licence)) copyFileSync(licence, join(dist, "LICENSE"));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  buildWasm();
  await assemble();
}
