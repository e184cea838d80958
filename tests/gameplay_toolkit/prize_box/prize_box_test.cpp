// The prize box: keys per level, the prize order and its wrap, the flow's
// start, three rounds of chests with the more-keys offer, where the
// cosmetic item sits, and each prize paid once.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "gameplay_toolkit/cosmetics/pop_up_cosmetic_unlock.h"
#include "gameplay_toolkit/cosmetics/rewards_fixture.h"
#include "gameplay_toolkit/economy/simple_bank.h"
#include "gameplay_toolkit/prize_box/pop_up_prize_box.h"
#include "gameplay_toolkit/prize_box/prize_box_cell.h"
#include "gameplay_toolkit/prize_box/prize_manager.h"

namespace {

using namespace rewards_test;
using BRGameplay::PopUpCosmeticUnlock;
using BRGameplay::PopUpPrizeBox;
using BRGameplay::PrizeBoxCell;
using BRGameplay::PrizeManager;
using BRGameplay::SimpleBank;

// Runs the prize box from the stored keys down to the bank. A test stores keys, Show starts the
// manager's flow and finds the pop-up, chests and buttons are pressed through their Button
// components, and Run or Step moves time on so that waits and animations can finish. The settings
// object is shared with the running manager, so a test may change one of its fields after SetUp
// and the next call follows it. Closes are recorded in a vector through a static event, whose
// handler captures the fixture and so has to be removed before the fixture goes.
struct PrizeBoxTest : RewardsTest {
    std::shared_ptr<GS::PrizeBoxSettings> box = std::make_shared<GS::PrizeBoxSettings>();
    std::vector<std::pair<bool, int64_t>> closed;
    engine::EventToken closedToken;

    // With these nine entries, openings 0 to 8 hold 10 to 90 and opening 9 goes back to 70. The
    // bank starts at 0, so the money at the end is exactly what the box paid.
    void SetUp() override {
        RewardsTest::SetUp();
        box->enabled = true;
        box->giveKeyEveryX = 1;
        box->prizeOrder = std::vector<int32_t>{10, 20, 30, 40, 50, 60, 70, 80, 90};
        box->repeatLastXPrizeOrder = 3;
        box->cosmeticUnlockOrder = std::vector<int32_t>{20};  // beyond the nine chests: no item by position
        box->repeatLastCosmeticUnlockOrder = 1;
        // A hundred boxes without an item is far more than a test opens, so by default the item is
        // not forced either and the boxes pay coins alone.
        box->forceCosmeticAfterX = 100;
        box->timeBeforeNoThanksAppears = 1500;  // whole seconds: 1
        settings.Gameplay().prizeBoxSettings = box;
        closedToken = PopUpPrizeBox::PopUpClosed.Add([this](bool item, int64_t coins) { closed.emplace_back(item, coins); });
        SimpleBank::Instance()->OverrideMoney(0);
    }
    void TearDown() override {
        PopUpPrizeBox::PopUpClosed.Remove(closedToken);
        RewardsTest::TearDown();
    }
    PrizeManager& Prizes() { return *PrizeManager::Instance(); }
    // The key count is stored first because the flow decides by it whether to show. The result is
    // null when no pop-up came up, so callers check it before use.
    PopUpPrizeBox* Show(int keys = 3) {
        Brelvo::SetInt(Keys::PRIZE_BOX_KEYS, keys);
        Prizes().TryDoUnlockFlow();
        return engine->FindFirst<PopUpPrizeBox>();
    }
    static void Press(engine::SceneObject* object) { object->GetComponent<engine::Button>()->Press(); }
    // Runs no frame, so a caller can read the prize or press something else before an animation
    // moves.
    static void Open(PopUpPrizeBox& popup, int cell) { popup.Cells()[static_cast<size_t>(cell)]->GetComponent<engine::Button>()->Press(); }
    // Opens `cells` in turn and lets their animations play.
    void OpenAll(PopUpPrizeBox& popup, std::vector<int> cells) {
        for (int c : cells) {
            Open(popup, c);
            engine->Step();
        }
        Run(0.7f);
    }
    // Reads the prizes in the order of pressing, not of place, so the result compares directly
    // with a stretch of the prize order.
    static std::vector<int> Opened(PopUpPrizeBox& popup, const std::vector<int>& cells) {
        std::vector<int> values;
        for (int c : cells) values.push_back(popup.Cells()[static_cast<size_t>(c)]->PrizeValue());
        return values;
    }
};

}  // namespace

// Past the end the index runs round the last entries: five entries with a span of 2 wrap from 5 -
// 2 = 3, so index 5 gives entry 3 (40), index 6 entry 4 (50) and index 7 entry 3 again. An index
// below 0 gives the first entry.
TEST_F(PrizeBoxTest, PrizesFollowTheOrderWrapOverItsLastEntriesAndNeverLoopForever) {
    struct Case {
        std::optional<std::vector<int32_t>> order;
        int repeatLast;
        int index;
        int prize;
    };
    const std::vector<int32_t> five{10, 20, 30, 40, 50};
    const Case cases[] = {
        {five, 2, 0, 10}, {five, 2, 4, 50}, {five, 2, 5, 40}, {five, 2, 6, 50}, {five, 2, 7, 40},
        {five, 7, 5, 10},           // 5 - 7 = -2 is taken as the first entry
        {five, 0, 5, 50},           // a span of 0 repeats the last entry
        {five, -3, 1000000, 50},    // so does a negative one, without a loop per step
        {five, 2, -4, 10},
        {std::vector<int32_t>{}, 2, 3, 0},  // an empty order holds no coins
        {std::nullopt, 2, 0, 0},
    };
    for (const Case& c : cases) {
        box->prizeOrder = c.order;
        box->repeatLastXPrizeOrder = c.repeatLast;
        EXPECT_EQ(Prizes().GetWrappedPrize(c.index), c.prize) << c.repeatLast << " " << c.index;
    }
    // Scaled by prizeOrderScalar x (visits + 1), halves to even.
    box->prizeOrder = five;
    // Two visits make the factor 3, so entry 1 pays 20 x 3 = 60.
    Brelvo::SetInt(Keys::VISITS_TO_PRIZE_BOX_SCREEN, 2);
    EXPECT_EQ(Prizes().GetWrappedPrize(1), 60);
    // With no visits the factor is 1, and 10 x 0.25 = 2.5 and 50 x 0.25 = 12.5 lie exactly
    // halfway. Rounding half up would give 3 and 13, so these two entries tell the rounding rules
    // apart.
    box->prizeOrderScalar = 0.25f;
    Brelvo::SetInt(Keys::VISITS_TO_PRIZE_BOX_SCREEN, 0);
    EXPECT_EQ(Prizes().GetWrappedPrize(0), 2);  // 2.5
    EXPECT_EQ(Prizes().GetWrappedPrize(1), 5);
    EXPECT_EQ(Prizes().GetWrappedPrize(4), 12);  // 12.5
}

// A level gives a key when it is above 0 and a multiple of giveKeyEveryX. Level 0 gives none
// although 0 is a multiple of 3, and -1 works like 1.
TEST_F(PrizeBoxTest, LevelsGiveKeysEveryXthLevel) {
    struct Case {
        bool enabled;
        int every;
        std::vector<int> levels;
        std::vector<bool> gives;
    };
    const Case cases[] = {
        {true, 3, {0, 1, 2, 3, 6, 9}, {false, false, false, true, true, true}},
        {true, 1, {0, 1, 2}, {false, true, true}},
        {true, -1, {0, 1, 5}, {false, true, true}},
        {true, 0, {0, 1, 3}, {false, false, false}},  // no level is a multiple of 0
        {false, 1, {1, 2}, {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.every);
        Brelvo::SetInt(Keys::PRIZE_BOX_KEYS, 0);
        box->enabled = c.enabled;
        box->giveKeyEveryX = c.every;
        int expected = 0;
        for (size_t i = 0; i < c.levels.size(); ++i) {
            EXPECT_EQ(Prizes().TryGiveKey(c.levels[i]), c.gives[i]) << c.levels[i];
            expected += c.gives[i] ? 1 : 0;
        }
        // The stored count is compared with the calls that returned true, so a refused level must
        // not add a key.
        EXPECT_EQ(Prizes().GetKeyCount(), expected);
    }
}

TEST_F(PrizeBoxTest, TheBoxShowsWithThreeKeysAndOnlyOneAtATime) {
    struct Case {
        bool enabled;
        int keys;
        bool shown;
    };
    // The row that shows the box comes last, because the pop-up stays up and later rows would meet
    // a box already showing.
    for (const Case& c : {Case{true, 2, false}, Case{false, 3, false}, Case{true, 3, true}}) {
        box->enabled = c.enabled;
        Brelvo::SetInt(Keys::PRIZE_BOX_KEYS, c.keys);
        int calls = 0;
        EXPECT_EQ(Prizes().TryDoUnlockFlow([&] { ++calls; }), c.shown);
        EXPECT_EQ(calls, c.shown ? 0 : 1);  // called back at once when nothing shows
        EXPECT_EQ(PopUpPrizeBox::IsShowing(), c.shown);
    }
    // With a box already up, the refused call leaves its callback uncalled, unlike the refusals
    // above. The caller gets no second go-ahead while the first flow is still running.
    int calls = 0;
    EXPECT_FALSE(Prizes().TryDoUnlockFlow([&] { ++calls; }));
    EXPECT_EQ(calls, 0);
    PopUpPrizeBox* popup = engine->FindFirst<PopUpPrizeBox>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Cells().size(), 9u);
    EXPECT_EQ(popup->Keys().size(), 3u);
    EXPECT_FALSE(popup->CollectButton()->ActiveInHierarchy());
    EXPECT_FALSE(popup->MoreKeysButton()->ActiveInHierarchy());
}

TEST_F(PrizeBoxTest, ThreeRoundsOpenThePrizeOrderAndEachPrizeIsPaidOnce) {
    // Nine openings from index 2 take indexes 2 to 10: entries 30 to 90, then 9 and 10 wrap to 70
    // and 80. The stored index therefore ends at 2 + 9 = 11.
    Brelvo::SetInt(Keys::PRIZE_BOX_CURRENT_INDEX, 2);
    PopUpPrizeBox* popup = Show(5);
    ASSERT_NE(popup, nullptr);
    // The Ref reads null once the pop-up is destroyed, while the bare pointer would dangle. That
    // is how the close is checked after popup may no longer be used.
    engine::Ref<PopUpPrizeBox> alive(popup);

    // Whichever chest is pressed, the openings follow the order from index 2.
    OpenAll(*popup, {8, 0, 4});
    EXPECT_EQ(Opened(*popup, {8, 0, 4}), (std::vector<int>{30, 40, 50}));
    Open(*popup, 1);  // no key left
    // Still 3 after four presses: a press without a key neither opens a chest nor uses up a prize.
    EXPECT_EQ(popup->UnlockIndex(), 3);
    EXPECT_TRUE(popup->MoreKeysButton()->ActiveInHierarchy());
    EXPECT_FALSE(popup->CollectButton()->ActiveInHierarchy());
    Run(1);
    EXPECT_TRUE(popup->CollectButton()->ActiveInHierarchy());  // after the no-thanks wait

    Press(popup->MoreKeysButton());  // keys at once, collect stays offered
    // Index 2 is the last of the three keys, so the full set is back right after the press, with
    // no frame in between.
    EXPECT_EQ(popup->KeyIndex(), 2);
    EXPECT_TRUE(popup->CollectButton()->ActiveInHierarchy());
    OpenAll(*popup, {1, 2, 3});
    Press(popup->MoreKeysButton());
    OpenAll(*popup, {5, 6, 7});
    // Past the order's end its last three entries repeat: 70 80 90 70.
    EXPECT_EQ(Opened(*popup, {1, 2, 3, 5, 6, 7}), (std::vector<int>{60, 70, 80, 90, 70, 80}));
    EXPECT_FALSE(popup->MoreKeysButton()->ActiveInHierarchy());  // two offers taken

    // Nine open: the box collects by itself 2 s later; the player presses
    // collect while it waits, and again.
    Press(popup->CollectButton());
    Press(popup->CollectButton());
    // This chest is already open and the collect is under way. A press that still paid would show
    // in the total of 570 below.
    Open(*popup, 1);
    Run(3);
    EXPECT_EQ(alive.Get(), nullptr);
    const int64_t total = 30 + 40 + 50 + 60 + 70 + 80 + 90 + 70 + 80;
    EXPECT_EQ(SimpleBank::Instance()->Money(), total);
    // One entry proves that two presses and the timer together closed the box a single time.
    EXPECT_EQ(closed, (std::vector<std::pair<bool, int64_t>>{{false, total}}));
    EXPECT_EQ(Brelvo::GetInt(Keys::PRIZE_BOX_CURRENT_INDEX), 11);
    // The five stored keys end at 0, not at 5 - 3 = 2.
    EXPECT_EQ(Prizes().GetKeyCount(), 0);
    EXPECT_EQ(Brelvo::GetInt(Keys::VISITS_TO_PRIZE_BOX_SCREEN), 1);
    EXPECT_EQ(Brelvo::GetInt(Keys::VISITS_TO_PRIZE_BOX_SCREEN_NO_COSMETIC), 1);
    EXPECT_FALSE(PopUpPrizeBox::IsShowing());
}

TEST_F(PrizeBoxTest, TheAutomaticCollectAfterTheLastRoundPaysOnce) {
    PopUpPrizeBox* popup = Show();
    ASSERT_NE(popup, nullptr);
    for (int round = 0; round < 3; ++round) {
        OpenAll(*popup, {3 * round, 3 * round + 1, 3 * round + 2});
        if (round < 2) Press(popup->MoreKeysButton());
    }
    Run(3);  // nobody presses: it collects by itself
    // The index starts at 0 here, so each entry is paid once, 450 in all. A second collect would
    // double it.
    EXPECT_EQ(SimpleBank::Instance()->Money(), 10 + 20 + 30 + 40 + 50 + 60 + 70 + 80 + 90);
    EXPECT_EQ(closed.size(), 1u);
}

// The item is forced onto the first opening once the boxes without one reach forceCosmeticAfterX:
// 0 of 0 and 3 of 3 force it. With 0 of 3 the order's entry applies, and its 4 counts from 0, so
// it means the fifth opening. An empty order gives no position, and that box holds coins alone.
TEST_F(PrizeBoxTest, TheCosmeticSitsAtTheVisitsPositionOrFirstWhenForced) {
    struct Case {
        const char* name;
        std::optional<std::vector<int32_t>> order;
        int forceAfter;
        int boxesWithout;
        int position;  // opening that holds the item, -1 none
    };
    const Case cases[] = {
        {"fifth opening", std::vector<int32_t>{4}, 3, 0, 4},
        {"forced at once", std::vector<int32_t>{4}, 0, 0, 0},
        {"forced after three boxes", std::vector<int32_t>{4}, 3, 3, 0},
        {"empty order, not forced", std::vector<int32_t>{}, 3, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one fixture, so each begins with empty prefs and a restart, then gets the
        // settings, an empty bank and an empty record. Otherwise the visits and closes of the row
        // before would count.
        prefs = {};
        Restart();
        settings.Gameplay().prizeBoxSettings = box;
        SimpleBank::Instance()->OverrideMoney(0);
        closed.clear();
        box->cosmeticUnlockOrder = c.order;
        box->forceCosmeticAfterX = c.forceAfter;
        Brelvo::SetInt(Keys::VISITS_TO_PRIZE_BOX_SCREEN_NO_COSMETIC, c.boxesWithout);
        auto& cosmetics = Cosmetics({"cap", "crown"});
        PopUpPrizeBox* popup = Show();
        ASSERT_NE(popup, nullptr);
        std::vector<int> openings;
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < 3; ++i) {
                // Opening n presses cell 8 - n, so opening 0 is the last chest. The item follows
                // the count of openings, not the place of the chest.
                Open(*popup, 8 - (3 * round + i));  // from the last chest back
                openings.push_back(popup->Cells()[static_cast<size_t>(8 - (3 * round + i))]->PrizeValue());
                engine->Step();
            }
            // The forced rows get the item in this round; the fifth opening belongs to the second
            // round and skips this check.
            if (round == 0 && c.position >= 0 && c.position < 3) {
                // The item's pop-up closes by itself and awards nothing: the collect does.
                ASSERT_NE(engine->FindFirst<PopUpCosmeticUnlock>(), nullptr);
                Run(2.5f);
                EXPECT_EQ(engine->FindFirst<PopUpCosmeticUnlock>(), nullptr);
                EXPECT_FALSE(cosmetics.HasUnlockedCosmetic("crown"));
            }
            Run(0.7f);
            if (round < 2) Press(popup->MoreKeysButton());
        }
        Run(3);
        int64_t coins = 0;
        for (size_t i = 0; i < openings.size(); ++i) {
            // A negative prize value marks the item, and the sum below leaves it out so that it
            // does not distort the coins.
            EXPECT_EQ(openings[i] < 0, static_cast<int>(i) == c.position) << i;
            if (openings[i] > 0) coins += openings[i];
        }
        const bool won = c.position >= 0;
        EXPECT_EQ(SimpleBank::Instance()->Money(), coins);
        EXPECT_EQ(closed, (std::vector<std::pair<bool, int64_t>>{{won, coins}}));
        EXPECT_EQ(cosmetics.HasUnlockedCosmetic("crown"), won);
        EXPECT_EQ(cosmetics.GetClientIDOfCurrentCosmetic(), won ? "crown" : "cap");
        // Winning the item sets the count of boxes without one back to 0; the row with no item
        // goes from 0 to 1.
        EXPECT_EQ(Brelvo::GetInt(Keys::VISITS_TO_PRIZE_BOX_SCREEN_NO_COSMETIC), won ? 0 : c.boxesWithout + 1);
    }
}
