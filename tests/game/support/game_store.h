#pragma once
// A saved-data store with the game's buckets behind the facades, at a
// chosen level: what the game's components find at run time after start-up.

#include <string>
#include <string_view>

#include "core_framework/facades/umbrella.h"
#include "core_framework/save_data/save_data_manager.h"
#include "engine/core/engine.h"
#include "engine/platform/preference_store.h"
#include "game/events/bucket_hybrid.h"
#include "game/events/project_save_data_interface.h"

namespace test_game {

struct GameStore {
    engine::MemoryPreferenceStore preferences;
    engine::Engine engine;
    BRCore::SaveDataManager store{preferences};

    GameStore() {
        BRCore::Umbrella::Reset();
        engine.SetPreferences(&preferences);
        auto& hook = engine.CreateObject("Bootstrap").AddComponent<OilField::ProjectSaveDataInterface>();
        store.Initialise(&hook);
        BRCore::Umbrella::InitialiseCoreUmbrella(&store, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                 nullptr, nullptr);
        BRCore::Umbrella::InitialiseGameCoreUmbrella(nullptr);
    }
    ~GameStore() { BRCore::Umbrella::Reset(); }
    GameStore(const GameStore&) = delete;
    GameStore& operator=(const GameStore&) = delete;

    void SetLevel(int level) { BRCore::Umbrella::GameCore()->ProgressManager().OverrideLevel(level); }
    BRCore::BucketBase& Hybrid() { return *store.GetBucketByBucketKey(OilField::BucketHybrid::BUCKET_KEY); }
    // The names of the game bucket's entries, sorted, comma separated.
    std::string Entries() {
        std::string out;
        for (const auto& [name, value] : Hybrid().GetData()) out += (out.empty() ? "" : ",") + name;
        return out;
    }
};

}  // namespace test_game
