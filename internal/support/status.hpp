// The outcome of a step of the conversion that yields nothing but may fail.
#pragma once

#include "aqlgen/result.hpp"

namespace aqlgen {

using Status = Result<void>;

}  // namespace aqlgen
