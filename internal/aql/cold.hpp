// SPDX-License-Identifier: Apache-2.0
// AQLGEN_COLD marks a function that runs only when a diagnostic is made (a
// warning's message put together): optimised for size, never inlined into
// the paths that judge a document without one, so that the WebAssembly of
// the many messages stays small.
#pragma once

#if defined(__clang__)
#define AQLGEN_COLD [[gnu::cold, gnu::noinline, clang::minsize]]
#else
#define AQLGEN_COLD [[gnu::cold, gnu::noinline]]
#endif
