// SPDX-License-Identifier: Apache-2.0
// The conversion off the page's thread, for long documents: the warnings,
// the query and the bound form of a text, as the page shows them, so that
// typing never waits for a conversion. The listener comes first: a message
// that arrives while the library still loads waits for it, not lost.
const loaded = import("./convert.mjs");

self.addEventListener("message", async (event) => {
  const { convert } = await loaded;
  const { id, text, options } = event.data;
  self.postMessage({ id, ...convert(text, options) });
});
