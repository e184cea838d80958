#pragma once
// AttributionManager: owns the attribution provider; start-up asks it to
// create the provider (after consent, before localisation) and forwards
// pause and resume to it.

#include <memory>

#include "core_framework/facades/service_modules.h"
#include "player_services/attribution/provider_base.h"

namespace engine {
class Engine;
}

namespace BRAttribution {

class AttributionManager : public BRCore::IAttributionManager {
public:
    explicit AttributionManager(engine::Engine& engine) : m_engine(engine) {}

    // Creates an AppsFlyerProvider and initialises it; the configuration is
    // not used.
    void CreateAttributionProvider(const void* configuration = nullptr);
    void Initialise(const void* configuration = nullptr) { CreateAttributionProvider(configuration); }
    void DoOnApplicationPause(bool paused) {
        if (m_providerBase) m_providerBase->DoOnApplicationPause(paused);
    }

    void CreateProvider() override { CreateAttributionProvider(); }
    void OnApplicationPause(bool paused) override { DoOnApplicationPause(paused); }

    ProviderBase* Provider() const { return m_providerBase.get(); }

private:
    engine::Engine& m_engine;
    std::unique_ptr<ProviderBase> m_providerBase;
};

}  // namespace BRAttribution
