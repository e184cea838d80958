#pragma once
// What the analytics tests run on: a saved-data store in memory with a
// known vendor id, behind the facade; the clock pinned; the analytics
// statics and join ids of the previous test forgotten. With a backend it
// also starts the loopback peer and a backend client whose live address is
// the peer, with player "p1".

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "backend_client/events/server_events.h"
#include "backend_client/server/server.h"
#include "backend_client/support/pump.h"
#include "core_framework/facades/umbrella.h"
#include "core_framework/save_data/save_data_manager.h"
#include "engine/core/engine.h"
#include "engine/platform/clock.h"
#include "engine/platform/preference_store.h"
#include "player_services/analytics/analytics_manager.h"
#include "player_services/analytics/base_schema.h"
#include "support/temp_folder.h"
#include "tests/peers/backend_peer.h"

namespace analytics_test {

inline constexpr int64_t T0 = 1'700'000'000'000;
inline constexpr const char* VENDOR = "VENDOR-1";

class AnalyticsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Clock::SetForTesting(T0);
        BRCore::Umbrella::Reset();
        ASSERT_TRUE(m_store.Initialise(nullptr));
        m_store.SetString("vendor_id", VENDOR);
        BRCore::Umbrella::InitialiseCoreUmbrella(&m_store, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                 nullptr, nullptr);
        BRAnalytics::AnalyticsManager::SESSION_ID.reset();
        BRAnalytics::AnalyticsManager::PREVIOUS_SESSION_START_TIME = 0;
        BRAnalytics::AnalyticsManager::PREVIOUS_SESSION_END_TIME = 0;
        BRAnalytics::OpenSchema::s_jointKeys.clear();
    }
    void TearDown() override {
        m_server.reset();
        BRCore::Umbrella::Reset();
        BRServer::ServerEvents::RemoveAllListenersForTesting();
        engine::Clock::ResetToSystem();
    }

    // A backend client on the peer, live, with player "p1", behind the facade.
    void StartBackend() {
        ASSERT_TRUE(m_peer.Running());
        m_peer.AddPlayer("p1", "key-1");
        m_server = std::make_unique<BRServer::Server>(
            m_engine, m_prefs, BRServer::BackendSettings{m_peer.BaseUrl(), m_peer.BaseUrl(), {}});
        m_server->Initialise(nullptr, m_folder.Path() / "cache");
        m_server->SaveNewPlayerCreatedAuthDetails("p1", "key-1");
        BRCore::Umbrella::InitialiseServerUmbrella(m_server.get(), nullptr, nullptr);
    }
    std::string IngestionUrl() const { return m_peer.BaseUrl() + "brelvo-uat-events"; }
    bool Run(const std::function<bool()>& done) { return backend_test::StepUntil(m_engine, done); }

    engine::MemoryPreferenceStore m_prefs;
    BRCore::SaveDataManager m_store{m_prefs};
    test_support::TempFolder m_folder;
    peers::BackendPeer m_peer;
    engine::Engine m_engine;
    std::unique_ptr<BRServer::Server> m_server;
};

}  // namespace analytics_test
