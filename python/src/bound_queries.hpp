// SPDX-License-Identifier: Apache-2.0
// generate_bound_queries' answer as Python objects: a list of
// {"query": str, "bind_vars": {name: value}}, the variables in the order the
// query names them.
//
// Made in two steps, so that the GIL is held for as little work as can be:
// the constructor (no GIL) reads every value (a string's text, a number that
// needs no Python reader) and gathers the distinct texts (names such as "a0"
// repeat in every query, and so may string values), knowing
// which are ASCII; objects() (with the GIL) makes each distinct text once,
// as a str its dicts share, and the dicts in one pass. Equal texts are then
// one object: the answer is equal to one made text by text, as json.loads's
// of aqlgen-convert --bind is.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "aqlgen/queries.hpp"
#include "values.hpp"

namespace aqlgen::python {

class BoundAnswer {
public:
    // Needs no GIL. Moves keep the views into the queries good (moved
    // BoundQueries keep their bytes where they are); copies would not.
    explicit BoundAnswer(aqlgen::aql::BoundQueries queries);
    BoundAnswer(BoundAnswer&&) = default;
    BoundAnswer& operator=(BoundAnswer&&) = default;
    BoundAnswer(const BoundAnswer&) = delete;
    BoundAnswer& operator=(const BoundAnswer&) = delete;
    ~BoundAnswer() = default;

    // Needs the GIL.
    [[nodiscard]] pybind11::list objects() const;

private:
    // The index of text among the distinct texts, added if it is new.
    std::uint32_t distinctText(std::string_view text);
    // FNV-1a: the texts are short names and values.
    static std::uint64_t hashOf(std::string_view text) noexcept;
    void place(std::uint64_t hash, std::uint32_t index);
    void growSlots();

    struct Text {
        std::string_view utf8;
        bool ascii = false;
    };

    aqlgen::aql::BoundQueries queries_;
    std::vector<Text> texts_;
    // An open-addressed table of the distinct texts' indices (kNoText where
    // none), at most half full: names repeat in every query, and a table of
    // node-allocated entries would cost more than it saves.
    static constexpr std::uint32_t kNoText = 0xFFFFFFFF;
    std::vector<std::uint32_t> slots_;
    std::size_t distinct_ = 0;           // the texts in the table: the last ones of texts_
    std::deque<std::string> unescaped_;  // string values with escapes (a deque: the views stay good)
    struct Variable {
        std::uint32_t name = 0;
        std::uint32_t text = 0;  // a Text value's
        ReadValue value;
    };
    std::vector<Variable> variables_;  // every query's, one query after the other
};

}  // namespace aqlgen::python
