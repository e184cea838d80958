/*
 * Builds the whole setup in one constructor and takes it down in the destructor, so a test just
 * declares a ServiceWorld and works with its members. The constructor first resets what is shared
 * by the process, then registers types, builds the UI, store and settings, and hands their
 * addresses to the facade. The backend is created last and only when a peer is passed. Tests that
 * send requests then call DrainBackend to step the engine until the answers are in.
 */
#pragma once
// A run of the player services for tests: an engine bound to the thread,
// the saved-data store and usage statistics over a memory preference store,
// a device that answers a chosen region, a settings document the test
// shapes, and (with a loopback peer) the backend client signed in as a
// player the peer knows — all reached through the Umbrella facade as in
// the game.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "backend_client/server/server.h"
#include "core_framework/facades/umbrella.h"
#include "core_framework/register_types.h"
#include "core_framework/ui/core_ui.h"
#include "core_framework/ui/core_ui_interface.h"
#include "engine/content/resources.h"
#include "engine/content/type_registry.h"
#include "engine/register_types.h"
#include "engine/ui/canvas.h"
#include "player_services/register_types.h"
#include "core_framework/save_data/save_data_manager.h"
#include "core_framework/usage_stats/use_stats_manager.h"
#include "engine/core/engine.h"
#include "engine/platform/device.h"
#include "engine/platform/preference_store.h"
#include "game_settings/document/game_settings.h"
#include "tests/peers/backend_peer.h"
#include "tests/support/temp_folder.h"

namespace services_test {

struct FakeDevice : BRCore::IDeviceSettings {
    // Read at each call, so a test can change the region after the world is built.
    std::string region;
    std::string GetLanguageCode() const override { return "en_GB"; }
    std::string GetRegion() const override { return region; }
    bool IsIDFAHardPopUpAvailable() const override { return false; }
    bool IsIDFASoftPopUpAvailable() const override { return false; }
    bool HasStoragePermission() const override { return true; }
};

struct FakeSettings : BRCore::IGameSettingsManager {
    // Null until the ServiceWorld constructor fills it; a FakeSettings used alone needs its own
    // document.
    std::shared_ptr<BRGameSettings::GameSettings::GameSettings> document;
    std::shared_ptr<const BRCore::GameSettingsBase> GetGameSettings() override { return document; }
    void OnApplicationPause(bool) override {}
};

struct ServiceWorld {
    // The default region is one of the two listed as EU countries below, so a plain world is
    // inside the GDPR area. A region such as "US" gives one outside it. The peer isn't owned and
    // has to outlive the world.
    explicit ServiceWorld(std::string region = "DE", peers::BackendPeer* peer = nullptr,
                          std::string advertisingId = "38400000-8cf0-11bd-b23e-10b96e40000d") {
        engine::DeviceProfile profile;
        profile.advertisingId = std::move(advertisingId);
        engine::Device::SetForTesting(profile);
        // Drops what an earlier test may have left in the facade before this world's objects are
        // entered.
        BRCore::Umbrella::Reset();
        engine::Resources::SetRoot(WELLDRIVER_CONTENT_DIR);
        engine::RegisterEngineTypes(engine::TypeRegistry::Instance());
        BRCore::RegisterCoreTypes(engine::TypeRegistry::Instance());
        BRServices::RegisterServiceTypes(engine::TypeRegistry::Instance());
        engine::SceneObject& root = engine.CreateObject("CoreCanvas");
        canvas = &root.AddComponent<engine::Canvas>();
        auto& coreInterface = root.AddComponent<BRCore::UI::CoreUIInterface>();
        coreInterface.SetCanvas(canvas);
        coreUI.Initialise(&coreInterface);
        // The store comes before the statistics, which are initialised with it.
        store.Initialise(nullptr);
        stats.Initialise(&store);
        device.region = std::move(region);
        settings.document = std::make_shared<BRGameSettings::GameSettings::GameSettings>();
        settings.document->gdpr->enabled = true;
        // A short list of its own, so tests depend on these two codes and not on the defaults of
        // the document.
        settings.document->gdpr->euCountries = std::vector<std::string>{"DE", "FR"};
        BRCore::Umbrella::InitialiseCoreUmbrella(&store, &stats, &device, nullptr, &coreUI, nullptr, nullptr, nullptr,
                                                 nullptr);
        BRCore::Umbrella::InitialiseGameSettingsUmbrella(&settings);
        if (peer) {
            // The id and key must match those saved in the client below; otherwise the peer
            // wouldn't know the player who signs in.
            peer->AddPlayer("player-1", "creation-key");
            // Created here and not as a plain member because the peer's address is known only at
            // run time. Both addresses in the settings lead to the same peer.
            server.emplace(engine, prefs, BRServer::BackendSettings{peer->BaseUrl(), peer->BaseUrl(), {}});
            server->Initialise(nullptr, folder.Path());
            server->SaveNewPlayerCreatedAuthDetails("player-1", "creation-key");
        }
        // Without a peer the facade gets a null server, and the optional stays empty.
        BRCore::Umbrella::InitialiseServerUmbrella(server ? &*server : nullptr, nullptr, nullptr);
    }
    ~ServiceWorld() {
        // Runs before the members are destroyed, so the facade is emptied while the objects it was
        // given still exist.
        BRCore::Umbrella::Reset();
        engine::Resources::SetRoot({});
        engine::Device::SetForTesting(std::nullopt);
    }

    // Steps until the backend queue is empty (every request answered).
    bool DrainBackend(int maxSeconds = 20) {
        auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(maxSeconds);
        // One step runs even with no server or an empty queue. Without a server the loop is then
        // skipped and the result is true.
        engine.Step();
        while (server && !server->GetRequestQueue().empty()) {
            // Returns false at the limit instead of hanging when an answer doesn't arrive. The
            // steady clock isn't affected by changes to the system time.
            if (std::chrono::steady_clock::now() > limit) return false;
            engine.Step();
            // A short pause leaves the peer time to answer instead of spinning on the queue.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Members are destroyed in reverse order, so the order here matters: the engine goes last,
    // after its binding to the thread, and the store goes before the preferences it refers to.
    engine::Engine engine;
    engine::Engine::Scope bound{engine};
    engine::MemoryPreferenceStore prefs;
    BRCore::SaveDataManager store{prefs};
    BRCore::Stats::UseStatsManager stats;
    FakeDevice device;
    FakeSettings settings;
    BRCore::UI::CoreUI coreUI;
    engine::Canvas* canvas = nullptr;
    test_support::TempFolder folder;
    // Declared last so that it is destroyed first, while the engine, preferences and folder it was
    // given still exist.
    std::optional<BRServer::Server> server;
};

}  // namespace services_test
