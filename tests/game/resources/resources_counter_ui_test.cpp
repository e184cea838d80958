/*
 * Checks that the bag counters show the announced count for each resource type, change colour when
 * one type fills the bag and hide the jerry can row on the first level. The fixture builds two
 * labelled rows, and the tests send bag events and read the labels back. The level has to be set
 * before the rows are made.
 */
#include "game/resources/resources_counter_ui.h"

#include <gtest/gtest.h>

#include "engine/ui/text_label.h"
#include "game/events/gameplay_events.h"
#include "tests/game/support/game_store.h"

using OilField::ResourcesCounterUI;
using OilField::ResourceType;

namespace {

struct CounterTest : ::testing::Test {
    test_game::GameStore game;
    engine::Engine& engine = game.engine;
    // Filled in by Make, so they are null until a test has called it.
    engine::TextLabel* barrels = nullptr;
    engine::TextLabel* cans = nullptr;

    ResourcesCounterUI& Make() {
        auto& o = engine.CreateObject("counters");
        // Inactive while the rows are built, so the component already has them when it is
        // activated.
        o.SetActive(false);
        std::vector<ResourcesCounterUI::ResourceCounterData> rows(2);
        for (int i = 0; i < 2; ++i) {
            auto& holder = engine.CreateObject(i ? "cans" : "barrels", &o.GetTransform());
            auto& text = holder.AddComponent<engine::TextLabel>();
            (i ? cans : barrels) = &text;
            rows[static_cast<size_t>(i)].m_type = i ? ResourceType::JERRY_CAN : ResourceType::OIL_BARREL;
            rows[static_cast<size_t>(i)].m_text = &text;
            rows[static_cast<size_t>(i)].m_holderUI = &holder;
        }
        auto& ui = o.AddComponent<ResourcesCounterUI>();
        ui.SetRows(std::move(rows));
        o.SetActive(true);
        engine.Step();
        return ui;
    }
};

TEST_F(CounterTest, CountsTurnFullOnlyWhenOneTypeFillsTheBag) {
    game.SetLevel(0);
    Make();
    EXPECT_FALSE(cans->GetObject().ActiveSelf()) << "no jerry cans on the first level";
    OilField::GameplayEvents::SendBagValueChangedEvent(3, 6, ResourceType::OIL_BARREL);
    EXPECT_EQ(barrels->Text(), "3");
    // Taken at 3 of 6 as the reference colour; at 6 of 6 the same label must differ from it.
    const engine::Colour available = barrels->GetColour();
    OilField::GameplayEvents::SendBagValueChangedEvent(6, 6, ResourceType::OIL_BARREL);
    EXPECT_EQ(barrels->Text(), "6");
    EXPECT_NE(barrels->GetColour(), available);
    // Both events were about barrels, so the can label has not been written to.
    EXPECT_EQ(cans->Text(), "");
}

TEST_F(CounterTest, LaterLevelsShowBothRows) {
    game.SetLevel(1);
    Make();
    EXPECT_TRUE(cans->GetObject().ActiveSelf());
}

}  // namespace
