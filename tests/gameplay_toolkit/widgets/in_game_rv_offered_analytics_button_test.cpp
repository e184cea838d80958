// The rewarded-offer button's "in_game_rv_offered" event: opened at its
// first frame with the level and stage, closed when it goes away with the
// reward and whether it was pressed.

#include <gtest/gtest.h>

#include "core_framework/facades/umbrella.h"
#include "core_framework/save_data/save_data_manager.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/platform/preference_store.h"
#include "engine/ui/button.h"
#include "gameplay_toolkit/widgets/in_game_rv_offered_analytics_button.h"
#include "player_services/analytics/analytics_manager.h"
#include "player_services/analytics/debug_provider.h"

namespace {

// The umbrella is given plain pointers to the store and the manager, so TearDown resets it while
// these members still exist; they are destroyed after it returns.
struct RVButtonTest : ::testing::Test {
    engine::MemoryPreferenceStore prefs;
    BRCore::SaveDataManager store{prefs};
    engine::Engine engine;
    BRAnalytics::AnalyticsManager manager;

    void SetUp() override {
        // The umbrella is static state, so anything an earlier test left there is dropped before
        // this one sets its own.
        BRCore::Umbrella::Reset();
        ASSERT_TRUE(store.Initialise(nullptr));
        BRCore::Umbrella::InitialiseCoreUmbrella(&store, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                 nullptr);
        BRCore::Umbrella::InitialiseGameCoreUmbrella(nullptr);
        // Level 4 and stage 1 differ, so the event's two integers cannot be swapped unnoticed.
        BRCore::Umbrella::GameCore()->ProgressManager().OverrideLevel(4);
        BRCore::Umbrella::GameCore()->ProgressManager().OverrideStage(1);
        manager.RegisterProvider(std::make_unique<BRAnalytics::DebugProvider>());
        BRCore::Umbrella::InitialiseAnalyticsUmbrella(&manager);
    }
    void TearDown() override { BRCore::Umbrella::Reset(); }
    const std::vector<BRAnalytics::EventTable>& Sent() {
        return manager.FindProvider<BRAnalytics::DebugProvider>()->EventList();
    }
};

}  // namespace

TEST_F(RVButtonTest, ReportsTheOfferWhenTheButtonGoesAway) {
    // Both passes use the same manager and provider, so the second starts with the first one's
    // event already in the list.
    for (bool pressed : {false, true}) {
        engine::SceneObject& object = engine.CreateObject("RVButton");
        auto& button = object.AddComponent<engine::Button>();
        auto& widget = object.AddComponent<BRGameplay::InGameRVOfferedAnalyticsButton>();
        widget.SetOfferReward("coins_x2");
        // The event is opened on the button's first frame; without this Step there would be no
        // valid key and nothing to close.
        engine.Step();
        EXPECT_GE(widget.EventKey(), 0);
        if (pressed) button.Press();
        // Counted after opening and pressing, so the growth by one below belongs to the
        // destruction alone.
        size_t before = Sent().size();
        engine.Destroy(object);
        engine.Step();
        // Stops the test if nothing was sent, since back() needs a list that is not empty.
        ASSERT_EQ(Sent().size(), before + 1);
        const BRAnalytics::EventTable& e = Sent().back();
        EXPECT_EQ(e.Find("event_info_type")->AsString(), "in_game_rv_offered");
        EXPECT_EQ(e.Find("generic_int_0")->AsInt(), 4);
        EXPECT_EQ(e.Find("generic_int_1")->AsInt(), 1);
        EXPECT_EQ(e.Find("generic_string_0")->AsString(), "coins_x2");
        EXPECT_EQ(e.Find("generic_bool_0")->AsBool(), pressed);
    }
}
