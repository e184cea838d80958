/*
 * Gives a test class derived from ServicesTest a ready engine, store and analytics recorder, and
 * takes them out of the facade afterwards. The constructor registers types, resets the facade,
 * then enters the store and the recorder. Services under test send events through the facade, and
 * the test reads them back as strings. Time moves only when a test calls Frames or steps the
 * engine itself.
 */
#pragma once
// What the services' tests share: an engine on the simulated clock, the
// saved-data store on memory preferences behind the core facade, and an
// analytics recorder behind the analytics facade.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core_framework/facades/umbrella.h"
#include "core_framework/save_data/save_data_manager.h"
#include "engine/core/engine.h"
#include "engine/core/frame_clock.h"
#include "engine/content/type_registry.h"
#include "engine/platform/preference_store.h"
#include "engine/register_types.h"
#include "player_services/register_types.h"
#include "player_services/interaction/player_interaction_log.h"

namespace test {

// Keeps "player_interaction" records as "system action value", other events by name.
struct AnalyticsRecorder : BRCore::IAnalyticsManager {
    // In order of arrival, so tests can check the sequence as well as the content.
    std::vector<std::string> events;
    void OnSuspension(bool) override {}
    void OnApplicationPause(bool) override {}
    void Flush() override {}
    void AddEvent(std::shared_ptr<BRCore::IAnalyticsEvent> e) override {
        // The cast tells an interaction record from other events. A record with system "shop",
        // action "open" and value 2 is kept as "shop open 2".
        if (auto* p = dynamic_cast<BRServices::PlayerInteractionRecord*>(e.get()))
            events.push_back(p->system + " " + p->action + " " + std::to_string(p->value));
        else
            events.emplace_back(e->EventName());
    }
    void AddDebugEvent(std::shared_ptr<BRCore::IAnalyticsEvent>) override {}
    int AddEventWithKey(std::shared_ptr<BRCore::IAnalyticsEvent>) override { return 0; }
    int AddDebugEventWithKey(std::shared_ptr<BRCore::IAnalyticsEvent>) override { return 0; }
    BRCore::IAnalyticsEvent* GetOrJoinEvent(std::type_index, std::optional<int>,
                                            const std::function<std::shared_ptr<BRCore::IAnalyticsEvent>()>&) override {
        // There is no joined event to hand out, and the factory passed in isn't called.
        return nullptr;
    }
    void CloseEvent(std::type_index, std::optional<int>) override {}
    void SendLevelProgressEvent(int, int, int) override {}
    // Has no event object, so a fixed phrase marks the call in the same list.
    void IncreaseRewardAdOfferedCount() override { events.emplace_back("reward ad offered"); }
};

struct ServicesTest : ::testing::Test {
    engine::Engine engine{std::make_unique<engine::SimulatedFrameClock>(1.0 / 60.0)};
    // Binds the engine to the thread for the test's lifetime. Declared after the engine, so the
    // binding ends before the engine is destroyed.
    engine::Engine::Scope scope{engine};
    engine::MemoryPreferenceStore preferences;
    // Created in the constructor body, after the types are registered and the facade is reset.
    std::unique_ptr<BRCore::SaveDataManager> store;
    AnalyticsRecorder analytics;

    ServicesTest() {
        engine::RegisterEngineTypes(engine::TypeRegistry::Instance());
        BRServices::RegisterServiceTypes(engine::TypeRegistry::Instance());
        BRCore::Umbrella::Reset();
        store = std::make_unique<BRCore::SaveDataManager>(preferences);
        store->Initialise(nullptr);
        // The store is the one core service supplied; the rest stay null. A derived fixture can
        // enter other facades in its own constructor, which runs after this reset.
        BRCore::Umbrella::InitialiseCoreUmbrella(store.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                 nullptr, nullptr);
        BRCore::Umbrella::InitialiseAnalyticsUmbrella(&analytics);
    }
    ~ServicesTest() override { BRCore::Umbrella::Reset(); }
    // Steps frames of 1/60 s.
    void Frames(int n) { engine.Step(n); }
};

}  // namespace test
