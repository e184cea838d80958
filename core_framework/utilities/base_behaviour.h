#pragma once
// BaseBehaviour: base of the framework's scene components. It remembers the
// cancel keys of the web-image requests the component started and cancels
// them when the component is destroyed, so no image callback reaches a dead
// component. A derived class that overrides OnDestroyed calls
// BaseBehaviour::OnDestroyed.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace BRCore {

class BaseBehaviour : public engine::Component {
public:
    // Remembers a cancel key of a request this component started.
    void RememberImageRequest(std::string_view cancelKey);
    // Cancels every remembered request by its key and forgets the keys.
    void CancelRequests();
    // The remembered keys (none until the first request).
    const std::vector<std::string>* ImageRequests() const { return m_imageRequests.get(); }

    void OnDestroyed() override;

    // How a cancel key is cancelled; the web-image service installs it.
    // Until then cancelling only forgets the keys.
    using CancelFunction = std::function<void(const std::string& cancelKey)>;
    static void SetImageRequestCanceller(CancelFunction cancel);

protected:
    BaseBehaviour() = default;

private:
    std::unique_ptr<std::vector<std::string>> m_imageRequests;
};

}  // namespace BRCore
