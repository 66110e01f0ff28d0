// SPDX-License-Identifier: Apache-2.0
// The entity model (entity_model.hpp) read back: the return list from the
// numbers where its indices stand, each entity as the records hold it
// (KeptEntities, which the relations' queries read too), and the one source
// of blocks for the driver (ModelBlocks, query_driver.hpp), which writes a
// block from the records when it is asked for, with the operator and value
// form chosen while the document was read.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "aql/bound_forms.hpp"
#include "aql/entity_model.hpp"
#include "aql/messages.hpp"
#include "aql/query_driver.hpp"
#include "aql/query_text.hpp"
#include "aql/records.hpp"
#include "aql/text_writer.hpp"
#include "json/located_text.hpp"
#include "json/reader.hpp"
#include "support/status.hpp"

namespace aqlgen::aql {

// The return list, read from the document: each index from the number that
// last set its position (a null that made the position reads as 0).
class IndexedReturnList {
public:
    IndexedReturnList(std::string_view document, const ReturnIndex& index) noexcept
        : IndexedReturnList(document, index.returned()) {}
    // Another list of indices of the document (Return.Relations).
    IndexedReturnList(std::string_view document, const json::PositionList& positions) noexcept
        : document_(document), positions_(positions) {}

    [[nodiscard]] std::size_t size() const noexcept { return positions_.size(); }
    // Where the index at position k stands: its number, or the null that made it.
    [[nodiscard]] std::size_t offset(std::size_t k) const noexcept {
        return static_cast<std::size_t>(positions_.offset(k));
    }
    std::int64_t operator[](std::size_t k) const noexcept {
        const char* first = document_.data() + positions_.offset(k);
        const char* last = document_.data() + document_.size();
        std::int64_t value = 0;
        if (*first != 'n') {
            (void)json::readInteger(first, last, value);  // the reader has checked it is an integer in range
        }
        return value;
    }

private:
    std::string_view document_;
    const json::PositionList& positions_;
};

// The texts of one condition decoded, where they must be, while it is read.
struct ConditionScratch {
    std::string texts[4];
};

// A condition as the records of the generation hold it.
template <class Offset>
constraintView conditionView(std::string_view document, const KeptStore<Offset>& store, Offset slot,
                             ConditionScratch& scratch) {
    const KeptCondition<Offset> condition = store.condition(slot);
    constraintView view;
    json::LocatedText* const fields[4] = {&view.Attribute, &view.Value, &view.DataType, &view.MatchType};
    for (std::size_t f = 0; f < 4; ++f) {
        json::LocatedText& field = *fields[f];
        if (condition.state(f) != FieldState::String) {
            field.at = static_cast<std::size_t>(condition.brace);
            continue;
        }
        field = {keptText(document, condition, f, scratch.texts[f]), static_cast<std::size_t>(condition.at[f]), true,
                 condition.isPlain(f)};
    }
    return view;
}

// What the text writes of a condition beside its operator and value form.
struct WrittenCondition {
    json::LocatedText Attribute;
    json::LocatedText Value;
    Comparison chosen;
};

// A string field's text from where it stands: a view of its body, or its
// body decoded into scratch.
[[gnu::always_inline]] inline json::LocatedText keptField(std::string_view document, std::size_t quote,
                                                          std::size_t length, bool plain, std::string& scratch) {
    const std::string_view body(document.data() + quote + 1, length);
    return {plain ? body : json::stringText(body, false, scratch), 0, true, plain};
}

template <class Offset>
[[gnu::always_inline]] inline WrittenCondition writtenCondition(std::string_view document,
                                                                const KeptStore<Offset>& store, Offset slot,
                                                                ConditionScratch& scratch) {
    using Store = KeptStore<Offset>;
    constexpr std::size_t kA = ConditionFields::kAttribute;
    constexpr std::size_t kV = ConditionFields::kValue;
    constexpr unsigned kAString = static_cast<unsigned>(FieldState::String) << (2 * kA);
    constexpr unsigned kVString = static_cast<unsigned>(FieldState::String) << (2 * kV);
    WrittenCondition written;
    if (Store::isCompact(slot)) {
        const CompactCondition& c = store.compact[Store::indexOf(slot)];
        if ((c.states & (3U << (2 * kA))) == kAString) {
            written.Attribute = keptField(document, std::size_t{c.brace} + c.delta[kA], c.length[kA],
                                          ((c.plain >> kA) & 1) != 0, scratch.texts[0]);
        }
        if ((c.states & (3U << (2 * kV))) == kVString) {
            written.Value = keptField(document, std::size_t{c.brace} + c.delta[kV], c.length[kV],
                                      ((c.plain >> kV) & 1) != 0, scratch.texts[1]);
        }
        written.chosen = comparisonOf(c.rule);
        return written;
    }
    if (Store::isFolded(slot)) {
        written.chosen = comparisonOf(Store::kEmptyRule);
        return written;
    }
    const KeptCondition<Offset>& c = store.conditions[Store::indexOf(slot)];
    if (c.state(kA) == FieldState::String) {
        written.Attribute = keptField(document, static_cast<std::size_t>(c.at[kA]),
                                      static_cast<std::size_t>(c.length[kA]), c.isPlain(kA), scratch.texts[0]);
    }
    if (c.state(kV) == FieldState::String) {
        written.Value = keptField(document, static_cast<std::size_t>(c.at[kV]), static_cast<std::size_t>(c.length[kV]),
                                  c.isPlain(kV), scratch.texts[1]);
    }
    written.chosen = comparisonOf(c.rule);
    return written;
}

// The conditions of one entity, read from the records in order.
class KeptConditions {
public:
    KeptConditions(const EntityModel& model, std::size_t entity, ConditionScratch& scratch) noexcept
        : model_(&model), entity_(entity), scratch_(&scratch) {}

    [[nodiscard]] bool empty() const noexcept {
        return model_->withStore([&](const auto& store) {
            const auto slot = store.entitySlots[entity_];
            return store.isFolded(slot) || store.entities[store.indexOf(slot)].count == 0;
        });
    }

    // visit(condition) for each condition in order, while it returns true;
    // false when it stopped the walk. Each condition is valid until the next.
    template <class Visit>
    [[nodiscard]] bool forEach(Visit visit) const {
        return forEachChosen(
            [&](const constraintView& condition, const Comparison& /*chosen*/) { return visit(condition); });
    }
    // The same, each with the operator and value form chosen as it was read.
    template <class Visit>
    [[nodiscard]] bool forEachChosen(Visit visit) const {
        return model_->withStore([&](const auto& store) {
            const auto slot = store.entitySlots[entity_];
            if (store.isFolded(slot)) {
                return true;
            }
            const auto& entity = store.entities[store.indexOf(slot)];
            for (std::size_t k = 0; k < entity.count; ++k) {
                const auto condition = store.conditionSlots[static_cast<std::size_t>(entity.first) + k];
                if (!visit(conditionView(model_->document(), store, condition, *scratch_),
                           comparisonOf(store.condition(condition).rule))) {
                    return false;
                }
            }
            return true;
        });
    }

    // What the text writes of each condition, with the operator and value
    // form chosen as it was read, in order.
    template <class Visit>
    [[gnu::always_inline]] void forEachWritten(Visit visit) const {
        model_->withStore([&](const auto& store) {
            const auto slot = store.entitySlots[entity_];
            if (store.isFolded(slot)) {
                return;
            }
            const auto& entity = store.entities[store.indexOf(slot)];
            const auto* slots = store.conditionSlots.data() + static_cast<std::size_t>(entity.first);
            for (std::size_t k = 0; k < entity.count; ++k) {
                const WrittenCondition written = writtenCondition(model_->document(), store, slots[k], *scratch_);
                visit(written, written.chosen);
            }
        });
    }

private:
    const EntityModel* model_;
    std::size_t entity_;
    ConditionScratch* scratch_;
};

// One entity as the generation reads it.
struct KeptEntityView {
    json::LocatedText Type;  // where it came from is not kept
    KeptConditions Constraints;
};

// The entities of a read model, one at a time: a view stays valid until the
// next entity is asked for.
class KeptEntities {
public:
    explicit KeptEntities(const EntityModel& model) noexcept : model_(model) {}

    [[nodiscard]] std::size_t size() const noexcept { return model_.size(); }

    KeptEntityView entity(std::size_t i) {
        json::LocatedText type;
        model_.withStore([&](const auto& store) {
            const auto slot = store.entitySlots[i];
            if (store.isFolded(slot)) {
                return;
            }
            const auto& entity = store.entities[store.indexOf(slot)];
            if (entity.hasType) {
                const std::string_view body = model_.document().substr(static_cast<std::size_t>(entity.typeAt) + 1,
                                                                       static_cast<std::size_t>(entity.typeLength));
                type.text = json::stringText(body, entity.typePlain, typeText_);
                type.plain = entity.typePlain;
            }
        });
        return {type, KeptConditions(model_, i, scratch_)};
    }

    // The first failure of entity i's block: the first of its conditions
    // that the refusal rule refused as it was read.
    Status check(std::size_t i) {
        return model_.withStore([&](const auto& store) -> Status {
            const auto slot = store.entitySlots[i];
            if (store.isFolded(slot) || store.entities[store.indexOf(slot)].writable) {
                return {};
            }
            const auto& entity = store.entities[store.indexOf(slot)];
            for (std::size_t k = 0; k < entity.count; ++k) {
                const auto condition = store.conditionSlots[static_cast<std::size_t>(entity.first) + k];
                if (!store.writable(condition)) {
                    return unexpected(invalidBareValue(conditionView(model_.document(), store, condition, scratch_)));
                }
            }
            return {};
        });
    }

private:
    const EntityModel& model_;
    std::string typeText_;
    ConditionScratch scratch_;
};

// A block in bound form, added to queries: write(out, forms) writes it into
// scratch, with Forms over values and parameters numbering its parameters
// from 0.
template <class Forms, class Write>
void addBoundBlock(BoundQueriesBuilder& queries, TextBuffer& scratch, TextBuffer& values,
                   std::vector<ParameterMark>& parameters, Write write) {
    scratch.clear();
    values.clear();
    parameters.clear();
    Forms forms(values, parameters);
    write(scratch, forms);
    queries.add(scratch.view(), parameters.data(), parameters.data() + parameters.size(), values);
}

// Blocks written from the model as they are asked for.
class ModelBlocks {
public:
    // scratch: where a block is written when it is asked for as a whole, and
    // where the whole text is written before it is copied out; values,
    // parameters: the bound form's; marks: what the driver keeps per entity.
    ModelBlocks(KeptEntities& entities, TextBuffer& scratch, TextBuffer& values, std::vector<ParameterMark>& parameters,
                BlockMarks& marks) noexcept
        : entities_(entities), scratch_(scratch), values_(values), parameters_(parameters), marks_(marks) {}

    [[nodiscard]] std::size_t size() const noexcept { return entities_.size(); }
    Status check(std::size_t i) { return entities_.check(i); }

    template <class Out>
    void write(std::size_t i, Out& out) {
        WrittenForms forms;
        writeBlock(i, out, forms);
    }
    std::string_view text(std::size_t i) {
        scratch_.clear();
        write(i, scratch_);
        return scratch_.view();
    }
    void bound(std::size_t i, BoundQueriesBuilder& queries) {
        addBoundBlock<BoundForms>(queries, scratch_, values_, parameters_,
                                  [&](TextBuffer& out, BoundForms& forms) { writeBlock(i, out, forms); });
    }

    BlockMarks& marks() noexcept { return marks_; }
    TextBuffer& textBuffer() noexcept { return scratch_; }

private:
    template <class Out, class Forms>
    void writeBlock(std::size_t i, Out& out, Forms& forms) {
        const KeptEntityView entity = entities_.entity(i);
        createNodeQuery(out, NodeName(static_cast<std::int64_t>(i)).view(), entity.Type, forms, [&](Out& o) {
            if (entity.Constraints.empty()) {
                return;
            }
            FilterLine line;
            entity.Constraints.forEachWritten([&](const WrittenCondition& condition, const Comparison& chosen) {
                appendFilterCondition(o, line, condition, chosen, forms);
            });
            o.push_back('\n');
        });
    }

    KeptEntities& entities_;
    TextBuffer& scratch_;
    TextBuffer& values_;
    std::vector<ParameterMark>& parameters_;
    BlockMarks& marks_;
};

}  // namespace aqlgen::aql
