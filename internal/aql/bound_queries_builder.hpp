// SPDX-License-Identifier: Apache-2.0
// BoundQueries as they are made, one query after the other. Each query's
// text and its values' JSON texts are appended to one buffer, each as one
// piece, and its parameters' marks kept as they are; take() makes the
// result from them in one block of exactly its size, the bytes copied in
// once and each variable's views made then. The names need no bytes of
// their own: "@collection", "a0", "v12", ... are views of the library's
// constant tables (only a number past them is written into the block). The
// builder's buffers go with it; a result holds nothing of them.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "aql/text_writer.hpp"
#include "aqlgen/queries.hpp"

namespace aqlgen::aql {

// A bind parameter of a block: @@collection ('@'), its kind ('a' or 'v')
// and number, or in a relation's query a numbered entity collection ('c',
// @@collection0, ...) or the edge collection ('e', @@edges); its value's
// JSON text stands at [begin, end) in the values.
struct ParameterMark {
    char kind = '@';
    std::size_t number = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
};

class BoundQueriesBuilder {
public:
    // Room for this many queries, so that their places are not moved.
    void reserve(std::size_t queries) { queries_.reserve(queries); }

    // A query of text, with a variable for each of the marks [first, last),
    // in order, their values at the marks' places in values. The values of
    // one query stand together there (in any order): they are copied as one
    // piece.
    void add(std::string_view text, const ParameterMark* first, const ParameterMark* last, const TextBuffer& values) {
        std::size_t valuesBegin = first == last ? 0 : first->begin;
        std::size_t valuesEnd = valuesBegin;
        for (const ParameterMark* mark = first; mark != last; ++mark) {
            valuesBegin = mark->begin < valuesBegin ? mark->begin : valuesBegin;
            valuesEnd = mark->end > valuesEnd ? mark->end : valuesEnd;
        }
        const std::size_t at = bytes_.size();
        queries_.push_back({at, text.size(), marks_.size(), at + text.size() - valuesBegin});
        char* to = bytes_.room(text.size() + (valuesEnd - valuesBegin));
        copyBytes(to, text.data(), text.size());
        copyBytes(to + text.size(), values.view().data() + valuesBegin, valuesEnd - valuesBegin);
        bytes_.commit(to + text.size() + (valuesEnd - valuesBegin));
        marks_.insert(marks_.end(), first, last);
    }

    // The queries added so far, in one block; the builder is empty again.
    BoundQueries take();

private:
    struct QueryPlace {
        std::size_t begin = 0;  // its text's, in bytes_
        std::size_t length = 0;
        std::size_t firstMark = 0;  // in marks_; the next query's is the end of its own
        // What its marks' offsets are moved by to be offsets in bytes_ (modulo
        // the size's range: the offsets may stand higher than bytes_'s).
        std::size_t valuesAt = 0;
    };

    TextBuffer bytes_;
    std::vector<QueryPlace> queries_;
    std::vector<ParameterMark> marks_;
};

}  // namespace aqlgen::aql
