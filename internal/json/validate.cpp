// SPDX-License-Identifier: Apache-2.0
#include "json/validate.hpp"

#include "json/consumer.hpp"
#include "json/reader.hpp"

namespace aqlgen::json {

// The reader and its do-nothing consumer live only for this call; just the walk's Status leaves
// it.
Status validate(std::string_view text) {
    BaseConsumer nothing;
    return Reader<BaseConsumer>(text, nothing).validate();
}

}  // namespace aqlgen::json
