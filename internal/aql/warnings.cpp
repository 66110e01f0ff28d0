// SPDX-License-Identifier: Apache-2.0
// The one read that gathers a document's warnings (warnings.hpp): the walk
// with the warnings' gatherer (warning_gatherer.hpp) beside the conversion's
// consumers, a second walk where a list let go as quiet was filled over, and
// the gathered warnings handed over in document order, each message made as
// it goes.
#include <memory>
#include <utility>
#include <vector>

#include "aql/warning_gatherer.hpp"
#include "aql/warnings.hpp"
#include "aqlgen/queries.hpp"
#include "json/byte_classes.hpp"
#include "json/consumer.hpp"
#include "json/reader.hpp"

namespace aqlgen::aql {

namespace {

using json::ValueRead;

// The warnings' gatherer where warnings are asked for, else nothing: one
// type of walk for both, so that a program links one reader for them.
class WhenAsked : public json::BaseConsumer {
public:
    static constexpr bool kSeesValues = true;

    explicit WhenAsked(WarningsConsumer* consumer) noexcept : consumer_(consumer) {}

    template <class R>
    void beginRecord(std::size_t brace) {
        if (consumer_ != nullptr) {
            consumer_->beginRecord<R>(brace);
        }
    }
    template <class R>
    void endRecord() {
        if (consumer_ != nullptr) {
            consumer_->endRecord<R>();
        }
    }
    template <class R, std::size_t I>
    void fieldValue(const ValueRead& value) {
        if (consumer_ != nullptr) {
            consumer_->fieldValue<R, I>(value);
        }
    }
    template <class R, std::size_t I>
    void elementValue(const ValueRead& value) {
        if (consumer_ != nullptr) {
            consumer_->elementValue<R, I>(value);
        }
    }
    template <class R>
    void unknownMember(std::string_view key, std::size_t keyAt, std::size_t valueAt, std::size_t valueEnd) {
        if (consumer_ != nullptr) {
            consumer_->unknownMember<R>(key, keyAt, valueAt, valueEnd);
        }
    }

private:
    WarningsConsumer* consumer_;
};

// One walk of the document into the model, the written-form check, the
// relations where kept, and the warnings' gatherer (or none). WhenAsked sees
// values, so the model is told the relations' numbers and kinds here.
Status walk(std::string_view document, Workspace& workspace, bool relations, WarningsConsumer* warnings) {
    workspace.model.keepRelations(relations);
    WhenAsked asked(warnings);
    json::Tee<EntityModel, WhenAsked> consumer(workspace.model, asked);
    return json::Reader<json::Tee<EntityModel, WhenAsked>>(document, consumer).read<parsedJSON>();
}

}  // namespace

JudgedRead readAndJudge(std::string_view document, Workspace& workspace, bool relations, const WarningOptions* judge) {
    std::unique_ptr<WarningsConsumer> warnings;
    if (judge != nullptr) {
        warnings = std::make_unique<WarningsConsumer>(document, *judge, false);
    }
    JudgedRead read{walk(document, workspace, relations, warnings.get()), {}};
    if (!warnings) {
        return read;
    }
    if (warnings->lost()) {
        // A list of quiet conditions let go was filled over by a later one
        // (a list of entities or relations given twice): the warnings read
        // the document again, every list kept, into a workspace of their own.
        warnings = std::make_unique<WarningsConsumer>(document, *judge, true);
        const auto scratch = std::make_unique<Workspace>();
        scratch->bind(document);
        (void)walk(document, *scratch, false, warnings.get());
    }
    if (read.status) {
        const auto* begin = reinterpret_cast<const unsigned char*>(document.data());
        warnings->finish(static_cast<std::size_t>(json::skipWhitespace(begin, begin + document.size()) - begin));
    } else {
        warnings->stopped(read.status.error().offset, StageOf(read.status.error().code) == ErrorStage::Syntax);
    }
    read.warnings = GatheredWarnings(std::move(warnings));
    return read;
}

GatheredWarnings::GatheredWarnings() noexcept = default;
GatheredWarnings::GatheredWarnings(std::unique_ptr<WarningsConsumer> judge) noexcept : judge_(std::move(judge)) {}
GatheredWarnings::GatheredWarnings(GatheredWarnings&&) noexcept = default;
GatheredWarnings& GatheredWarnings::operator=(GatheredWarnings&&) noexcept = default;
GatheredWarnings::~GatheredWarnings() = default;

WarningList* GatheredWarnings::list() noexcept {
    return judge_ ? &judge_->gathered() : nullptr;
}

void GatheredWarnings::handTo(WarningSink& sink) {
    if (!judge_) {
        return;
    }
    Warning shown;
    judge_->gathered().inOrder([&](const GatheredWarning& warning) {
        judge_->show(warning, shown);
        sink.take(shown);
    });
}

std::vector<Warning> GatheredWarnings::take() {
    std::vector<Warning> warnings;
    if (!judge_) {
        return warnings;
    }
    warnings.reserve(judge_->gathered().size());
    judge_->gathered().inOrder([&](const GatheredWarning& warning) { judge_->show(warning, warnings.emplace_back()); });
    return warnings;
}

}  // namespace aqlgen::aql
