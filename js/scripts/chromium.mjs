// SPDX-License-Identifier: Apache-2.0
// Chromium for the browser test and the benchmark: AQLGEN_CHROMIUM, else the
// one on PATH, else Debian's /usr/bin/chromium. Never a browser a test tool
// downloads.
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";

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

export async function launchChromium() {
  const { chromium } = await import("playwright-core");
  const executablePath = findChromium();
  if (!executablePath) {
    throw new Error("no chromium: install Debian's (apt-get install chromium) or set AQLGEN_CHROMIUM");
  }
  return chromium.launch({ executablePath, headless: true, args: CHROMIUM_ARGS });
}
