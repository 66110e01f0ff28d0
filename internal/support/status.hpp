// SPDX-License-Identifier: Apache-2.0
// The library's own view of the public result types: the layers below the
// public face name them without the package, and a step that yields nothing
// but may fail returns a Status.
#pragma once

#include "aqlgen/result.hpp"

namespace aqlgen {

using aql::BadResultAccess;
using aql::Error;
using aql::ErrorCode;
using aql::Result;
using aql::unexpected;
using aql::Unexpected;

using Status = Result<void>;

}  // namespace aqlgen
