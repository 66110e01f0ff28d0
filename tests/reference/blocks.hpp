// SPDX-License-Identifier: Apache-2.0
// The reference conversion's source of blocks for the library's driver: records
// held in a list, each block written whole when it is asked for. Records
// that own their texts know no place in the document; their errors have
// offset 0, as the return list's do (UnplacedReturnList).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "aql/query_driver.hpp"
#include "aql/query_text.hpp"
#include "aql/records.hpp"
#include "aql/refusal.hpp"
#include "support/status.hpp"

namespace aqlgen::reference {

// Texts placed where the records say, or, for records that own their texts
// and know no place, at offset 0: what the library's checks read.
inline json::LocatedText placedText(std::string_view text, std::size_t at = 0) noexcept {
    return {text, at, false, false};
}
template <class Text>
aql::constraintView placed(const aql::basicConstraintStruct<Text>& c) {
    const auto at = [](const Text& text) -> std::size_t {
        if constexpr (requires { text.at; }) {
            return text.at;
        } else {
            return 0;
        }
    };
    return {placedText(c.Attribute, at(c.Attribute)), placedText(c.Value, at(c.Value)),
            placedText(c.DataType, at(c.DataType)), placedText(c.MatchType, at(c.MatchType))};
}
template <class Text>
aql::entityView placed(const aql::basicEntityStruct<Text>& entity) {
    aql::entityView view{placedText(entity.Type), {}};
    for (const auto& constraint : entity.Constraints) {
        view.Constraints.push_back(placed(constraint));
    }
    return view;
}

template <class Entity>
class RecordBlocks {
public:
    static constexpr bool kBlocksWritten = false;

    explicit RecordBlocks(const std::vector<Entity>& entities) noexcept : entities_(entities) {}

    [[nodiscard]] std::size_t size() const noexcept { return entities_.size(); }
    Status check(std::size_t i) const { return aql::checkNodeQuery(placed(entities_[i])); }
    template <class Out>
    void write(std::size_t i, Out& out) const {
        aql::WrittenForms forms;
        aql::createNodeQuery(out, entities_[i], aql::NodeName(static_cast<std::int64_t>(i)).view(), forms);
    }
    aql::BlockMarks& marks() noexcept { return marks_; }
    aql::TextBuffer& textBuffer() noexcept { return text_; }

private:
    const std::vector<Entity>& entities_;
    aql::BlockMarks marks_;
    aql::TextBuffer text_;
};

// A return list of plain indices, none of which knows its place.
class UnplacedReturnList {
public:
    explicit UnplacedReturnList(const std::vector<std::int64_t>& indices) noexcept : indices_(indices) {}
    [[nodiscard]] std::size_t size() const noexcept { return indices_.size(); }
    std::int64_t operator[](std::size_t k) const noexcept { return indices_[k]; }
    [[nodiscard]] static std::size_t offset(std::size_t /*k*/) noexcept { return 0; }

private:
    const std::vector<std::int64_t>& indices_;
};

}  // namespace aqlgen::reference
