/*
 * Exercises the embedded settings asset in two ways: loaded from the shipped content folder, to
 * check the values a first start depends on, and read from small JSON documents, to check that
 * unknown or wrongly shaped keys are reported. The fixture sets up the type registry, content root
 * and engine that loading needs. The first test ends by passing the shipped document through the
 * scene component to the manager.
 */
#include "game_settings/embedded/game_settings_asset.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/fields.h"
#include "engine/content/resources.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/core/frame_clock.h"
#include "engine/core/scene_object.h"
#include "game_settings/embedded/game_settings_interface.h"
#include "game_settings/register_types.h"

using namespace BRGameSettings::GameSettings;

namespace {

struct GameSettingsAssetTest : ::testing::Test {
    engine::TypeRegistry registry;
    std::unique_ptr<engine::Engine> engine;
    // Types go into the registry before the resources are pointed at it, so the first load can
    // already find the asset's type.
    GameSettingsAssetTest() {
        BRGameSettings::RegisterGameSettingsTypes(registry);
        engine = std::make_unique<engine::Engine>(std::make_unique<engine::SimulatedFrameClock>(1.0 / 60.0));
        engine::Resources::SetRoot(WELLDRIVER_CONTENT_DIR);
        engine::Resources::SetRegistry(&registry);
    }
    // Undoes the process-wide resource state while the members are still alive: the cache goes
    // first, then the pointer to this fixture's registry, which would dangle once the fixture is
    // gone.
    ~GameSettingsAssetTest() override {
        engine::Resources::ClearCache();
        engine::Resources::SetRegistry(nullptr);
        engine::Resources::SetRoot({});
        engine.reset();
    }
};

}  // namespace

TEST_F(GameSettingsAssetTest, ShippedSettingsCarryWhatAFirstBootNeeds) {
    auto asset = engine::Resources::LoadAsset<GameSettingsAsset>("Configs/GameSettings");
    ASSERT_TRUE(asset);
    std::shared_ptr<GameSettings> s = asset->GetGameSettings();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->gameID, "welldriver");
    // Fatal, because the checks below follow these pointers.
    ASSERT_TRUE(s->firehoseSettings && s->idfaSettings && s->loadGameSettings && s->gdpr);
    EXPECT_TRUE(s->firehoseSettings->enabled);
    EXPECT_GT(s->firehoseSettings->countToSend, 0);
    EXPECT_TRUE(s->gdpr->enabled);
    EXPECT_EQ(s->gdpr->euCountries->size(), 29u);  // the shipped record keeps the default countries
    EXPECT_FALSE(s->gdpr->privacyPolicyLink.empty());
    EXPECT_TRUE(s->idfaSettings->enabled);
    EXPECT_EQ(s->loadGameSettings->timeoutOnSubsequentBoots, 1000);
    ASSERT_TRUE(s->gameplaySettings && s->gameplaySettings->prizeBoxSettings &&
                s->gameplaySettings->progressRewardSettings);
    // The shipped game plays the progress reward and the prize box after each level.
    EXPECT_TRUE(s->gameplaySettings->prizeBoxSettings->enabled);
    EXPECT_GT(s->gameplaySettings->prizeBoxSettings->giveKeyEveryX, 0);
    EXPECT_TRUE(s->gameplaySettings->progressRewardSettings->isEnabled);

    // The boot scene's interface hands it to the manager, which puts it in
    // force before anything else arrives.
    auto& interface = engine->CreateObject("Bootstrap").AddComponent<GameSettingsInterface>();
    EXPECT_EQ(interface.GetGameSettings(), nullptr);  // no asset set: none
    interface.SetGameSettingsAsset(engine::ResourceRef<GameSettingsAsset>("Configs/GameSettings"));
    // With no server, what this manager holds after Initialise can only come from the interface or
    // from its own defaults.
    GameSettingsManager manager(nullptr);
    manager.Initialise(&interface);
    // Compares addresses, not contents: the component's path leads to the same loaded asset, and
    // the manager uses its document without copying it.
    EXPECT_EQ(manager.GetSettings().get(), s.get());
}

TEST_F(GameSettingsAssetTest, KeysTheDocumentDoesNotBindAreLoadErrors) {
    struct Case {
        const char* document;
        const char* error;  // part of the one error expected; null: none
    };
    // Member names that differ from their keys, such as streamName, fail just as misspellings do.
    // The reported path follows the nesting, list index included, so a wrong key in the first
    // advert location is named with [0] in its path.
    const Case cases[] = {
        {R"({"gdpr": {"enabled": true}, "loadGameSettings": {}})", nullptr},
        {R"({"firehoseSetings": {"enabled": true}})", "\"firehoseSetings\": not a key"},
        {R"({"gdpr": {"enabeld": true}})", "\"gdpr.enabeld\": not a key"},
        {R"({"ambientImageBackupDisplayTime": 5})", "\"ambientImageBackupDisplayTime\": not a key"},
        {R"({"firehoseSettings": {"streamName": "s"}})", "\"firehoseSettings.streamName\": not a key"},
        {R"({"adSettings": {"interstitialLocationSettings": [{"locaton": "x"}]}})",
         "\"adSettings.interstitialLocationSettings[0].locaton\": not a key"},
        {R"({"abGroup": {"name": "b"}})", "\"abGroup\": expected a plain value"},
        {R"({"gameID": ["welldriver"]})", "\"gameID\": expected a plain value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        // The asset keeps its document under gameSettings, yet the expected paths begin inside the
        // document.
        nlohmann::json source = {{"gameSettings", nlohmann::json::parse(c.document)}};
        std::vector<std::string> errors;
        GameSettingsAsset asset;
        engine::Fields f = engine::Fields::Reader(source, errors, nullptr, "Configs/GameSettings.json");
        asset.Reflect(f);
        EXPECT_EQ(f.Finish(), c.error == nullptr);
        if (c.error) {
            // One mistake must give one error and no more; fatal, since the next lines index the
            // list.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find("Configs/GameSettings.json"), std::string::npos) << errors[0];
        } else {
            EXPECT_TRUE(errors.empty());
        }
    }
}
