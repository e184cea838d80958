// Upgrade curves (cost and value tables, caps, saturation), the manager's
// saved levels and decay, and the offline-earnings check against a pinned
// wall clock.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core_framework/facades/brelvo.h"
#include "core_framework/save_data/core_buckets.h"
#include "engine/platform/clock.h"
#include "game_settings/gameplay/upgrade_settings.h"
#include "gameplay_toolkit/economy/economy_fixture.h"
#include "gameplay_toolkit/economy/offline_earnings/offline_earnings_pop_up.h"
#include "engine/ui/button.h"
#include "gameplay_toolkit/economy/upgrades/upgrade_button.h"
#include "gameplay_toolkit/economy/upgrades/upgrade_data.h"
#include "gameplay_toolkit/economy/upgrades/upgrade_manager.h"

namespace {

using BRGameplay::SimpleBank;
using BRGameplay::UpgradeCost;
using BRGameplay::UpgradeData;
using BRGameplay::UpgradeLevelCap;
using BRGameplay::UpgradeManager;
using BRGameplay::UpgradeValue;
using Keys = BRCore::BucketGameplaySubmodule;
using Settings = BRGameSettings::GameSettings::UpgradeSettings;
// The value that costs stop at when the sum or product no longer fits in 64 bits.
constexpr int64_t MAX64 = std::numeric_limits<int64_t>::max();

UpgradeData WithCost(UpgradeCost cost) {
    UpgradeData d;
    d.SetUpgradeCostObject(std::move(cost));
    return d;
}

// With the cap left out, the data gets a default-built one, under which the values in the tables
// below go on growing with the level.
UpgradeData WithValue(UpgradeValue value, UpgradeLevelCap cap = {}) {
    UpgradeData d;
    d.SetUpgradeValueObject(std::move(value));
    d.SetUpgradeLevelCapObject(cap);
    return d;
}

}  // namespace

TEST(UpgradeCurves, CostTable) {
    struct Case {
        const char* what;
        UpgradeCost cost;
        std::vector<std::pair<int, int64_t>> levels;
    };
    // The curves below start from this plain form and then set one flag or table. In the linear
    // case the increase is rounded before it is multiplied, with halves going to the even number:
    // 2.5 becomes 2, so level 3 costs 100 + 3 * 2 = 106 and not 107.
    auto linear = [](int64_t initial, float increase) {
        UpgradeCost c;
        c.initialValue = initial;
        c.increaseValue = increase;
        return c;
    };
    UpgradeCost quadratic = linear(10, 1.5f);
    // Adds the increase times the level squared and drops the fraction: 10 + 1.5 * 9 = 23.5 gives
    // 23 at level 3.
    quadratic.quadratic = true;
    UpgradeCost exponential = linear(100, 1.15f);
    // Multiplies by the increase once per level: 100 * 1.15 * 1.15 = 132.25 gives 132 at level 2.
    exponential.exponential = true;
    UpgradeCost manual = linear(1, 1);
    // The table takes the place of the formula, so the initial value and increase of 1 play no
    // part. Entries lose their fraction, 5.9 becoming 5, and levels past the end keep the last
    // one.
    manual.manualEntry = {5.9f, 7, 9};
    // At level 3 this is 2^60 * 1000^3, far outside 64 bits, so the float must be checked before
    // it is converted; converting a float that does not fit is undefined in C++.
    UpgradeCost huge = linear(int64_t{1} << 60, 1000);
    huge.exponential = true;
    const std::vector<Case> cases = {
        {"linear, 2.5 rounds to 2", linear(100, 2.5f), {{0, 100}, {1, 102}, {3, 106}}},
        {"linear, 3.5 rounds to 4", linear(100, 3.5f), {{0, 100}, {1, 104}, {3, 112}}},
        {"quadratic", quadratic, {{0, 10}, {1, 11}, {3, 23}}},
        {"exponential", exponential, {{0, 100}, {1, 115}, {2, 132}}},
        {"manual, last entry past the table", manual, {{0, 5}, {1, 7}, {2, 9}, {7, 9}}},
        {"float beyond 64 bits saturates", huge, {{0, int64_t{1} << 60}, {3, MAX64}}},
        {"linear overflow saturates", linear(MAX64 - 1, 5), {{0, MAX64 - 1}, {1, MAX64}, {9, MAX64}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UpgradeData data = WithCost(c.cost);
        for (auto [level, cost] : c.levels) EXPECT_EQ(data.GetCost(level), cost) << "level " << level;
    }
}

TEST(UpgradeCurves, ValueTableAndCaps) {
    UpgradeValue linear;
    linear.initialValue = 1.0f;
    linear.increaseValue = 0.5f;
    linear.maxValue = 2.5f;
    UpgradeValue unbounded = linear;
    // A maximum of 0 or below means no ceiling, so level 4 gives 1 + 4 * 0.5 = 3 where the bounded
    // curve stops at 2.5.
    unbounded.maxValue = 0;
    UpgradeValue negativeMax = linear;
    negativeMax.maxValue = -1;
    UpgradeValue decaying = unbounded;
    // Taken off once per level: at level 2 the value is 1 + 2 * 0.5 - 2 * 0.1 = 1.8.
    decaying.decay = 0.1f;
    // The two caps differ only in the second flag. The internal one holds the value at level 5, 1
    // + 5 * 0.5 = 3.5, unless the caller passes false for capped; the hard one leaves the value
    // growing.
    UpgradeLevelCap internal{true, true, 5};
    UpgradeLevelCap hard{true, false, 5};

    struct Case {
        const char* what;
        UpgradeData data;
        std::vector<std::tuple<int, bool, float>> levels;  // level, capped, value
    };
    const std::vector<Case> cases = {
        {"ceiling", WithValue(linear), {{0, true, 1.0f}, {1, true, 1.5f}, {4, true, 2.5f}, {9, true, 2.5f}}},
        {"no ceiling at 0", WithValue(unbounded), {{4, true, 3.0f}}},
        {"no ceiling at -1", WithValue(negativeMax), {{4, true, 3.0f}}},
        {"decay per level", WithValue(decaying), {{0, true, 1.0f}, {2, true, 1.8f}}},
        {"internal cap stops the value", WithValue(unbounded, internal),
         {{5, true, 3.5f}, {9, true, 3.5f}, {9, false, 5.5f}}},
        {"hard cap leaves the value", WithValue(unbounded, hard), {{9, true, 5.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto [level, capped, value] : c.levels) EXPECT_FLOAT_EQ(c.data.GetValue(level, capped), value) << level;
    }
    const UpgradeData internalCap = WithValue(unbounded, internal);
    const UpgradeData hardCap = WithValue(unbounded, hard);
    // Levels on both sides of the cap of 5. An internal cap does not report the upgrade as
    // finished even at level 9, while a hard one does from level 5 itself.
    for (int level : {0, 1, 4, 5, 9}) {
        EXPECT_FALSE(internalCap.IsAtLevelCap(level)) << level;
        EXPECT_EQ(hardCap.IsAtLevelCap(level), level >= 5) << level;
    }
    // Passing false skips the internal cap here too, so level 9 is formatted as 1 + 9 * 0.5 = 5.5
    // and not as 3.5.
    EXPECT_EQ(internalCap.GetValueFormatted(9, false), "5.5s");
}

namespace {

// Pins the wall clock for the length of each test, so time away is an exact number of seconds.
struct UpgradeManagerTest : economy_test::EconomyTest {
    void SetUp() override {
        EconomyTest::SetUp();
        engine::Clock::SetForTesting(int64_t{1'900'000'000'000});  // 2030, seconds beyond 2^31 come later
    }
    void TearDown() override {
        // The test clock is global, so it must go back to the system before another test in the
        // same process reads it.
        engine::Clock::ResetToSystem();
        EconomyTest::TearDown();
    }
    // Builds a fresh record on each call, so a test can add caps or decay to its own without
    // touching another's. The cost is 100 plus 50 per level, and the value curve comes from the
    // arguments. Times away are in milliseconds here but in whole seconds in the manager.
    static std::shared_ptr<Settings> Record(float valueInitial, float valueIncrease) {
        auto record = std::make_shared<Settings>();
        Settings& s = *record;
        // The name given to Register is the one that counts: the same kind of record is also
        // registered as "armour" and "earnings", each with its own level.
        s.upgradeName = "speed";
        s.costFormat = "${0}";
        s.benefitFormat = "{0}/min";
        s.cost = std::make_shared<Settings::Cost>();
        s.cost->initialValue = 100;
        s.cost->increaseValue = 50;
        s.value = std::make_shared<Settings::Value>();
        s.value->initialValue = valueInitial;
        s.value->increaseValue = valueIncrease;
        s.minTimeAway = 60'500;  // ms: the remainder is dropped
        s.maxTimeAway = 7'200'000;
        return record;
    }
    int PopupsShowing() { return static_cast<int>(engine->FindAll<BRGameplay::OfflineEarningsPopUp>().size()); }
};

}  // namespace

TEST_F(UpgradeManagerTest, LevelsAreSavedAndEachUpgradeIsReported) {
    auto record = Record(1, 1);
    record->levelCapSettings = std::make_shared<Settings::LevelCapSettings>();
    record->levelCapSettings->isCapped = true;
    record->levelCapSettings->maxLevel = 2;
    std::vector<std::string> upgraded;
    // The event is static and the handler writes to a local vector, so it is removed before the
    // vector goes.
    auto token = UpgradeManager::UpgradeUpgraded.Add([&](const std::string& n) { upgraded.push_back(n); });
    UpgradeManager* manager = UpgradeManager::Instance();
    manager->Register("speed", *record);
    EXPECT_EQ(manager->GetLevel("speed"), 0);
    // The price at level 3, 100 + 3 * 50, is given whatever level the upgrade has now, which is
    // still 0.
    EXPECT_EQ(manager->GetCostFormatted("speed", 3), "$250");
    manager->Upgrade("speed");
    // The second argument marks the upgrade as a reward, which shows up in generic_string_2 of its
    // event. The event also names the level reached, hence "speed_2".
    manager->Upgrade("speed", true);
    EXPECT_TRUE(manager->IsAtLevelCap("speed"));
    EXPECT_EQ(manager->GetLastUpgradeType(), "speed");
    EXPECT_EQ(upgraded, (std::vector<std::string>{"speed", "speed"}));
    const BRAnalytics::EventTable& e = Sent().back();
    EXPECT_EQ(e.Find("event_info_type")->AsString(), "item_unlocked");
    EXPECT_EQ(e.Find("generic_string_0")->AsString(), "speed_2");
    EXPECT_EQ(e.Find("generic_string_2")->AsString(), "reward");
    UpgradeManager::UpgradeUpgraded.Remove(token);

    ASSERT_TRUE(store->Save());
    Boot();
    // The 7 is only a starting level for an upgrade with nothing saved. "speed" keeps its saved 2,
    // while "armour", new to the store, takes 7 even though the record caps at 2.
    UpgradeManager::Instance()->Register("speed", *record, 7);
    EXPECT_EQ(UpgradeManager::Instance()->GetLevel("speed"), 2);
    UpgradeManager::Instance()->Register("armour", *record, 7);
    EXPECT_EQ(UpgradeManager::Instance()->GetLevel("armour"), 7);
}

TEST_F(UpgradeManagerTest, DecayAccumulatesUntilTheMinimumAndClampsTheValue) {
    // With no increase per level the value stays at 10, so any change below comes from decay
    // alone.
    auto record = Record(10, 0);
    record->decaySettings = std::make_shared<Settings::DecaySettings>();
    record->decaySettings->enabled = true;
    record->decaySettings->decay = 3;
    record->decaySettings->minValue = 2;
    record->decaySettings->maxValue = 8;
    UpgradeManager* manager = UpgradeManager::Instance();
    manager->Register("speed", *record);
    // The first entry is read before any decay and is already held to the maximum.
    std::vector<float> values{manager->GetValue("speed")};
    for (int i = 0; i < 4; ++i) {
        manager->TryDecay("speed");
        values.push_back(manager->GetValue("speed"));
    }
    // 10 clamps to 8; 10-3=7; 10-6=4; 10-9 clamps to 2; then 2 < 1 fails: no more decay.
    EXPECT_EQ(values, (std::vector<float>{8, 7, 4, 2, 2}));
    // The saved total is 3 * 3 = 9: the fourth call added nothing. It is the raw decay that is
    // stored, not the clamped value, and it is kept under the upgrade's own name.
    EXPECT_FLOAT_EQ(Brelvo::GetFloat(Keys::UPGRADE_DECAY, 0, "speed"), 9);
}

TEST_F(UpgradeManagerTest, OfflineCheckAroundItsThreshold) {
    struct Case {
        int64_t awaySeconds;
        int64_t offeredSeconds;  // 0: no pop-up
    };
    // The minimum itself is not enough: 60 s offers nothing and 61 s does. Three hours are cut to
    // the maximum of 7200 s, and a stamp in the future counts as no time away.
    const Case cases[] = {{0, 0}, {59, 0}, {60, 0}, {61, 61}, {3 * 3600, 7200}, {-500, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.awaySeconds);
        // Each case starts afresh, so no earlier registration or check carries over.
        Boot();
        const int64_t now = engine::Clock::NowMs() / 1000;
        // Written before Configure, because Configure makes the check against this stamp.
        Brelvo::SetLong(Keys::WHILE_AWAY_TIME_STAMP, now - c.awaySeconds);
        UpgradeManager* manager = UpgradeManager::Instance();
        manager->RegisterOfflineEarnings("earnings", *Record(30, 0));
        // 60'500 ms becomes 60 whole seconds, which is why the 61 s case counts as past the
        // minimum.
        EXPECT_EQ(manager->MinTimeAway(), 60);
        manager->Configure();
        auto popups = engine->FindAll<BRGameplay::OfflineEarningsPopUp>();
        if (c.offeredSeconds == 0) {
            EXPECT_TRUE(popups.empty());
            EXPECT_FALSE(BRGameplay::OfflineEarningsPopUp::IsShowing());
            continue;
        }
        ASSERT_EQ(popups.size(), 1u);
        // Pays by whole minutes: 61 / 60 = 1, times 30, is 30. The capped case gives 7200 / 60 *
        // 30 = 3600.
        EXPECT_EQ(popups[0]->Amount(), c.offeredSeconds / 60 * 30);
        // A second check while it shows opens no other.
        manager->CheckOfflineEarnings();
        EXPECT_EQ(PopupsShowing(), 1);
        // IsShowing is asked of the class and not of one pop-up, so this one is taken away, with a
        // frame to finish, before the next case begins.
        engine->Destroy(popups[0]->GetObject());
        engine->Step();
    }
}

TEST_F(UpgradeManagerTest, ClockSetBackwardsPaysNothingAndCountsFromThen) {
    UpgradeManager* manager = UpgradeManager::Instance();
    manager->RegisterOfflineEarnings("earnings", *Record(30, 0));
    manager->Configure();
    // The pause stamps the time of leaving; the clock then moves back, so on return the stamp lies
    // an hour ahead.
    engine->SendApplicationPause(true);
    engine::Clock::AdvanceForTesting(-3600 * 1000);  // the player sets the clock back an hour
    engine->SendApplicationPause(false);
    EXPECT_EQ(PopupsShowing(), 0);
    engine::Clock::AdvanceForTesting(61 * 1000);
    // This only offers earnings if the return above moved the stamp to the new time. Against the
    // old stamp the time away would be 61 - 3600 = -3539 s, and nothing would show until the clock
    // caught up.
    manager->CheckOfflineEarnings();
    EXPECT_EQ(PopupsShowing(), 1) << "61 s after the clock went back, not an hour and a minute";
}

TEST_F(UpgradeManagerTest, PauseStampReachesTheDeviceIn64Bits) {
    engine::Clock::SetForTesting(int64_t{4'102'444'800'000});  // 2100-01-01, past 2^31 seconds
    UpgradeManager* manager = UpgradeManager::Instance();
    manager->RegisterOfflineEarnings("earnings", *Record(30, 0));
    manager->Configure();
    // No explicit Save follows, so the pause itself has to carry the stamp to the device.
    engine->SendApplicationPause(true);
    // Read back by a store started afresh on the device preferences.
    Boot();
    EXPECT_EQ(Brelvo::GetLong(Keys::WHILE_AWAY_TIME_STAMP, 0), int64_t{4'102'444'800});
    // 3725 s is well past the 60 s minimum; a stamp cut to 32 bits would not give the time
    // asserted above.
    engine::Clock::AdvanceForTesting(3725 * 1000);
    UpgradeManager::Instance()->RegisterOfflineEarnings("earnings", *Record(30, 0));
    UpgradeManager::Instance()->Configure();
    EXPECT_EQ(PopupsShowing(), 1);
}

TEST_F(UpgradeManagerTest, OlderThirtyTwoBitStampIsStillRead) {
    const int64_t now = engine::Clock::NowMs() / 1000;
    // The pinned time, 1'900'000'000 s, still fits below 2^31, so the cast loses nothing. The 120
    // s away then pay 120 / 60 * 30 = 60.
    Brelvo::SetInt(Keys::WHILE_AWAY_TIME_STAMP, static_cast<int32_t>(now - 120));
    UpgradeManager* manager = UpgradeManager::Instance();
    manager->RegisterOfflineEarnings("earnings", *Record(30, 0));
    manager->Configure();
    ASSERT_EQ(PopupsShowing(), 1);
    EXPECT_EQ(engine->FindAll<BRGameplay::OfflineEarningsPopUp>()[0]->Amount(), 60);
}

TEST_F(UpgradeManagerTest, ButtonBuysWithCoinsUpToTheCap) {
    auto record = Record(1, 1);
    record->levelCapSettings = std::make_shared<Settings::LevelCapSettings>();
    record->levelCapSettings->isCapped = true;
    record->levelCapSettings->maxLevel = 2;
    UpgradeManager::Instance()->Register("speed", *record);
    SimpleBank::Instance()->OverrideMoney(120);
    engine::SceneObject& object = engine->CreateObject("UpgradeSpeed");
    auto& cost = object.AddComponent<engine::TextLabel>();
    auto& button = object.AddComponent<engine::Button>();
    auto& upgrade = object.AddComponent<BRGameplay::UpgradeButton>();
    upgrade.SetType("speed");
    upgrade.SetCostLabel(&cost);
    // Lets the components start, so the price and the button's state are filled in before the
    // first row is taken.
    engine->Step();

    struct Row {
        std::string cost;
        bool interactable;
        int level;
        int64_t money;
    };
    std::vector<Row> rows;
    // Reads label, button, level and money afresh at each call, so every row shows the state just
    // after the step before it.
    auto row = [&] {
        rows.push_back({cost.Text(), button.Interactable(), UpgradeManager::Instance()->GetLevel("speed"),
                        SimpleBank::Instance()->Money()});
    };
    row();
    button.Press();  // 100 of 120
    row();
    // Called directly because the Button is not interactable at this point; the refusal tested is
    // the one in UpgradeButton itself.
    upgrade.OnPressed();  // 150 refused: nothing bought, nothing charged
    row();
    SimpleBank::Instance()->AddMoney(200);  // the balance change refreshes the button
    row();
    button.Press();  // 150: level 2, the cap
    row();
    upgrade.OnPressed();
    row();
    // The coins run 120 - 100 = 20, then 20 + 200 = 220, then 220 - 150 = 70. At the cap the label
    // gives up its price and the button stays off.
    const std::vector<Row> expected = {
        {"$100", true, 0, 120}, {"$150", false, 1, 20}, {"$150", false, 1, 20},
        {"$150", true, 1, 220}, {"UpgradeButtons.Max", false, 2, 70}, {"UpgradeButtons.Max", false, 2, 70},
    };
    // Stops here on a mismatch, since the loop indexes both lists by the same number.
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].cost, expected[i].cost);
        EXPECT_EQ(rows[i].interactable, expected[i].interactable);
        EXPECT_EQ(rows[i].level, expected[i].level);
        EXPECT_EQ(rows[i].money, expected[i].money);
    }
    EXPECT_TRUE(Brelvo::GetBool(Keys::UPGRADE_PURCHASED, false, "speed"));
}
