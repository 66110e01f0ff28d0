// SPDX-License-Identifier: Apache-2.0
// Chromium for the browser test and the benchmark: AQLGEN_CHROMIUM, else the
// one on PATH, else Debian's /usr/bin/chromium. Never a browser a test tool
// downloads.
import { execFileSync } from "node:child_process";
import { chmodSync, existsSync, mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

export function findChromium() {
  if (process.env.AQLGEN_CHROMIUM) return process.env.AQLGEN_CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("which", [name], { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] }).trim();
    } catch {
      // not on PATH
    }
  }
  return existsSync("/usr/bin/chromium") ? "/usr/bin/chromium" : null;
}

// playwright-core passes --no-sandbox itself (chromium needs it as root);
// these keep a headless chromium from reaching for the network.
export const CHROMIUM_ARGS = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", "--disable-default-apps"];

// With oneCore, chromium and every process it starts run on one CPU
// (through taskset, where there is one): the page as a slow machine has it.
export async function launchChromium({ oneCore = false } = {}) {
  const { chromium } = await import("playwright-core");
  let executablePath = findChromium();
  if (!executablePath) {
    throw new Error("no chromium: install Debian's (apt-get install chromium) or set AQLGEN_CHROMIUM");
  }
  if (oneCore) {
    const taskset = ["/usr/bin/taskset", "/bin/taskset"].find(existsSync);
    if (!taskset) return null;
    const wrapper = join(mkdtempSync(join(tmpdir(), "aqlgen-chromium-")), "chromium");
    writeFileSync(wrapper, `#!/bin/sh\nexec ${taskset} -c 0 ${JSON.stringify(executablePath)} "$@"\n`);
    chmodSync(wrapper, 0o755);
    executablePath = wrapper;
  }
  return chromium.launch({ executablePath, headless: true, args: CHROMIUM_ARGS });
}
