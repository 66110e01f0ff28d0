// Where the filler stands, for messages: the chain of fields from the top of
// the document, each with the record type that declares it. It lives on the
// filler's own call stack, which is only as deep as the record types nest.
#pragma once

#include <string_view>

namespace aqlgen::json {

struct FieldPath {
    const FieldPath* parent;
    std::string_view field;
    std::string_view record;
};

}  // namespace aqlgen::json
