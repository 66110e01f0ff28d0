// SPDX-License-Identifier: Apache-2.0
#include "aql/messages.hpp"

#include "aqlgen/queries.hpp"

#include "aql/vocabulary.hpp"
#include "aql/written_forms.hpp"

namespace aqlgen::aql {

std::string textDataTypeHint(std::string_view dataType) {
    const Reading reading = readWord(Field::DataType, dataType);
    if (reading.word == nullptr || reading.word->role != Role::Listed || reading.word->group != Group::Text ||
        reading.closeness == Closeness::Exact) {
        return {};
    }
    return "did you mean DataType " + JSONString(reading.word->text) + "?";
}

}  // namespace aqlgen::aql
