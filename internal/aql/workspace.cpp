// SPDX-License-Identifier: Apache-2.0
#include "aql/workspace.hpp"

namespace aqlgen::aql {

namespace {

// What a workspace may keep between calls: its memory after documents up
// to this size and texts up to kKeptText; after larger ones it is let go.
constexpr std::size_t kKeptDocument = std::size_t{64} * 1024;
constexpr std::size_t kKeptText = std::size_t{256} * 1024;

struct ThreadWorkspace {
    std::unique_ptr<Workspace> workspace;
    bool lent = false;
};

thread_local ThreadWorkspace tThreadWorkspace;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

}  // namespace

WorkspaceLease::WorkspaceLease(std::string_view document) {
    ThreadWorkspace& thread = tThreadWorkspace;
    if (thread.lent) {
        own_ = std::make_unique<Workspace>();
        workspace_ = own_.get();
    } else {
        if (thread.workspace == nullptr) {
            thread.workspace = std::make_unique<Workspace>();
        }
        thread.lent = true;
        workspace_ = thread.workspace.get();
    }
    workspace_->bind(document);
}

WorkspaceLease::WorkspaceLease(std::string_view document, Own /*own*/)
    : workspace_(nullptr), own_(std::make_unique<Workspace>()) {
    workspace_ = own_.get();
    workspace_->bind(document);
}

WorkspaceLease::~WorkspaceLease() {
    if (workspace_ == nullptr || own_ != nullptr) {
        return;
    }
    ThreadWorkspace& thread = tThreadWorkspace;
    if (workspace_->documentBytes > kKeptDocument || workspace_->text.capacity() > kKeptText ||
        workspace_->values.capacity() > kKeptText || workspace_->model.heldBytes() > kKeptText) {
        thread.workspace.reset();
    }
    thread.lent = false;
}

}  // namespace aqlgen::aql
