// SPDX-License-Identifier: Apache-2.0
// npm test: builds the WebAssembly and dist/, builds aqlgen-convert from the
// same sources for the tests to compare with (unless AQLGEN_CONVERT names
// one), then runs every test under Node's test runner: the API, the same
// answers as the C++ library, the packed tarball, and the playground in
// chromium. AQLGEN_JUNIT=FILE writes a JUnit report too. Exits non-zero when
// anything fails.
import { spawnSync } from "node:child_process";
import { readdirSync } from "node:fs";
import { join } from "node:path";

import { assemble, buildReference, buildWasm, packageDir } from "./build.mjs";

buildWasm();
await assemble();

if (!process.env.AQLGEN_CONVERT) buildReference("aqlgen_convert");

const files = readdirSync(join(packageDir, "test")).filter((name) => name.endsWith(".test.mjs")).sort().map((name) => join("test", name));
const reporters = ["--test-reporter=tap", "--test-reporter-destination=stdout"];
if (process.env.AQLGEN_JUNIT) reporters.push("--test-reporter=junit", `--test-reporter-destination=${process.env.AQLGEN_JUNIT}`);
const { status } = spawnSync(process.execPath, ["--test", ...reporters, ...files], { cwd: packageDir, stdio: "inherit" });
process.exit(status ?? 1);
