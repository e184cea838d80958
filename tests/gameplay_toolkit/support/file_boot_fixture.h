#pragma once
// A start-up for tests that restart the app: saved data in a real
// preference file in a folder of the test's own, the facades, a recording
// analytics provider and an engine. Boot() starts the app again, as a fresh
// process would: a new preference store reads the same folder.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core_framework/facades/umbrella.h"
#include "core_framework/register_types.h"
#include "core_framework/save_data/core_buckets.h"
#include "core_framework/save_data/save_data_manager.h"
#include "engine/content/resources.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/platform/preference_store.h"
#include "engine/register_types.h"
#include "gameplay_toolkit/register_types.h"
#include "player_services/analytics/analytics_manager.h"
#include "player_services/analytics/debug_provider.h"
#include "player_services/register_types.h"

namespace toolkit_test {

struct FileBootTest : ::testing::Test {
    struct ToolkitBuckets : BRCore::SaveDataManager::IDelegate {
        void CreateProjectBuckets(BRCore::SaveDataManager::BucketList& list) override {
            list.push_back(std::make_unique<BRCore::BucketGameplaySubmodule>());
        }
    } buckets;
    std::filesystem::path folder;
    std::unique_ptr<engine::FilePreferenceStore> prefs;
    std::unique_ptr<BRCore::SaveDataManager> store;
    std::unique_ptr<BRAnalytics::AnalyticsManager> analytics;
    std::unique_ptr<engine::Engine> engine;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() /
                 ("welldriver-toolkit-" + std::to_string(::getpid()) + "-" + info->name());
        std::filesystem::remove_all(folder);
        Boot();
    }
    void TearDown() override {
        Shutdown();
        std::filesystem::remove_all(folder);
    }
    void Shutdown() {
        engine.reset();
        BRCore::Umbrella::Reset();
        store.reset();
        prefs.reset();
    }
    // A fresh start of the app on the same data folder.
    virtual void Boot() {
        Shutdown();
        prefs = std::make_unique<engine::FilePreferenceStore>(folder);
        store = std::make_unique<BRCore::SaveDataManager>(*prefs);
        ASSERT_TRUE(store->Initialise(&buckets));
        engine::Resources::SetRoot(WELLDRIVER_CONTENT_DIR);
        auto& registry = engine::TypeRegistry::Instance();
        engine::RegisterEngineTypes(registry);
        BRCore::RegisterCoreTypes(registry);
        BRServices::RegisterServiceTypes(registry);
        BRGameplay::RegisterToolkitTypes(registry);
        analytics = std::make_unique<BRAnalytics::AnalyticsManager>();
        analytics->RegisterProvider(std::make_unique<BRAnalytics::DebugProvider>());
        BRCore::Umbrella::InitialiseCoreUmbrella(store.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                 nullptr, nullptr);
        BRCore::Umbrella::InitialiseGameCoreUmbrella(nullptr);
        BRCore::Umbrella::InitialiseAnalyticsUmbrella(analytics.get());
        engine = std::make_unique<engine::Engine>();
        engine->SetPreferences(prefs.get());
    }
    const std::vector<BRAnalytics::EventTable>& Sent() {
        return analytics->FindProvider<BRAnalytics::DebugProvider>()->EventList();
    }
};

}  // namespace toolkit_test
