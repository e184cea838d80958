// The game's analytics events, as the analytics service receives them:
// each report's name and generic parameters, compared as tables.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "game/areas/oil_deposit.h"
#include "game/flow/level_complete_analytics.h"
#include "game/interaction/construction_area.h"
#include "game/machines/pipe_analytics.h"
#include "game/resources/transaction_analytics.h"
#include "player_services/analytics/analytics_manager.h"
#include "player_services/analytics/debug_provider.h"
#include "tests/game/support/game_store.h"

using namespace OilField;

namespace {

// One sent event: its name and its generic parameters as "key=value".
struct Sent {
    std::string name;
    // A sorted map, so the order in which a report adds its parameters does not affect the
    // comparison.
    std::map<std::string, std::string> params;
    friend bool operator==(const Sent&, const Sent&) = default;
};

// GoogleTest finds this operator through the type and prints whole events when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Sent& s) {
    out << s.name << " {";
    for (const auto& [k, v] : s.params) out << " " << k << "=" << v;
    return out << " }";
}

class GameAnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_game.SetLevel(2);
        m_manager.RegisterProvider(std::make_unique<BRAnalytics::DebugProvider>());
        // The reports below are made without naming a manager, so this one has to be installed
        // before any of them.
        BRCore::Umbrella::InitialiseAnalyticsUmbrella(&m_manager);
        // These are statics and outlive a test: a transaction left open by one test would
        // otherwise still be open in the next.
        TransactionAnalytics::s_transactionStarted = false;
        TransactionAnalytics::s_currentTransactionAmount = 0;
    }
    // Turns the provider's event list into comparable values, in list order. Only keys that begin
    // with "generic_" are kept, so other fields may change without breaking a test. Values become
    // text: the number 3 and the string "3" compare equal, and a bool reads "true" or "false".
    std::vector<Sent> SentEvents() {
        std::vector<Sent> out;
        for (const BRAnalytics::EventTable& t : m_manager.FindProvider<BRAnalytics::DebugProvider>()->EventList()) {
            Sent s{t.Find("event_info_type")->AsString(), {}};
            for (const auto& m : t)
                if (m.key.rfind("generic_", 0) == 0)
                    s.params[m.key] = m.value.IsString() ? m.value.AsString()
                                      : m.value.IsBool() ? (m.value.AsBool() ? "true" : "false")
                                                         : std::to_string(m.value.AsLong());
            out.push_back(std::move(s));
        }
        return out;
    }
    // Declared before the manager, so it is destroyed after it.
    test_game::GameStore m_game;
    BRAnalytics::AnalyticsManager m_manager;
};

}  // namespace

TEST_F(GameAnalyticsTest, HoseDigAndUpgradeReportsCarryTheirParameters) {
    engine::SceneObject& hose = m_game.engine.CreateObject("hose");
    auto& pipe = hose.AddComponent<PipeAnalytics>();
    pipe.Connected("pump_1", "station");  // never grabbed: nothing
    pipe.Grabbed();
    pipe.Connected("pump_1", "station");
    // The three fields arrive in order as generic_int_0, generic_string_0 and generic_int_1.
    OilDespositAnalytics::Dug({2, "deposit_a", 3});
    // The numbers do not arrive in argument order: 5, 2, 1 are expected as generic_int_2,
    // generic_int_3 and generic_int_1, while generic_int_0 is the level set in SetUp.
    ConstructionAnalytics::Built("pump_1", 5, 2, 1);

    const std::vector<Sent> expected = {
        {"pipe_connection",
         {{"generic_int_0", "2"}, {"generic_string_0", "pump_1"}, {"generic_string_1", "station"}, {"generic_int_1", "0"}}},
        {"dig", {{"generic_int_0", "2"}, {"generic_string_0", "deposit_a"}, {"generic_int_1", "3"}}},
        {"upgrade",
         {{"generic_int_0", "2"}, {"generic_string_0", "pump_1"}, {"generic_int_1", "1"}, {"generic_int_2", "5"},
          {"generic_int_3", "2"}}},
    };
    // Comparing whole lists also fails on an extra event or a changed order, which is how the
    // ungrabbed connection is shown to send nothing.
    EXPECT_EQ(SentEvents(), expected);
}

TEST_F(GameAnalyticsTest, TransactionsGroupItemsAndAnEmptyOneStaysOpenUntilTheFlush) {
    TransactionAnalytics::TransactionStarted(ResourceType::OIL_BARREL, "", 0);
    // Three updates of 1 must give one event with generic_int_1 of 3, not three events.
    for (int i = 0; i < 3; ++i) TransactionAnalytics::UpdateTransaction(1);
    TransactionAnalytics::TransactionComplete();
    EXPECT_FALSE(TransactionAnalytics::IsMidTransaction());

    TransactionAnalytics::TransactionStarted(ResourceType::JERRY_CAN, "station", 4);
    TransactionAnalytics::TransactionComplete();  // nothing counted: stays open
    EXPECT_TRUE(TransactionAnalytics::IsMidTransaction());
    // Started again while the empty transaction is still open. The new one must not replace or
    // close it: this one is logged first with its -2, and the empty one follows at the flush.
    TransactionAnalytics::TransactionStarted(ResourceType::JERRY_CAN, "station", 4);
    TransactionAnalytics::UpdateTransaction(-2);
    TransactionAnalytics::TransactionComplete();
    // Logs what is still open. The empty transaction comes out without generic_int_1, since no
    // update ever gave it an amount.
    m_manager.FlushSession();

    const std::vector<Sent> expected = {
        {"resource_transaction",
         {{"generic_int_0", "2"}, {"generic_string_0", "OIL_BARREL"}, {"generic_string_1", ""}, {"generic_int_2", "0"},
          {"generic_int_1", "3"}}},
        {"resource_transaction",
         {{"generic_int_0", "2"}, {"generic_string_0", "JERRY_CAN"}, {"generic_string_1", "station"},
          {"generic_int_2", "4"}, {"generic_int_1", "-2"}}},
        {"resource_transaction",  // the empty one, logged by the flush
         {{"generic_int_0", "2"}, {"generic_string_0", "JERRY_CAN"}, {"generic_string_1", "station"},
          {"generic_int_2", "4"}}},
    };
    EXPECT_EQ(SentEvents(), expected);
}

TEST_F(GameAnalyticsTest, LevelEndIsOpenedWhenTheTruckFillsAndSentAtStageCompletion) {
    // The duration is stored under the current level's key, "2", and must come back as
    // generic_int_2. The 6 and 1 passed on the next line become generic_int_3 and generic_int_4.
    m_game.store.SetInt(BucketHybrid::LEVEL_DURATION, 40, "2");
    LevelCompelteAnalytics::OpenLevelEndEvent(6, 1);
    // An opened event is not in the provider's list until it is sent.
    EXPECT_TRUE(SentEvents().empty());
    LevelCompelteAnalytics::SendLevelEndEvent();
    const std::vector<Sent> expected = {
        {"level_end",
         {{"generic_int_0", "2"}, {"generic_string_0", ""}, {"generic_int_2", "40"}, {"generic_int_3", "6"},
          {"generic_int_4", "1"}}},
    };
    EXPECT_EQ(SentEvents(), expected);
}
