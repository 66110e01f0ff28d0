// SPDX-License-Identifier: Apache-2.0
// The reference conversion's records that know where their values came from, so
// that its generation's errors have places too: a text with the offset of
// the string that set it (else of the object that last filled its record,
// else of the null that made the record), and a returned index with the
// offset of its number (or of the null that made its position). The filler
// (reference/fill.hpp) works out those places on its own, from the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "aql/records.hpp"
#include "json/describe.hpp"
#include "json/located_text.hpp"

namespace aqlgen::json {

struct PlacedInteger {
    std::int64_t value = 0;
    std::size_t at = 0;
};

template <>
struct ExpectedName<OwnedLocatedText> {
    static std::string get() { return "text"; }
};

template <>
struct ExpectedName<PlacedInteger> {
    static std::string get() { return "integer"; }
};

}  // namespace aqlgen::json

namespace aqlgen::reference {

using locatedEntity = aql::basicEntityStruct<json::OwnedLocatedText>;

struct locatedReturn {
    std::vector<json::PlacedInteger> Entities;
    std::vector<std::int64_t> Relations;
};

struct locatedDocument {
    locatedReturn Return;
    std::vector<locatedEntity> Entities;
    std::vector<aql::relationStruct> Relations;
};

// The return list as the generation reads it: each index, and where it stands.
class PlacedReturnList {
public:
    explicit PlacedReturnList(const std::vector<json::PlacedInteger>& indices) noexcept : indices_(indices) {}
    [[nodiscard]] std::size_t size() const noexcept { return indices_.size(); }
    std::int64_t operator[](std::size_t k) const noexcept { return indices_[k].value; }
    [[nodiscard]] std::size_t offset(std::size_t k) const noexcept { return indices_[k].at; }

private:
    const std::vector<json::PlacedInteger>& indices_;
};

}  // namespace aqlgen::reference

template <>
struct aqlgen::json::Describe<aqlgen::reference::locatedReturn> {
    using R = aqlgen::reference::locatedReturn;
    static constexpr std::string_view name = "returnStruct";
    static constexpr auto fields = std::tuple{field("Entities", &R::Entities), field("Relations", &R::Relations)};
};

template <>
struct aqlgen::json::Describe<aqlgen::reference::locatedDocument> {
    using R = aqlgen::reference::locatedDocument;
    static constexpr std::string_view name = "parsedJSON";
    static constexpr auto fields =
        std::tuple{field("Return", &R::Return), field("Entities", &R::Entities), field("Relations", &R::Relations)};
};
