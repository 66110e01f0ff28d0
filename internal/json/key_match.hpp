// Key matching: whether a member's decoded key names a field. Keys written
// exactly as a field's name are compared byte for byte by the callers; this
// is the second step, Unicode simple case folding.
#pragma once

#include <string_view>

namespace aqlgen::json {

// Whether a decoded key names the field: equal under Unicode simple case
// folding. Field names are ASCII letters (describe.hpp checks it); the only
// other characters that fold onto ASCII letters are U+017F (to s) and U+212A
// (to k).
bool keyMatchesField(std::string_view key, std::string_view fieldName) noexcept;

}  // namespace aqlgen::json
