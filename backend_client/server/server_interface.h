#pragma once
// ServerInterface: the boot scene's component through which start-up hands
// the backend client what the app's content holds: the force-upgrade
// pop-up's template, the client A/B tests, and the hook that registers the
// game's own document types before the built-in ones (RegisterServerObjects;
// the game derives its interface from this one and overrides it).

#include <memory>

#include "backend_client/client_ab/client_ab_test_system.h"
#include "backend_client/server/server.h"
#include "core_framework/utilities/base_behaviour.h"
#include "engine/content/resource_ref.h"

namespace BRServer {

class ServerInterface : public BRCore::BaseBehaviour, public Server::IDelegate {
public:
    void Reflect(engine::Fields& f) override {
        f("m_forceUpgradePopUpTemplate", m_forceUpgradePopUpTemplate);
        f("m_forceABSystemTemplate", m_forceABSystemTemplate);
        f("m_clientAB", m_clientAB);
    }

    void RegisterServerObjects() override {}
    std::shared_ptr<const engine::Template> GetForceUpgradePopUp() const override {
        return m_forceUpgradePopUpTemplate.Get();
    }
    std::shared_ptr<const engine::Template> GetForceABSystemTemplate() const override {
        return m_forceABSystemTemplate.Get();
    }
    // The A/B tests the app ships with, or null.
    std::shared_ptr<ClientAB::ClientABTestAsset> GetClientAB() const { return m_clientAB.Get(); }

    void SetClientAB(engine::ResourceRef<ClientAB::ClientABTestAsset> asset) { m_clientAB = std::move(asset); }
    void SetForceUpgradePopUp(engine::ResourceRef<engine::Template> popUp) {
        m_forceUpgradePopUpTemplate = std::move(popUp);
    }

private:
    engine::ResourceRef<engine::Template> m_forceUpgradePopUpTemplate;
    engine::ResourceRef<engine::Template> m_forceABSystemTemplate;
    engine::ResourceRef<ClientAB::ClientABTestAsset> m_clientAB;
};

}  // namespace BRServer
