// The progress reward: the increase per level from the settings, the bar's
// percentage text, the fill over levels up to one unlock, declining, and
// the cases in which no pop-up shows.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core_framework/events/core_events.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text_label.h"
#include "gameplay_toolkit/cosmetics/rewards_fixture.h"
#include "gameplay_toolkit/cosmetics/unlock_manager.h"
#include "gameplay_toolkit/progress_reward/pop_up_progress_reward.h"
#include "gameplay_toolkit/progress_reward/progress_reward_item.h"
#include "gameplay_toolkit/progress_reward/progress_reward_manager.h"

namespace {

using namespace rewards_test;
using BRGameplay::CosmeticManager;
using BRGameplay::PopUpProgressReward;
using BRGameplay::ProgressRewardItem;
using Result = ProgressRewardManager::Result;

// Drives the progress reward one level at a time. Flow starts the manager's flow, Run lets the bar
// fill and the pop-up close, and the answer arrives in a callback that appends to a vector of the
// fixture. Flow clears that vector and returns it by reference, so a test can hold the reference,
// run time on and then read the answer, until the next Flow wipes it. Fill and unlock events go
// into one shared list, which also shows their order. Their handlers capture the fixture and have
// to be removed before it goes.
struct ProgressRewardTest : RewardsTest {
    std::shared_ptr<GS::ProgressRewardSettings> reward = std::make_shared<GS::ProgressRewardSettings>();
    std::vector<std::string> events;
    std::vector<engine::EventToken> tokens;

    void SetUp() override {
        RewardsTest::SetUp();
        reward->isEnabled = true;
        // Forty does not divide 100 evenly, so the third level overshoots at 120 and the cap is
        // exercised.
        reward->progressTowardsRewardDefault = 40;
        reward->fillLerpTime = 300;
        reward->stillLockedContinueTime = 500;
        reward->timeBeforeNoThanksShown = 1000;
        settings.Gameplay().progressRewardSettings = reward;
        // The order of the two tokens matters: TearDown takes the first off the fill event and the
        // second off the unlock event.
        tokens = {ProgressRewardManager::ItemFillEndedEvent.Add([this](std::string id, bool unlocked) {
                      events.push_back("filled " + id + (unlocked ? " unlocked" : ""));
                  }),
                  BRGameplay::UnlockManager::CosmeticUnlocked.Add([this](std::string id) { events.push_back("unlocked " + id); })};
    }
    void TearDown() override {
        ProgressRewardManager::ItemFillEndedEvent.Remove(tokens[0]);
        BRGameplay::UnlockManager::CosmeticUnlocked.Remove(tokens[1]);
        RewardsTest::TearDown();
    }
    // Starts the flow for `level`; the results it calls back with.
    std::vector<Result>& Flow(int level) {
        // Cleared before the call, because a flow with nothing to show answers inside it and
        // clearing later would lose that answer.
        results.clear();
        ProgressRewardManager::Instance()->TryDoUnlockFlow(level, [this](Result r) { results.push_back(r); });
        return results;
    }
    static float Progress(const std::string& id) { return ProgressRewardManager::Instance()->GetRewardProgressFromClientID(id); }
    // Null once the pop-up has closed, which the tests take as the sign that it is gone.
    PopUpProgressReward* Shown() { return engine->FindFirst<PopUpProgressReward>(); }
    std::vector<Result> results;
};

}  // namespace

// An entry replaces the default when the level has one and it is not -1. Level 1 finds -1 and
// takes 40, levels 3 and -1 lie outside the three entries, and without a table level 0 takes 40 as
// well.
TEST_F(ProgressRewardTest, TheIncreaseIsTheLevelsOverrideOrTheDefault) {
    struct Case {
        std::optional<std::vector<int32_t>> overrides;
        int level;
        int increase;
    };
    const std::vector<int32_t> table{50, -1, 10};
    const Case cases[] = {{table, 0, 50}, {table, 1, 40}, {table, 2, 10}, {table, 3, 40},
                          {table, -1, 40}, {std::nullopt, 0, 40}};
    for (const Case& c : cases) {
        reward->progressTowardsRewardOverride = c.overrides;
        EXPECT_EQ(ProgressRewardManager::Instance()->GetRewardIncreaseForLevel(c.level), c.increase) << c.level;
    }
}

// 62.5 and 63.5 lie halfway and go to their even neighbours, 62 and 64, where rounding half up
// would show 63% for the first. 99.6 already reads as 100% although the bar is not quite full.
TEST(ProgressRewardItemText, APercentageIsShownRoundedHalfToEven) {
    const std::pair<float, const char*> cases[] = {{62.5f, "62%"}, {63.5f, "64%"}, {0.0f, "0%"}, {99.6f, "100%"}};
    for (const auto& [percent, shown] : cases) EXPECT_EQ(ProgressRewardItem::FormatPercent("{0}%", percent), shown);
}

// Each flow works on the next item still to be won, so the fourth level leaves the crown at 100
// and starts the wig. The amounts can be compared exactly because sums of small whole numbers
// carry no rounding error in a float.
TEST_F(ProgressRewardTest, ProgressFillsOverLevelsAndUnlocksTheItemExactlyOnce) {
    CosmeticManager& cosmetics = Cosmetics({"cap", "crown", "wig"});
    struct Step {
        Result result;
        float crown, wig;
    };
    // 40 a level: 40, 80, then 100 (capped) unlocks the crown; the wig is next.
    const Step steps[] = {{Result::RewardInProgress, 40, 0},
                          {Result::RewardInProgress, 80, 0},
                          {Result::AdRewardShown, 100, 0},
                          {Result::RewardInProgress, 100, 40}};
    for (int level = 0; level < 4; ++level) {
        SCOPED_TRACE(level);
        // This refers to the fixture's vector, so it is read after Run, when the answer has come
        // in.
        std::vector<Result>& got = Flow(level);
        ASSERT_NE(Shown(), nullptr);
        Run(4);
        EXPECT_EQ(got, std::vector<Result>{steps[level].result});
        EXPECT_EQ(Progress("crown"), steps[level].crown);
        EXPECT_EQ(Progress("wig"), steps[level].wig);
        EXPECT_EQ(Shown(), nullptr);  // closed
    }
    // At the third level the fill is announced before the unlock, and no crown entry follows it,
    // so the item was unlocked once.
    EXPECT_EQ(events, (std::vector<std::string>{"filled crown", "filled crown", "filled crown unlocked",
                                                "unlocked crown", "filled wig"}));
    EXPECT_EQ(cosmetics.GetClientIDOfCurrentCosmetic(), "crown");

    // The crown stays unlocked and is not offered again after a restart.
    Restart();
    // The prefs are not emptied before this restart, so the unlock has to come back from them. The
    // manager is fetched anew and the earlier reference is not used again.
    CosmeticManager& again = Cosmetics({"cap", "crown", "wig"});
    EXPECT_TRUE(again.HasUnlockedCosmetic("crown"));
    EXPECT_EQ(again.GetNextUnlock()->clientID, "wig");
}

// With the ad option on, a full bar does not unlock the item by itself. The flow ends through
// no-thanks, which answers RewardRejected, marks the item as skipped and puts its progress back to
// 0.
TEST_F(ProgressRewardTest, DecliningSkipsTheItemAndResetsItsProgressOnce) {
    reward->useRewardAd = true;
    CosmeticManager& cosmetics = Cosmetics({"cap", "crown", "wig"});
    // Preset near the top so that a single flow fills the bar, where it would otherwise take
    // three.
    ProgressRewardManager::Instance()->SetNewProgressForClientID("crown", 90);
    std::vector<Result>& got = Flow(0);
    Run(1.6f);  // filled to 100 (not 130): the reward-video button is up, no-thanks not yet
    PopUpProgressReward* popup = Shown();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Item()->CurrentProgress(), 100.0f);
    EXPECT_TRUE(popup->RewardedVideoButton()->ActiveInHierarchy());
    EXPECT_FALSE(popup->NoThanksButton()->ActiveInHierarchy());
    popup->RewardedVideoButton()->GetComponent<engine::Button>()->Press();  // there is no video: nothing
    Run(1.5f);
    ASSERT_TRUE(popup->NoThanksButton()->ActiveInHierarchy());
    // Fetched once before the first press, so the second press reaches the same button while the
    // pop-up is still closing. One answer must come of the two.
    auto* noThanks = popup->NoThanksButton()->GetComponent<engine::Button>();
    noThanks->Press();
    noThanks->Press();  // during the outro
    Run(1);
    EXPECT_EQ(got, std::vector<Result>{Result::RewardRejected});
    EXPECT_EQ(Progress("crown"), 0.0f);
    EXPECT_TRUE(cosmetics.HasSkippedCosmetic("crown"));
    EXPECT_FALSE(cosmetics.HasUnlockedCosmetic("crown"));

    // Flow clears the results, so the rejection had to be checked before this call. The skipped
    // crown is passed over, and the wig starts from 0 and gains 40, taking nothing over from the
    // crown.
    Flow(1);
    Run(4);
    EXPECT_EQ(Progress("wig"), 40.0f);  // the next flow fills the following item
    EXPECT_EQ(events.back(), "filled wig");
}

TEST_F(ProgressRewardTest, WithNothingToOfferThePopUpIsNotShown) {
    struct Case {
        const char* name;
        bool enabled;
        Ids unlocked, skipped;
        Result answer;
    };
    const Case cases[] = {
        {"module off", false, {}, {}, Result::PopupNotShown},
        {"every item unlocked", true, {"crown", "wig"}, {}, Result::PopupNotShown},
        // Not all unlocked, yet the search finds nothing: the crown is
        // skipped but the wig, the last item, is taken.
        {"no next item", true, {"wig"}, {"crown"}, Result::PopupNotShown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empty prefs and a restart keep the unlocks and skips of one row out of the next; the
        // settings are handed over again afterwards.
        prefs = {};
        Restart();
        settings.Gameplay().progressRewardSettings = reward;
        reward->isEnabled = c.enabled;
        CosmeticManager& cosmetics = Cosmetics({"cap", "crown", "wig"});
        // Straight into the lists: the manager's seen check would clear the skip.
        for (const auto& id : c.skipped) cosmetics.Unlocks().SkipItemWithClientID(id);
        for (const auto& id : c.unlocked) cosmetics.Unlocks().UnlockItemWithClientID(id, false);
        // The answer is compared before a frame runs, so it has to come inside the call and a
        // caller waiting for it is not held up.
        EXPECT_EQ(Flow(0), std::vector<Result>{c.answer});
        // One frame gives a pop-up started by the flow the chance to appear, so finding none means
        // something.
        engine->Step();
        EXPECT_EQ(Shown(), nullptr);
        EXPECT_FALSE(PopUpProgressReward::IsShowing());
    }

    // Closed by the back button, it still answers once: the level goes on.
    reward->isEnabled = true;
    prefs = {};
    Restart();
    settings.Gameplay().progressRewardSettings = reward;
    Cosmetics({"cap", "crown"});
    Flow(0);
    engine->Step();
    // The pop-up closes without a choice by the player, and the answer is the one an unfinished
    // fill gives, since one level reaches 40 of 100.
    BRCore::CoreEvents::SendSystemBackPressedEvent();
    Run(1);
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_EQ(results, std::vector<Result>{Result::RewardInProgress});

    // While one is showing, a second flow does nothing and calls nothing back.
    reward->isEnabled = true;
    prefs = {};
    Restart();
    settings.Gameplay().progressRewardSettings = reward;
    Cosmetics({"cap", "crown"});
    Flow(0);
    // A vector of its own, because Flow would clear the shared one and lose the first flow's
    // answer. The first flow then runs to its end, so a late answer to the second or a doubled one
    // to the first would be seen.
    std::vector<Result> second;
    ProgressRewardManager::Instance()->TryDoUnlockFlow(1, [&](Result r) { second.push_back(r); });
    Run(4);
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(results, std::vector<Result>{Result::RewardInProgress});
}
