// SPDX-License-Identifier: Apache-2.0
// The blocks of a small document, written while the reader walks it: a
// consumer of the walk (put beside the return list's index by
// readDocument, read_document.hpp) that writes each condition as its object
// closes and each entity's block as its object closes, with the same pieces
// and forms as the blocks written from the tape (query_text.hpp), so that
// no tape is written and no condition is read twice. Each condition is
// judged by the one refusal rule as it is written; an entity with a refused
// condition keeps its error instead of a block. After the walk the writer is a source of blocks for the driver
// (query_driver.hpp), which puts them together in the order of the return
// list.
//
// A list given twice fills over itself (the entity list, or an entity's
// conditions), and a null stands in the entity list or in a list of
// conditions: the writer leaves such documents to the tape (leavesToTape()),
// whose replay knows every way of filling the records; since such documents
// are rare, reading them twice costs little. Everything else it writes as
// the decoding fills it (condition_fields.hpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "aql/bound_forms.hpp"
#include "aql/condition_fields.hpp"
#include "aql/messages.hpp"
#include "aql/query_text.hpp"
#include "aql/records.hpp"
#include "aql/refusal.hpp"
#include "aql/text_writer.hpp"
#include "json/consumer.hpp"
#include "json/located_text.hpp"
#include "support/status.hpp"

namespace aqlgen::aql {

// Where the streaming writer writes: the blocks, the FILTER line of the entity
// being read, and in the bound form the values and their marks.
struct StreamingBuffers {
    TextBuffer& blocks;
    TextBuffer& filter;
    TextBuffer& values;
    std::vector<ParameterMark>& marks;
};

enum class Form { Text, Bound };

class StreamingWriter : public json::BaseConsumer {
public:
    static constexpr std::size_t kEntityList = json::indexOf<parsedJSON>("Entities");
    static constexpr std::size_t kType = json::indexOf<entityStruct>("Type");
    static constexpr std::size_t kConstraints = json::indexOf<entityStruct>("Constraints");

    // The texts it writes: every field of a condition, and an entity's Type.
    template <class R, std::size_t I>
    static constexpr bool kSeesText = std::is_same_v<R, constraintStruct> ||
                                      (std::is_same_v<R, entityStruct> && I == kType);

    // Ready for another document, written into buffers (emptied first) in form.
    void bind(const StreamingBuffers& buffers, Form form) {
        blocks_ = &buffers.blocks;
        filterText_ = &buffers.filter;
        marks_ = &buffers.marks;
        values_ = &buffers.values;
        buffers.blocks.clear();
        buffers.filter.clear();
        buffers.values.clear();
        buffers.marks.clear();
        bound_.reset();
        if (form == Form::Bound) {
            bound_.emplace(buffers.values, buffers.marks);
        }
        entities_.clear();
        refusals_.clear();
        toTape_ = false;
        entityLists_ = 0;
        inEntity_ = false;
        sawEntity_ = false;
        sawCondition_ = false;
    }

    // The document has a shape this writer leaves to the tape.
    [[nodiscard]] bool leavesToTape() const noexcept { return toTape_; }

    // The memory it holds beside the buffers it writes to.
    [[nodiscard]] std::size_t heldBytes() const noexcept {
        return entities_.capacity() * sizeof(Block) + refusals_.capacity() * sizeof(Error) + typeText_.capacity();
    }

    // The walk's events.
    template <class R>
    void beginRecord(std::size_t brace) noexcept {
        if constexpr (std::is_same_v<R, entityStruct>) {
            beginEntity();
        } else if constexpr (std::is_same_v<R, constraintStruct>) {
            if (inEntity_) {  // else a relation's
                sawCondition_ = true;
                condition_.begin(brace);
            }
        }
    }
    template <class R, std::size_t I>
    void fieldValue(const json::ValueRead& value) {
        if constexpr (std::is_same_v<R, constraintStruct>) {
            if (inEntity_) {
                condition_.note<I>(value);
            }
        } else if constexpr (std::is_same_v<R, entityStruct>) {
            entityField(I, value);
        } else if constexpr (std::is_same_v<R, parsedJSON> && I == kEntityList) {
            toTape_ = toTape_ || ++entityLists_ > 1;
        }
    }
    template <class R>
    void endRecord() {
        if constexpr (std::is_same_v<R, constraintStruct>) {
            if (inEntity_ && !refused_ && !toTape_) {
                endCondition();
            }
        } else if constexpr (std::is_same_v<R, entityStruct>) {
            endEntity();
        }
    }
    // An element of an entity's conditions or of the entity list: an
    // object, or a null.
    template <class R, std::size_t I>
    void elementValue(const json::ValueRead& /*value*/) noexcept {
        if constexpr (std::is_same_v<R, entityStruct> && I == kConstraints) {
            toTape_ = toTape_ || !sawCondition_;
            sawCondition_ = false;
        } else if constexpr (std::is_same_v<R, parsedJSON> && I == kEntityList) {
            toTape_ = toTape_ || !sawEntity_;
            sawEntity_ = false;
        }
    }

    // As a source of blocks for the driver, once the walk is done.
    static constexpr bool kBlocksWritten = true;
    [[nodiscard]] std::size_t size() const noexcept { return entities_.size(); }
    [[nodiscard]] Status check(std::size_t i) const {
        const Block& block = entities_[i];
        if (block.refusal != json::kNone) {
            return unexpected(refusals_[block.refusal]);
        }
        return {};
    }
    [[nodiscard]] std::size_t length(std::size_t i) const noexcept { return entities_[i].length; }
    [[nodiscard]] std::string_view text(std::size_t i) const noexcept {
        return blocks_->view(entities_[i].offset, entities_[i].length);
    }
    template <class Out>
    void write(std::size_t i, Out& out) const {
        out.append(text(i));
    }
    void bound(std::size_t i, BoundQueriesBuilder& queries) const {
        const Block& block = entities_[i];
        makeBoundQuery(queries, text(i), marks_->data() + block.markBegin, marks_->data() + block.markEnd, *values_);
    }

private:
    void beginEntity() noexcept {
        inEntity_ = true;
        sawEntity_ = true;
        entityNamed_ = 0;
        type_ = {};
        filter_.restart();
        refused_ = false;
        filterText_->clear();
        if (bound_) {
            bound_->restart();
            markBegin_ = marks_->size();
            marks_->emplace_back();  // the collection's place, first in the block's text
        }
    }

    void entityField(std::size_t index, const json::ValueRead& value) {
        const unsigned bit = 1U << index;
        toTape_ = toTape_ || (entityNamed_ & bit) != 0;  // Constraints twice fill over; Type twice, for brevity
        entityNamed_ |= bit;
        if (index == kType && value.kind == json::ValueRead::Kind::String) {
            type_.text = json::stringText(value.body, value.plain, typeText_);
            type_.plain = value.plain;
        }
    }

    // A condition of an entity has been read, and none before it in the
    // entity was refused: written, unless the refusal rule refuses it.
    void endCondition() {
        const constraintView condition = condition_.view();
        const Comparison comparison = chooseComparison(condition.DataType, condition.MatchType);
        if (!hasWrittenForm(comparison, [&] { return std::string_view(condition.Value); })) {
            refused_ = true;
            refusals_.push_back(invalidBareValue(condition));
            return;
        }
        if (bound_) {
            appendFilterCondition(*filterText_, filter_, condition, comparison, *bound_);
        } else {
            appendFilterCondition(*filterText_, filter_, condition, comparison, forms_);
        }
    }

    // The entity has been read: its block is written.
    void endEntity() {
        inEntity_ = false;
        const std::size_t index = entities_.size();
        Block& block = entities_.emplace_back();
        if (toTape_) {
            return;
        }
        if (refused_) {
            block.refusal = refusals_.size() - 1;
            return;
        }
        const NodeName name(static_cast<std::int64_t>(index));
        block.offset = blocks_->size();
        const auto filterLine = [&](auto& out) {
            if (filter_.count() != 0) {
                out.append(filterText_->view());
                out.push_back('\n');
            }
        };
        const std::size_t filterLength = filter_.count() != 0 ? filterText_->size() + 1 : 0;
        if (bound_) {
            createNodeQuery(*blocks_, name.view(), type_, *bound_, filterLine, filterLength);
            // The collection was marked after the conditions; its bind
            // variable goes to the place kept first, as the block's text has it.
            (*marks_)[markBegin_] = marks_->back();
            marks_->pop_back();
            block.markBegin = markBegin_;
            block.markEnd = marks_->size();
        } else {
            createNodeQuery(*blocks_, name.view(), type_, forms_, filterLine, filterLength);
        }
        block.length = blocks_->size() - block.offset;
    }

    // Where an entity's block stands in the blocks, or which refusal it met.
    struct Block {
        std::size_t offset = 0;
        std::size_t length = 0;
        std::size_t refusal = json::kNone;
        std::size_t markBegin = 0;  // the bound form's marks of its parameters
        std::size_t markEnd = 0;
    };

    TextBuffer* blocks_ = nullptr;
    TextBuffer* filterText_ = nullptr;
    std::vector<ParameterMark>* marks_ = nullptr;
    TextBuffer* values_ = nullptr;
    WrittenForms forms_;
    std::optional<BoundForms> bound_;  // in the bound form
    std::vector<Block> entities_;
    std::vector<Error> refusals_;
    bool toTape_ = false;
    std::size_t entityLists_ = 0;

    // The entity being read.
    bool inEntity_ = false;
    bool sawEntity_ = false;  // since the last element of the list
    unsigned entityNamed_ = 0;
    json::LocatedText type_;
    std::string typeText_;
    FilterLine filter_;
    bool refused_ = false;
    std::size_t markBegin_ = 0;  // the entity's first mark

    // The condition being read.
    ConditionFields condition_;
    bool sawCondition_ = false;  // since the last element of the list
};

}  // namespace aqlgen::aql
