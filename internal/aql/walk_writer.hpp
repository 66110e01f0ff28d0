// SPDX-License-Identifier: Apache-2.0
// The query text of a small document, written while the walk reads it (the
// document index passes the walk's events on): each condition as its object
// closes, each entity's block as its object closes, with the pieces and
// forms of the text written off the tape (query_text.hpp), so that no tape
// is written and no condition is read twice. The blocks are then put
// together in the order of the return list.
//
// Only documents of the plain shape are written so: the entity list named
// once and holding objects only, each naming its Type and Constraints at
// most once, each condition an object that names each field at most once
// and none of them null. Anything else makes the writing odd(), and the
// caller takes the road through the tape, which replays every way of filling
// the records; since such documents are rare, reading them twice costs
// little.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "aql/bound_forms.hpp"
#include "aql/query_text.hpp"
#include "aql/records.hpp"
#include "aql/text_writer.hpp"
#include "json/consumer.hpp"
#include "json/located_text.hpp"
#include "json/string_decoder.hpp"
#include "json/text_pool.hpp"
#include "support/status.hpp"

namespace aqlgen::aql {

class WalkWriter {
public:
    static constexpr std::size_t kType = json::indexOf<entityStruct>("Type");
    static constexpr std::size_t kConstraints = json::indexOf<entityStruct>("Constraints");

    // Ready for document; the blocks are written into blocks and each
    // entity's FILTER line into filter, both emptied first. In the bound form
    // (bound not null) the values go to bound->values and are marked in
    // bound->marks.
    struct BoundParts {
        TextBuffer& values;
        std::vector<ParameterMark>& marks;
    };
    void bind(std::string_view document, TextBuffer& blocks, TextBuffer& filter, const BoundParts* bound) {
        document_ = document;
        blocks_ = &blocks;
        filter_ = &filter;
        blocks.clear();
        filter.clear();
        bound_.reset();
        if (bound != nullptr) {
            bound->values.clear();
            bound->marks.clear();
            bound_.emplace(bound->values, bound->marks);
            marks_ = &bound->marks;
            values_ = &bound->values;
        }
        entities_.clear();
        refusals_.clear();
        odd_ = false;
        entityLists_ = 0;
        inEntity_ = false;
        sawEntity_ = false;
        sawCondition_ = false;
    }

    // The document had a shape this writer leaves to the tape.
    [[nodiscard]] bool odd() const noexcept { return odd_; }

    // The memory it holds beside the buffers it writes to.
    [[nodiscard]] std::size_t heldBytes() const noexcept {
        return entities_.capacity() * sizeof(Block) + refusals_.capacity() * sizeof(Error) + typeText_.capacity();
    }

    // Events of the walk, as the document index passes them on.
    void entityList() noexcept { odd_ = odd_ || ++entityLists_ > 1; }
    void beginEntity() noexcept {
        inEntity_ = true;
        sawEntity_ = true;
        entityNamed_ = 0;
        type_ = {};
        conditions_ = 0;
        refused_ = false;
        filter_->clear();
        if (bound_) {
            bound_->restart();
            markBegin_ = marks_->size();
            marks_->emplace_back();  // the collection's place, first in the block's text
        }
    }
    void entityField(std::size_t index, const json::ValueSeen& value) {
        const unsigned bit = 1U << index;
        odd_ = odd_ || (entityNamed_ & bit) != 0;
        entityNamed_ |= bit;
        if (index == kType) {
            if (value.kind != json::ValueSeen::Kind::String) {
                odd_ = true;  // null: the road through the tape knows what it leaves
                return;
            }
            type_.text = value.plain ? value.body : decoded(value, typeText_);
            type_.plain = value.plain;
        }
    }
    void beginCondition(std::size_t brace) noexcept {
        if (!inEntity_) {
            return;  // a relation's
        }
        sawCondition_ = true;
        named_ = 0;
        // Each text no string sets is empty and stands at the condition's brace.
        const json::LocatedText none{{}, brace, false, false};
        condition_.Attribute = none;
        condition_.Value = none;
        condition_.DataType = none;
        condition_.MatchType = none;
        pool_.reset();
    }
    template <std::size_t I>
    void conditionField(const json::ValueSeen& value) {
        if (!inEntity_) {
            return;
        }
        constexpr unsigned bit = 1U << I;
        odd_ = odd_ || (named_ & bit) != 0 || value.kind != json::ValueSeen::Kind::String;
        named_ |= bit;
        if (value.kind != json::ValueSeen::Kind::String) {
            return;
        }
        json::LocatedText& field = condition_.*(std::get<I>(json::Describe<constraintView>::fields).member);
        field.text = value.plain ? value.body : decoded(value, pool_.next());
        field.at = static_cast<std::size_t>(value.body.data() - document_.data()) - 1;
        field.fromString = true;
        field.plain = value.plain;
    }
    // A condition of an entity has been read: written, unless one before it
    // in the entity was refused.
    void endCondition() {
        if (!inEntity_ || refused_ || odd_) {
            return;
        }
        beforeCondition(*filter_, conditions_);
        const bool written = bound_ ? createQueryConstraint(*filter_, condition_, *bound_)
                                    : createQueryConstraint(*filter_, condition_, forms_);
        if (!written) {
            refused_ = true;
            Status refusal = bound_ ? bound_->refusal() : forms_.refusal();
            refusals_.push_back(std::move(refusal).error());
            return;
        }
        afterCondition(*filter_, conditions_);
        ++conditions_;
    }
    // An element of an entity's conditions has been read: an object, or a
    // null, which makes an empty condition.
    void conditionElement() noexcept {
        odd_ = odd_ || !sawCondition_;
        sawCondition_ = false;
    }

    // The entity has been read: its block is written.
    void endEntity() {
        inEntity_ = false;
        const std::size_t index = entities_.size();
        Block& block = entities_.emplace_back();
        if (odd_) {
            return;
        }
        if (refused_) {
            block.refusal = refusals_.size() - 1;
            return;
        }
        const NodeName name(static_cast<std::int64_t>(index));
        block.offset = blocks_->size();
        if (bound_) {
            // The collection is marked after the conditions; its bind
            // variable goes to the place kept first, as the block's text has it.
            appendNodeHead(*blocks_, name.view(), type_, *bound_);
            (*marks_)[markBegin_] = marks_->back();
            marks_->pop_back();
            block.markBegin = markBegin_;
            block.markEnd = marks_->size();
        } else {
            WrittenForms forms;
            appendNodeHead(*blocks_, name.view(), type_, forms);
        }
        if (conditions_ != 0) {
            blocks_->append(filter_->view());
            blocks_->push_back('\n');
        }
        appendNodeTail(*blocks_, name.view());
        block.length = blocks_->size() - block.offset;
    }
    // An element of the entity list has been read: an object, or a null.
    void entityElement() noexcept {
        odd_ = odd_ || !sawEntity_;
        sawEntity_ = false;
    }

    // The whole text in one string of exactly its length, for the return
    // list, or the failure its writing meets first. Throws std::bad_alloc
    // when the text cannot be held.
    template <class ReturnList>
    Result<std::string> query(const ReturnList& returnEntitiesIndices) const {
        if (Status status = check(returnEntitiesIndices); !status) {
            return unexpected(std::move(status).error());
        }
        std::size_t total = 0;
        for (std::size_t k = 0; k < returnEntitiesIndices.size(); ++k) {
            total = withEntry(total, entities_[static_cast<std::size_t>(returnEntitiesIndices[k])].length);
        }
        std::string text = stringWithRoom(total);
        for (std::size_t k = 0; k < returnEntitiesIndices.size(); ++k) {
            const Block& block = entities_[static_cast<std::size_t>(returnEntitiesIndices[k])];
            text.append(kBlockLeadIn);
            text.append(blocks_->view(block.offset, block.length));
        }
        return text;
    }

    // Each entry's block, or the failure their writing meets first.
    template <class ReturnList>
    Result<std::vector<std::string>> queries(const ReturnList& returnEntitiesIndices) const {
        if (Status status = check(returnEntitiesIndices); !status) {
            return unexpected(std::move(status).error());
        }
        std::vector<std::string> blocks;
        blocks.reserve(returnEntitiesIndices.size());
        for (std::size_t k = 0; k < returnEntitiesIndices.size(); ++k) {
            const Block& block = entities_[static_cast<std::size_t>(returnEntitiesIndices[k])];
            blocks.emplace_back(blocks_->view(block.offset, block.length));
        }
        return blocks;
    }

    // Each entry's bound block (written in the bound form), or the failure
    // their writing meets first.
    template <class ReturnList>
    Result<std::vector<BoundQuery>> boundQueries(const ReturnList& returnEntitiesIndices) const {
        if (Status status = check(returnEntitiesIndices); !status) {
            return unexpected(std::move(status).error());
        }
        std::vector<BoundQuery> blocks;
        blocks.reserve(returnEntitiesIndices.size());
        for (std::size_t k = 0; k < returnEntitiesIndices.size(); ++k) {
            const Block& block = entities_[static_cast<std::size_t>(returnEntitiesIndices[k])];
            makeBoundQuery(blocks.emplace_back(), blocks_->view(block.offset, block.length),
                           marks_->data() + block.markBegin, marks_->data() + block.markEnd, *values_);
        }
        return blocks;
    }

private:
    // The failure that writing the entries meets first: an index that names
    // no entity, or an entity with a refused value, in entry order.
    template <class ReturnList>
    [[nodiscard]] Status check(const ReturnList& returnEntitiesIndices) const {
        for (std::size_t k = 0; k < returnEntitiesIndices.size(); ++k) {
            const std::int64_t entityIndex = returnEntitiesIndices[k];
            if (!namesAnEntity(entityIndex, entities_.size())) {
                return unexpected(
                    indexOutOfRange(entityIndex, entities_.size(), indexOffset(returnEntitiesIndices, k)));
            }
            const Block& block = entities_[static_cast<std::size_t>(entityIndex)];
            if (block.refusal != kNone) {
                return unexpected(refusals_[block.refusal]);
            }
        }
        return {};
    }

    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

    // Where an entity's block stands in blocks_, or which refusal it met.
    struct Block {
        std::size_t offset = 0;
        std::size_t length = 0;
        std::size_t refusal = kNone;
        std::size_t markBegin = 0;  // the bound form's marks of its parameters
        std::size_t markEnd = 0;
    };

    // The text of a string that is not plain, decoded into into.
    static std::string_view decoded(const json::ValueSeen& value, std::string& into) {
        into.clear();
        const auto* start = reinterpret_cast<const unsigned char*>(value.body.data());
        json::decodeStringBody(start, start + value.body.size() + 1, into);  // the closing quote follows
        return into;
    }

    std::string_view document_;
    TextBuffer* blocks_ = nullptr;
    TextBuffer* filter_ = nullptr;
    std::vector<Block> entities_;
    std::vector<Error> refusals_;
    bool odd_ = false;
    std::size_t entityLists_ = 0;

    // The entity being read.
    bool inEntity_ = false;
    bool sawEntity_ = false;  // since the last element of the list
    unsigned entityNamed_ = 0;
    json::LocatedText type_;
    std::string typeText_;
    std::size_t conditions_ = 0;  // written so far
    bool refused_ = false;

    // The condition being read.
    constraintView condition_;
    bool sawCondition_ = false;  // since the last element of the list
    unsigned named_ = 0;
    json::TextPool pool_;
    Checked<WrittenForms> forms_;
    std::optional<Checked<BoundForms>> bound_;  // in the bound form
    std::vector<ParameterMark>* marks_ = nullptr;
    TextBuffer* values_ = nullptr;
    std::size_t markBegin_ = 0;  // the entity's first mark
};

}  // namespace aqlgen::aql
