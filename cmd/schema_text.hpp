// SPDX-License-Identifier: Apache-2.0
// The JSON Schema (draft 2020-12) of the query description document, byte
// for byte as schema/aqlgen.schema.json holds it: what aqlgen-convert
// --schema prints. The build compiles the file in (cmake/schema_text.cpp.in).
#pragma once

#include <string_view>

namespace aqlgen::convert {

extern const std::string_view kSchemaText;

}  // namespace aqlgen::convert
