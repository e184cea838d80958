#pragma once
// FirehoseOutboxWriter: the component on the persistent "FirehoseProvider"
// object that writes the provider's outbox at the end of a frame in which
// it changed, so that at most one frame of events is lost to a crash.

#include "engine/core/component.h"

namespace BRAnalytics {

class FirehoseProvider;

class FirehoseOutboxWriter final : public engine::Component {
public:
    void Attach(FirehoseProvider* provider) { m_provider = provider; }
    void OnLateUpdate() override;

private:
    FirehoseProvider* m_provider = nullptr;
};

}  // namespace BRAnalytics
