// The coin bank, the resource counters and their labels: what is saved and
// sent for each change, refusals that change nothing, the balance across a
// restart, and the tally the labels count through.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core_framework/facades/brelvo.h"
#include "gameplay_toolkit/economy/economy_fixture.h"
#include "core_framework/facades/umbrella.h"
#include "core_framework/save_data/core_buckets.h"
#include "core_framework/save_data/save_data_manager.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/platform/preference_store.h"
#include "engine/content/fields.h"
#include "engine/ui/text_label.h"
#include <nlohmann/json.hpp>
#include "gameplay_toolkit/economy/coin_widget.h"
#include "gameplay_toolkit/economy/preferences_extension.h"
#include "gameplay_toolkit/economy/resources_manager.h"
#include "gameplay_toolkit/economy/simple_bank.h"
#include "player_services/analytics/analytics_manager.h"
#include "player_services/analytics/debug_provider.h"

namespace {

using BRGameplay::SimpleBank;
using economy_test::EconomyTest;
// Read back below with defaults such as 99 and -1, which differ from the expected balance, so a
// missing save cannot pass for a saved one.
constexpr std::string_view MONEY_KEY = BRCore::BucketGameplaySubmodule::SIMPLE_BANK_MONEY;

using BankTest = EconomyTest;

}  // namespace

TEST_F(BankTest, FirstStartIsZeroAndAnnouncedThenChangesAreSavedAndAnnounced) {
    SimpleBank* bank = SimpleBank::Instance();
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->Money(), 0);
    bank->AddMoney(40);
    EXPECT_TRUE(bank->Purchase(15));
    bank->OverrideMoney(-7);
    // The leading 0 comes from the bank's own start, before the test changes anything. After it
    // come 40, then 40 - 15 = 25, then the override, which is taken as it stands even though it is
    // negative.
    EXPECT_EQ(changes, (std::vector<int64_t>{0, 40, 25, -7}));
    EXPECT_EQ(Brelvo::GetLong(MONEY_KEY, 99), -7);
}

TEST_F(BankTest, PurchaseWithoutFundsIsRefusedAndNothingIsSavedOrSent) {
    SimpleBank* bank = SimpleBank::Instance();
    // Drops the start-up 0, so the emptiness check below speaks for the refused purchase alone.
    changes.clear();
    EXPECT_FALSE(bank->CanAfford(1));
    EXPECT_FALSE(bank->Purchase(1));
    EXPECT_EQ(bank->Money(), 0);
    EXPECT_EQ(Brelvo::GetLong(MONEY_KEY, -1), -1);  // never written
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(Sent().empty());

    bank->AddMoney(30, std::nullopt);
    EXPECT_TRUE(bank->Purchase(30));  // the whole balance
    EXPECT_EQ(bank->Money(), 0);
    EXPECT_FALSE(bank->Purchase(1));
    // Now a real 0 is stored. With the same default of -1 as above, the result tells a saved zero
    // from a missing key.
    EXPECT_EQ(Brelvo::GetLong(MONEY_KEY, -1), 0);
}

// The cases run in order on one bank, so each total depends on the rows before it: 5, still 5,
// then 3, then 12, 12 and 10. Adding -2 sends no event but does lower the balance, which is why
// the free purchase reports 12 and not 14. A row added or moved changes the totals after it.
TEST_F(BankTest, AnalyticsEventsPerChange) {
    struct Case {
        const char* what;
        std::function<void(SimpleBank&)> act;
        std::optional<std::vector<std::string>> event;  // name, amount, total, context; none = no event
    };
    // 2^32 + 7 needs more than 32 bits, and its low 32 bits are 7. The override event carries 7
    // both as amount and as total, so its amount is the new balance and not the difference from
    // the old 10.
    const int64_t big = (int64_t{1} << 32) + 7;
    std::vector<Case> cases = {
        {"earned", [](SimpleBank& b) { b.AddMoney(5, "shop", "video"); }, {{"currency_earned", "5", "5", "shop"}}},
        {"zero earns nothing", [](SimpleBank& b) { b.AddMoney(0); }, std::nullopt},
        {"negative earns nothing", [](SimpleBank& b) { b.AddMoney(-2); }, std::nullopt},
        {"no context", [](SimpleBank& b) { b.AddMoney(9, std::nullopt); }, std::nullopt},
        {"free purchase", [](SimpleBank& b) { b.Purchase(0); }, {{"purchase", "0", "12", ""}}},
        {"purchase", [](SimpleBank& b) { b.Purchase(2); }, {{"purchase", "-2", "10", ""}}},
        {"override low 32 bits", [big](SimpleBank& b) { b.OverrideMoney(big); }, {{"override", "7", "7", ""}}},
    };
    SimpleBank* bank = SimpleBank::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        size_t before = Sent().size();
        c.act(*bank);
        // No event is expected here, so only the count is compared; the balance may still have
        // moved.
        if (!c.event) {
            EXPECT_EQ(Sent().size(), before);
            continue;
        }
        // Stops the test unless exactly one event was added, since otherwise the last entry would
        // belong to an earlier case or not exist.
        ASSERT_EQ(Sent().size(), before + 1);
        const BRAnalytics::EventTable& e = Sent().back();
        const std::vector<std::string>& want = *c.event;
        EXPECT_EQ(e.Find("event_info_type")->AsString(), want[0]);
        EXPECT_EQ(std::to_string(e.Find("generic_int_2")->AsInt()), want[1]);
        EXPECT_EQ(std::to_string(e.Find("generic_int_3")->AsInt()), want[2]);
        // The context may be left out of the event, so a missing field and an empty string both
        // count as "".
        const auto* context = e.Find("generic_string_0");
        EXPECT_EQ(context ? context->AsString() : std::string(), want[3]);
    }
    // Only the event is cut to 32 bits; the balance keeps the full number.
    EXPECT_EQ(bank->Money(), big);
}

TEST_F(BankTest, BalanceSurvivesARestart) {
    SimpleBank::Instance()->AddMoney(250);
    SimpleBank::Instance()->Purchase(50);
    // Saved explicitly before the restart, so the result does not hang on whether Boot writes out
    // pending changes.
    ASSERT_TRUE(store->Save());
    Boot();
    // Fetched anew through Instance, because a pointer taken before Boot need not belong to the
    // bank that runs now.
    ASSERT_NE(SimpleBank::Instance(), nullptr);
    EXPECT_EQ(SimpleBank::Instance()->Money(), 200);
}

TEST_F(BankTest, BankIsKeptAcrossSceneLoads) {
    SimpleBank* bank = SimpleBank::Instance();
    bank->AddMoney(3);
    engine::Scene& first = engine->ActiveScene();
    engine::Scene& next = engine->CreateScene("Next");
    // The new scene becomes active before the old one is unloaded, so the engine is not left
    // without an active scene.
    engine->SetActiveScene(next);
    engine->UnloadScene(first);
    engine->Step();
    // The same pointer shows that the object itself survived; a new bank reading the saved 3 would
    // pass the balance check alone.
    EXPECT_EQ(SimpleBank::Instance(), bank);
    EXPECT_EQ(SimpleBank::Instance()->Money(), 3);
}

TEST_F(BankTest, CoinLabelTalliesTowardsTheBalance) {
    struct Case {
        int64_t from, to;
        std::vector<std::string> shown;
    };
    // Each step is a quarter of the distance left, fraction dropped, but at least 1. From 0 to 10
    // that is 10/4 = 2, 8/4 = 2, 6/4 = 1, and then ones down to the end. Counting down takes the
    // same steps with the sign turned.
    const std::vector<Case> cases = {
        {0, 10, {"2", "4", "5", "6", "7", "8", "9", "10"}},
        {10, 0, {"8", "6", "5", "4", "3", "2", "1", "0"}},
        {5, 6, {"6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        // Set before the widget exists, so the label begins at this value and does not tally
        // towards it.
        SimpleBank::Instance()->OverrideMoney(c.from);
        engine::SceneObject& object = engine->CreateObject("Coins");
        auto& label = object.AddComponent<engine::TextLabel>();
        auto& widget = object.AddComponent<BRGameplay::CoinWidget>();
        widget.SetLabel(&label);
        widget.SetMoneyText();
        engine->Step();
        EXPECT_EQ(label.Text(), std::to_string(c.from));
        SimpleBank::Instance()->OverrideMoney(c.to);
        EXPECT_EQ(Shown(*engine, label, 40), c.shown);
        // The next case builds its own label and widget, so this one is removed first and a frame
        // is run to let it go.
        engine->Destroy(object);
        engine->Step();
    }
}

TEST_F(BankTest, PreferenceLongsAndBools) {
    struct Case {
        const char* stored;  // null: missing
        int64_t defaultValue, expected;
    };
    // Missing and empty text give the default, while text that is not wholly a number gives 0
    // instead. The last but one is INT64_MAX + 1: it also gives 0 and does not saturate.
    const Case cases[] = {
        {nullptr, 5, 5}, {"", 5, 5}, {"abc", 5, 0}, {"12x", 5, 0},
        {"-9223372036854775808", 5, INT64_MIN}, {"9223372036854775808", 5, 0}, {"42", 5, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(missing)");
        // Cleared for each case, so the missing-key case does not depend on its place in the
        // table.
        prefs.DeleteKey("long");
        if (c.stored) prefs.SetString("long", c.stored);
        EXPECT_EQ(BRGameplay::PreferencesExtension::GetLong("long", c.defaultValue), c.expected);
    }
    BRGameplay::PreferencesExtension::SetLong("long", int64_t{1} << 40);
    // Longs are kept as decimal text; 2^40 would not fit a 32-bit preference.
    EXPECT_EQ(prefs.GetString("long"), "1099511627776");
    EXPECT_TRUE(BRGameplay::PreferencesExtension::GetBool("flag", true));
    BRGameplay::PreferencesExtension::SetBool("flag", false);
    EXPECT_FALSE(BRGameplay::PreferencesExtension::GetBool("flag", true));
    // The default is true, so the false below comes from the stored 2: a number other than 0 is
    // not enough to read as true.
    prefs.SetInt("flag", 2);
    EXPECT_FALSE(BRGameplay::PreferencesExtension::GetBool("flag", true));
}

TEST_F(BankTest, ResourceCountersLiveInThePreferences) {
    std::vector<std::string> log;
    // The event is static and the handler holds a reference to the local log, so the token must be
    // given back before the test ends.
    auto token = BRGameplay::ResourcesManager::ResourceValueChanged.Add(
        [&](const std::string& id, int64_t v) { log.push_back(id + "=" + std::to_string(v)); });
    // Stored before registering, because RegisterResource reads the saved amount and announces it
    // as the first log entry, 9.
    prefs.SetString("Resource_gems", "9");
    auto* manager = BRGameplay::ResourcesManager::Instance();
    manager->RegisterResource("gems");
    manager->Add("gems", 6);
    // One more than the 15 held. The refusal leaves no entry in the log, while spending exactly 15
    // is allowed and reaches 0.
    EXPECT_FALSE(manager->Purchase("gems", 16));
    EXPECT_TRUE(manager->Purchase("gems", 15));
    manager->OverrideValue("gems", 3);
    EXPECT_EQ(log, (std::vector<std::string>{"gems=9", "gems=15", "gems=0", "gems=3"}));
    EXPECT_EQ(prefs.GetString("Resource_gems"), "3");
    BRGameplay::ResourcesManager::ResourceValueChanged.Remove(token);
}

TEST_F(BankTest, ResourceLabelCountsWithAZeroDivisorFromTheScene) {
    prefs.SetString("Resource_wood", "1000");
    BRGameplay::ResourcesManager::Instance()->RegisterResource("wood");
    for (int divisor : {4, 0}) {
        SCOPED_TRACE(divisor);
        // The counter outlives each pass, and the first leaves it at 2500, so it is put back to
        // 1000 before the next label is built.
        BRGameplay::ResourcesManager::Instance()->OverrideValue("wood", 1000);
        engine::SceneObject& object = engine->CreateObject("Wood");
        auto& label = object.AddComponent<engine::TextLabel>();
        // Kept inactive while the label, resource and fields are set, so the widget starts only
        // when all of them are in place.
        object.SetActive(false);
        auto& widget = object.AddComponent<BRGameplay::ResourcesWidget>();
        widget.SetLabel(&label);
        widget.SetResource("wood");
        nlohmann::json fields = {{"m_valueInterpSpeed", divisor}, {"m_resourcePrefix", "W"}};
        std::vector<std::string> errors;
        auto reader = engine::Fields::Reader(fields, errors);
        widget.Reflect(reader);
        // An empty list means the reader accepted both fields; a rejected divisor would leave the
        // case testing some other speed.
        ASSERT_TRUE(errors.empty());
        object.SetActive(true);
        engine->Step();
        EXPECT_EQ(label.Text(), "W1,000");
        BRGameplay::ResourcesManager::Instance()->Add("wood", 1500);
        auto shown = Shown(*engine, label, 120);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), "W2,500");
        // The first step is 1500 / 4 = 375. With a divisor of 0 only the arrival at the target is
        // fixed, not the steps towards it.
        if (divisor == 4) EXPECT_EQ(shown.front(), "W1,375");
        engine->Destroy(object);
        engine->Step();
    }
}

TEST_F(BankTest, ASecondChangeDuringATallyRestartsFromThePreviousTarget) {
    engine::SceneObject& object = engine->CreateObject("Coins");
    auto& label = object.AddComponent<engine::TextLabel>();
    auto& widget = object.AddComponent<BRGameplay::CoinWidget>();
    widget.SetLabel(&label);
    widget.SetMoneyText();
    engine->Step();
    SimpleBank::Instance()->OverrideMoney(10);
    std::vector<std::string> shown;
    while (shown.size() < 2) {
        engine->Step();
        // Records a text only when it differs from the last, so frames that leave the label alone
        // do not count.
        if (shown.empty() || shown.back() != label.Text()) shown.push_back(label.Text());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"2", "4"}));
    SimpleBank::Instance()->OverrideMoney(20);
    // The second change puts the label on the old target at once, although the tally had reached
    // only 4. The new count then runs from 10 to 20, with a first step of 10/4 = 2.
    EXPECT_EQ(label.Text(), "10");
    EXPECT_EQ(Shown(*engine, label, 40),
              (std::vector<std::string>{"10", "12", "14", "15", "16", "17", "18", "19", "20"}));
}
