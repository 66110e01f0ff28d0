// SPDX-License-Identifier: Apache-2.0
// BoundQueries as they are made, one query after the other: each query's
// text and its bind variables' names and values are appended to one buffer
// and their places kept as offsets (the buffer may move as it grows), and
// take() makes the result from them in one block of exactly its size, the
// views pointed at the bytes copied into it. The builder's own buffers go
// with it; a result made holds nothing of them.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "aql/text_writer.hpp"
#include "aqlgen/queries.hpp"

namespace aqlgen::aql {

class BoundQueriesBuilder {
public:
    // Room for this many queries, so that their places are not moved.
    void reserve(std::size_t queries) { queries_.reserve(queries); }

    // A query of text whose variables follow, by variable() and
    // variableNamed().
    void query(std::string_view text) {
        queries_.push_back({bytes_.size(), text.size(), variables_.size()});
        bytes_.append(text);
    }
    // A variable of the last query: its name as the prefix and the digits
    // of a number, or without the number; its JSON value.
    void variable(std::string_view prefix, std::string_view digits, std::string_view value) {
        const std::size_t name = bytes_.size();
        char* to = bytes_.room(prefix.size() + digits.size() + value.size());
        copyBytes(to, prefix.data(), prefix.size());
        copyBytes(to + prefix.size(), digits.data(), digits.size());
        copyBytes(to + prefix.size() + digits.size(), value.data(), value.size());
        bytes_.commit(to + prefix.size() + digits.size() + value.size());
        variables_.push_back({name, prefix.size() + digits.size(), value.size()});
    }

    // The queries made so far, in one block; the builder is empty again.
    BoundQueries take();

private:
    struct QueryPlace {
        std::size_t begin = 0;  // its text's, in bytes_
        std::size_t length = 0;
        std::size_t firstVariable = 0;  // in variables_; the next query's is the end of its own
    };
    // The name's bytes, right after them the value's.
    struct VariablePlace {
        std::size_t begin = 0;
        std::size_t nameLength = 0;
        std::size_t valueLength = 0;
    };

    TextBuffer bytes_;
    std::vector<QueryPlace> queries_;
    std::vector<VariablePlace> variables_;
};

}  // namespace aqlgen::aql
