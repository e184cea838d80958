/*
 * Collects cancel keys per component and hands them to one process-wide cancel function, on
 * request or on destruction.
 */
#include "core_framework/utilities/base_behaviour.h"

namespace BRCore {

namespace {
// A function-local static is built on first use, so installing a canceller during static
// initialisation works.
BaseBehaviour::CancelFunction& Canceller() {
    static BaseBehaviour::CancelFunction s_cancel;
    return s_cancel;
}
}  // namespace

void BaseBehaviour::SetImageRequestCanceller(CancelFunction cancel) { Canceller() = std::move(cancel); }

void BaseBehaviour::RememberImageRequest(std::string_view cancelKey) {
    if (cancelKey.empty()) return;
    if (!m_imageRequests) m_imageRequests = std::make_unique<std::vector<std::string>>();
    m_imageRequests->emplace_back(cancelKey);
}

void BaseBehaviour::CancelRequests() {
    if (!m_imageRequests) return;
    // Take the list first: a cancel may call back into this component.
    std::vector<std::string> keys = std::move(*m_imageRequests);
    // A moved-from vector has unspecified content; clearing it ensures that keys added during the
    // cancels start a fresh list.
    m_imageRequests->clear();
    if (const CancelFunction& cancel = Canceller())
        for (const std::string& key : keys) cancel(key);
}

void BaseBehaviour::OnDestroyed() { CancelRequests(); }

}  // namespace BRCore
