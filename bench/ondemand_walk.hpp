// SPDX-License-Identifier: Apache-2.0
// simdjson's on-demand parse as a peer: it reads only what it is asked for,
// so the walk asks for everything (every key, every string decoded, every
// number, true, false and null), as a reader that checks a whole document
// must. One parser, reused from call to call.
#pragma once

#include <simdjson.h>

#include <cstddef>

namespace aqlgen::bench {

// Whether this processor runs the on-demand peer (it is built for AVX2).
inline bool onDemandRuns() noexcept {
    return __builtin_cpu_supports("avx2");
}

// The whole document parsed, everything read; false on an error. What it met
// is added to seen, so that nothing is left unread.
bool parseOnDemand(const simdjson::padded_string& bytes, std::size_t& seen);

}  // namespace aqlgen::bench
