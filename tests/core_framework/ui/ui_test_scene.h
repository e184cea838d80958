/*
 * Builds a complete scene in the fixture's constructor and undoes its global links in the
 * destructor, so that each test starts afresh. Construction goes from content root and type
 * registration, through the canvas and its interface, to the UI services, the facade and last the
 * event listeners. Tests steer the scene through the fields of the fakes and the online flag, and
 * read what happened from the events list.
 */
#pragma once
// A core-UI scene for tests: an engine, the real content and type registry,
// a core canvas behind the core UI service, and recording stand-ins for
// the audio, haptics, text, server and settings managers, all reached
// through the Umbrella facade as in the game.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core_framework/events/core_events.h"
#include "core_framework/events/ui_events.h"
#include "core_framework/facades/umbrella.h"
#include "core_framework/register_types.h"
#include "core_framework/ui/core_ui.h"
#include "core_framework/ui/core_ui_interface.h"
#include "core_framework/ui/network_settings_manager.h"
#include "core_framework/ui/pop_up_base.h"
#include "core_framework/usage_stats/use_stats_manager.h"
#include "engine/content/resources.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/platform/url_opener.h"
#include "engine/register_types.h"
#include "engine/ui/canvas.h"
#include "tests/core_framework/facades/fake_audio.h"

namespace test {

struct FakeHaptics : BRCore::IHapticsManager {
    // The two flags are independent: GetEnabled does not look at supported, so a test can have
    // haptics switched on yet unsupported.
    bool supported = true;
    bool enabled = true;
    void Trigger(BRCore::HapticType) override {}
    void TriggerBurst(int, float, BRCore::HapticType, bool) override {}
    bool GetSupported() const override { return supported; }
    bool GetEnabled() const override { return enabled; }
    void SetEnabled(bool on) override { enabled = on; }
};

struct FakeText : BRCore::ITextManager {
    // Filled by the test. A key missing here yields the marker string below and not an empty text,
    // so a failed lookup can be told from a blank one.
    std::map<std::string, std::string> texts;
    std::string GetLocalisedString(const std::string& key) const override {
        auto it = texts.find(key);
        return it == texts.end() ? "-KEY NOT FOUND-" : it->second;
    }
};

struct FakeServer : BRCore::IServer {
    std::string playerId = "player-7";
    void SetupForcedABMode() override {}
    bool IsForcedABMode() const override { return false; }
    void WriteOutCache() override {}
    std::string GetPlayerID() const override { return playerId; }
    std::string GetInstallID() const override { return {}; }
    std::string GetPlatformID() const override { return {}; }
    bool GetIsLiveEnvironment() const override { return false; }
    void OnApplicationPause(bool) override {}
    void OnApplicationQuit() override {}
};

struct UIScene : ::testing::Test {
    // Members are destroyed in reverse order, so the engine and its components go first, while the
    // managers declared above it still exist.
    FakeAudio audio;
    FakeHaptics haptics;
    FakeText text;
    FakeServer server;
    BRCore::Stats::UseStatsManager stats;
    BRCore::UI::CoreUI coreUI;
    BRCore::UI::NetworkSettingsManager network;
    bool online = true;
    engine::Engine engine;
    engine::Canvas* canvas = nullptr;
    BRCore::UI::CoreUIInterface* coreInterface = nullptr;

    // A count event with n = 1 is logged as "count+1" or "count-1"; the sign is fixed text that
    // tells the two events apart, not the sign of n.
    std::vector<std::string> events;  // PopupShown / PopupClosed / UI counts, in order

    UIScene() {
        engine::Resources::SetRoot(WELLDRIVER_CONTENT_DIR);
        engine::RegisterEngineTypes(engine::TypeRegistry::Instance());
        BRCore::RegisterCoreTypes(engine::TypeRegistry::Instance());

        engine::SceneObject& root = engine.CreateObject("CoreCanvas");
        canvas = &root.AddComponent<engine::Canvas>();
        coreInterface = &root.AddComponent<BRCore::UI::CoreUIInterface>();
        // The interface gets its templates and canvas before CoreUI and the network manager are
        // initialised with it, so neither sees it half set up.
        coreInterface->SetTemplates(engine::ResourceRef<engine::Template>("Prefabs/Popups/PopUpInfo"),
                                    engine::ResourceRef<engine::Template>("Prefabs/Popups/PopUpForceConnection"));
        coreInterface->SetCanvas(canvas);
        coreUI.Initialise(coreInterface);
        network.Initialise(coreInterface);
        // Reads the flag at each query, so a test can go offline midway by setting online to
        // false.
        BRCore::UI::NetworkSettings::SetReachability([this] { return online; });
        stats.Initialise(nullptr);

        using BRCore::Umbrella;
        Umbrella::InitialiseCoreUmbrella(nullptr, &stats, nullptr, nullptr, &coreUI, &network, nullptr, nullptr,
                                         nullptr);
        Umbrella::InitialiseAudioUmbrella(&audio);
        Umbrella::InitialiseHapticsUmbrella(&haptics);
        Umbrella::InitialiseLocalisationUmbrella(&text);
        Umbrella::InitialiseServerUmbrella(&server, nullptr, nullptr);

        BRCore::CoreEvents::PopupShown.Add([this](BRCore::UI::PopUpBase& p) { events.push_back("shown:" + p.GetObject().Name()); });
        BRCore::CoreEvents::PopupClosed.Add([this](BRCore::UI::PopUpBase& p) { events.push_back("closed:" + p.GetObject().Name()); });
        BRCore::UIEvents::PopUpShown.Add([this](int n) { events.push_back("count+" + std::to_string(n)); });
        BRCore::UIEvents::PopUpClosed.Add([this](int n) { events.push_back("count-" + std::to_string(n)); });
        engine::ClearRequestedUrls();
    }

    // The listeners and the reachability hook capture this fixture and are held outside it. Left
    // in place, they would be called in a later test with a pointer to a destroyed object.
    ~UIScene() override {
        BRCore::Umbrella::Reset();
        BRCore::CoreEvents::RemoveAllListenersForTesting();
        BRCore::UIEvents::RemoveAllListenersForTesting();
        BRCore::UI::NetworkSettings::SetReachability(nullptr);
    }
};

}  // namespace test
