#pragma once
// The reward tests' start-up: the economy fixture's store, facades and core
// canvas, a settings document the test fills, and a cosmetic catalogue of
// plain items (the first is the default item).

#include <memory>
#include <string>
#include <vector>

#include "core_framework/events/game_settings_events.h"
#include "core_framework/facades/brelvo.h"
#include "core_framework/facades/umbrella.h"
#include "core_framework/save_data/core_buckets.h"
#include "engine/core/scene_object.h"
#include "game_settings/document/game_settings.h"
#include "gameplay_toolkit/cosmetics/cosmetic_data.h"
#include "gameplay_toolkit/cosmetics/cosmetic_manager.h"
#include "gameplay_toolkit/economy/economy_fixture.h"

namespace rewards_test {

namespace GS = BRGameSettings::GameSettings;
using Ids = std::vector<std::string>;
using Keys = BRCore::BucketGameplaySubmodule;

struct Settings : BRCore::IGameSettingsManager {
    std::shared_ptr<GS::GameSettings> document = [] {
        auto d = std::make_shared<GS::GameSettings>();
        d->gameplaySettings = std::make_shared<GS::GameplaySettings>();
        return d;
    }();
    std::shared_ptr<const BRCore::GameSettingsBase> GetGameSettings() override { return document; }
    void OnApplicationPause(bool) override {}
    GS::GameplaySettings& Gameplay() { return *document->gameplaySettings; }
};

struct RewardsTest : economy_test::EconomyTest {
    Settings settings;

    void SetUp() override {
        EconomyTest::SetUp();
        Restart();
    }
    void TearDown() override {
        BRGameSettings::GameSettings::GameSettingsEvents::RemoveAllListenersForTesting();
        EconomyTest::TearDown();
    }
    void Restart() {
        Boot();
        BRCore::Umbrella::InitialiseGameSettingsUmbrella(&settings);
    }
    static std::shared_ptr<BRGameplay::CosmeticData> Item(const std::string& id) {
        auto item = std::make_shared<BRGameplay::CosmeticData>();
        item->clientID = id;
        item->localKey = "Cosmetic." + id;
        item->displayImage = "Sprites/" + id;
        return item;
    }
    // The scene's manager with items `ids`, the first one owned from the
    // start, alive and past its first frame.
    BRGameplay::CosmeticManager& Cosmetics(const Ids& ids) {
        engine::SceneObject& object = engine->CreateObject("Cosmetics");
        object.SetActive(false);
        auto& manager = object.AddComponent<BRGameplay::CosmeticManager>();
        std::vector<std::shared_ptr<BRGameplay::CosmeticData>> items;
        for (const auto& id : ids) items.push_back(Item(id));
        manager.SetSceneValues(items, items.front(), "hats");
        object.SetActive(true);
        engine->Step();
        return manager;
    }
    // Frames for `seconds` of (fixed 1/60 s) play, and one more.
    void Run(float seconds) {
        const int frames = static_cast<int>(seconds * 60.0f) + 1;
        for (int i = 0; i < frames; ++i) engine->Step();
    }
};

}  // namespace rewards_test
