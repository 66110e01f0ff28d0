// SPDX-License-Identifier: Apache-2.0
// Serves the package's dist/ on the loopback address, for the playground
// (dist/playground/, built from playground/ beside the package's files):
//   npm run playground [-- --port N]     (or PORT=N)
// prints the playground's address. The page gets a Content-Security-Policy
// without 'unsafe-eval' (WebAssembly needs only 'wasm-unsafe-eval').
import { createReadStream, existsSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { dirname, extname, join, normalize, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";

// The package's folder (this file ships in the tarball too, beside dist/).
const packageDir = resolve(dirname(fileURLToPath(import.meta.url)), "..");

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".cjs": "text/javascript; charset=utf-8",
  ".json": "application/json",
  ".wasm": "application/wasm",
  ".png": "image/png",
  ".svg": "image/svg+xml",
};
const POLICY = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self' data:; object-src 'none'; base-uri 'none'";

// Starts the server; resolves to {server, url} once it listens.
export function serve({ root = join(packageDir, "dist"), port = 0, host = "127.0.0.1" } = {}) {
  const server = createServer((request, response) => {
    if (request.method !== "GET" && request.method !== "HEAD") {
      response.writeHead(405, { allow: "GET, HEAD" }).end();
      return;
    }
    let path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    if (path === "/") {
      response.writeHead(302, { location: "/playground/" }).end();
      return;
    }
    if (path.endsWith("/")) path += "index.html";
    const file = normalize(join(root, path));
    if (!file.startsWith(root + sep) || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404, { "content-type": "text/plain" }).end("not found\n");
      return;
    }
    response.writeHead(200, {
      "content-type": TYPES[extname(file)] || "application/octet-stream",
      "content-length": statSync(file).size,
      "cache-control": "no-cache",
      "content-security-policy": POLICY,
      "x-content-type-options": "nosniff",
    });
    if (request.method === "HEAD") response.end();
    else createReadStream(file).pipe(response);
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => {
      server.off("error", reject);
      resolve({ server, url: `http://${host}:${server.address().port}/playground/` });
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const flag = process.argv.indexOf("--port");
  const port = Number(flag > 0 ? process.argv[flag + 1] : process.env.PORT || 8719);
  if (!existsSync(join(packageDir, "dist", "playground", "index.html"))) {
    console.error("playground: dist/ is not built yet; run npm run build first");
    process.exit(1);
  }
  let started;
  try {
    started = await serve({ port });
  } catch (error) {
    if (error.code !== "EADDRINUSE" || flag > 0) throw error;
    started = await serve({ port: 0 }); // the usual port is taken: any free one
  }
  console.log(`aqlgen playground: ${started.url}  (Ctrl-C stops it)`);
}
