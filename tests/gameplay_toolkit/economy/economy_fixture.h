/*
 * Gives each economy test a running app that can be started again in the middle of the test.
 * SetUp() registers the analytics provider once and calls Boot(), which drops the old engine and
 * facades, builds a new store over prefs, registers the types, fills the facades and creates the
 * engine with its core canvas. Saved values and recorded events therefore outlive a Boot(), while
 * scene objects and pointers to them do not. A fixture that adds a facade of its own must do so
 * after Boot(), which resets Umbrella first.
 */
#pragma once
// The economy tests' start-up: a saved-data store with the toolkit bucket
// on memory preferences, the facades, a recording analytics provider and an
// engine that uses the same preferences. Boot() starts the app again on the
// same device preferences.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core_framework/facades/umbrella.h"
#include "core_framework/register_types.h"
#include "core_framework/ui/core_ui.h"
#include "core_framework/ui/core_ui_interface.h"
#include "engine/content/resources.h"
#include "engine/content/type_registry.h"
#include "engine/register_types.h"
#include "engine/ui/canvas.h"
#include "gameplay_toolkit/register_types.h"
#include "core_framework/save_data/core_buckets.h"
#include "core_framework/save_data/save_data_manager.h"
#include "engine/core/engine.h"
#include "engine/platform/preference_store.h"
#include "engine/ui/text_label.h"
#include "gameplay_toolkit/economy/simple_bank.h"
#include "player_services/analytics/analytics_manager.h"
#include "player_services/analytics/debug_provider.h"

namespace economy_test {

using BRGameplay::SimpleBank;

struct EconomyTest : ::testing::Test {
    struct ToolkitBuckets : BRCore::SaveDataManager::IDelegate {
        void CreateProjectBuckets(BRCore::SaveDataManager::BucketList& list) override {
            list.push_back(std::make_unique<BRCore::BucketGameplaySubmodule>());
        }
    } buckets;
    // The store is built on this and the engine holds its address, so it is declared before both
    // and destroyed after them.
    engine::MemoryPreferenceStore prefs;
    std::unique_ptr<BRCore::SaveDataManager> store;
    BRCore::UI::CoreUI coreUI;
    std::unique_ptr<engine::Engine> engine;
    BRAnalytics::AnalyticsManager analytics;
    std::vector<int64_t> changes;
    engine::EventToken changeToken;

    void SetUp() override {
        analytics.RegisterProvider(std::make_unique<BRAnalytics::DebugProvider>());
        Boot();
        // Added after Boot(), so changes holds nothing from the first start-up.
        changeToken = SimpleBank::MoneyValueChanged.Add([this](int64_t v) { changes.push_back(v); });
    }
    void TearDown() override {
        // The event is static and the callback captures this fixture, so it is removed before the
        // fixture goes.
        SimpleBank::MoneyValueChanged.Remove(changeToken);
        engine.reset();
        BRCore::Umbrella::Reset();
    }
    // A fresh start of the app on the same device preferences.
    void Boot() {
        // The engine goes first, while the facades and the store its objects may use are still
        // there.
        engine.reset();
        BRCore::Umbrella::Reset();
        store = std::make_unique<BRCore::SaveDataManager>(prefs);
        ASSERT_TRUE(store->Initialise(&buckets));
        engine::Resources::SetRoot(WELLDRIVER_CONTENT_DIR);
        engine::RegisterEngineTypes(engine::TypeRegistry::Instance());
        BRCore::RegisterCoreTypes(engine::TypeRegistry::Instance());
        BRGameplay::RegisterToolkitTypes(engine::TypeRegistry::Instance());
        BRCore::Umbrella::InitialiseCoreUmbrella(store.get(), nullptr, nullptr, nullptr, &coreUI, nullptr, nullptr,
                                                 nullptr, nullptr);
        BRCore::Umbrella::InitialiseGameCoreUmbrella(nullptr);
        BRCore::Umbrella::InitialiseAnalyticsUmbrella(&analytics);
        engine = std::make_unique<engine::Engine>();
        engine->SetPreferences(&prefs);
        // The core canvas pop-ups are placed on.
        engine::SceneObject& root = engine->CreateObject("CoreCanvas");
        auto& canvas = root.AddComponent<engine::Canvas>();
        auto& ui = root.AddComponent<BRCore::UI::CoreUIInterface>();
        ui.SetCanvas(&canvas);
        // Umbrella received coreUI above while it was still empty. It gets its canvas only here,
        // so no pop-up can be placed before this line.
        coreUI.Initialise(&ui);
    }
    const std::vector<BRAnalytics::EventTable>& Sent() {
        return analytics.FindProvider<BRAnalytics::DebugProvider>()->EventList();
    }
    // Label texts as they change over `frames` frames.
    static std::vector<std::string> Shown(engine::Engine& e, engine::TextLabel& label, int frames) {
        std::vector<std::string> shown;
        for (int i = 0; i < frames; ++i) {
            e.Step();
            // Adds a text only when it differs from the last one: labels of 5, 5, 6, 5 over four
            // frames give 5, 6, 5. The text before the first step is not recorded.
            if (shown.empty() || shown.back() != label.Text()) shown.push_back(label.Text());
        }
        return shown;
    }
};


}  // namespace economy_test
