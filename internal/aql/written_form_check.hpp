// SPDX-License-Identifier: Apache-2.0
// A consumer of the walk that marks each entity entry of the tape whose
// every condition has a written form (json::tape::kMarked), judged by the
// one refusal rule (refusal.hpp) on the conditions as the decoding fills
// them (condition_fields.hpp). The check before the first byte then reads
// a second time only the entities it did not mark.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "aql/condition_fields.hpp"
#include "aql/records.hpp"
#include "aql/refusal.hpp"
#include "json/consumer.hpp"
#include "json/tape.hpp"

namespace aqlgen::aql {

class WrittenFormCheck : public json::BaseConsumer {
public:
    static constexpr std::size_t kConstraints = json::indexOf<entityStruct>("Constraints");
    static constexpr std::size_t kType = json::indexOf<entityStruct>("Type");

    // The texts the rule reads, and the Attribute and an entity's Type too:
    // the reader checks a string it tells of on its quicker path.
    template <class R, std::size_t I>
    static constexpr bool kSeesText = std::is_same_v<R, constraintStruct> ||
                                      (std::is_same_v<R, entityStruct> && I == kType);

    template <class R>
    void beginRecord(std::size_t brace) noexcept {
        if constexpr (std::is_same_v<R, constraintStruct>) {
            condition_.begin(brace);
        }
    }
    template <class R, std::size_t I>
    void fieldValue(const json::ValueRead& value) noexcept {
        if constexpr (std::is_same_v<R, constraintStruct> && I != ConditionFields::kAttribute) {
            condition_.note<I>(value);
        }
    }
    template <class R>
    void endRecord() {
        if constexpr (std::is_same_v<R, constraintStruct>) {
            const Comparison comparison = chooseComparison(condition_.text(ConditionFields::kDataType),
                                                           condition_.text(ConditionFields::kMatchType));
            conditionHasForm_ = hasWrittenForm(comparison, [&] { return condition_.text(ConditionFields::kValue); });
        }
    }
    // Each element of an entity's conditions must be a condition with a
    // written form: a null element makes an empty condition, which has none.
    // Conditions of relations come outside entries, and each entry starts
    // afresh.
    template <class R, std::size_t I>
    void elementValue(const json::ValueRead& /*value*/) noexcept {
        if constexpr (std::is_same_v<R, entityStruct> && I == kConstraints) {
            allWritable_ = allWritable_ && conditionHasForm_;
            conditionHasForm_ = false;
        }
    }
    void beginEntry() noexcept {
        allWritable_ = true;
        conditionHasForm_ = false;
    }
    [[nodiscard]] std::uint8_t endEntry() const noexcept { return allWritable_ ? json::tape::kMarked : 0; }

private:
    GatheredCondition condition_;
    bool conditionHasForm_ = false;  // the condition just read
    bool allWritable_ = false;       // the entry being read: every condition so far has a written form
};

}  // namespace aqlgen::aql
