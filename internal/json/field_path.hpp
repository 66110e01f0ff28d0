// Where the filler stands, for messages: the chain of fields from the top of
// the document, each with the record type that declares it. It lives on the
// filler's own call stack, which is only as deep as the record types nest.
#pragma once

#include <string>
#include <string_view>

#include "aqlgen/result.hpp"

namespace aqlgen::json {

struct FieldPath {
    const FieldPath* parent;
    std::string_view field;
    std::string_view record;
};

// "Entities.Constraints.Value (constraintStruct)"; nullptr is the top level.
std::string describePath(const FieldPath* path);

// The value found where the target expected something else: "string",
// "boolean", "array", "object" or "number 2.0".
// At the top level (nullptr) the expected type is the document's own.
// offset: the first byte of the value found.
Error typeMismatch(const FieldPath* path, const std::string& expected, std::string_view found, std::size_t offset);

// Whether a decoded key names the field: equal under Unicode simple case
// folding. Field names are ASCII letters; the only other characters that fold
// onto ASCII letters are U+017F (to s) and U+212A (to k).
bool keyMatchesField(std::string_view key, std::string_view fieldName) noexcept;

}  // namespace aqlgen::json
