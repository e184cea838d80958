/*
 * Checks how a drilled deposit reveals its pump, and how a saved game restores that state. Make
 * builds a deposit, its pump area and its floor crack; one engine step then lets them start before
 * a test looks at them. Drilling takes effect in two parts: the drilled state and the listeners at
 * once, the pump and the dig report after a delay counted in frames. Saved values have to be
 * written before Make, because they are read as the objects come up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/areas/oil_deposit.h"
#include "game/events/hybrid_save_manager.h"
#include "game/interaction/construction_area.h"
#include "tests/game/support/game_store.h"

namespace {

using namespace OilField;

class OilDepositTest : public ::testing::Test {
protected:
    test_game::GameStore game;
    engine::Engine& engine = game.engine;

    // The count is static, so deposits of an earlier test would otherwise add to the three
    // expected below.
    OilDepositTest() { OilDeposit::ResetDepositCount(); }

    struct Site {
        OilDeposit* deposit;
        ConstructionArea* pump;
        engine::SceneObject* floor;
    };
    Site Make(const std::string& id) {
        engine::SceneObject& pumpObject = engine.CreateObject("PumpArea");
        // Components are added while the object is inactive and it is activated last, so that the
        // id and parts are set before the component first runs. The id suffix joins the pair: "A"
        // gives "pumpA" and "depositA".
        pumpObject.SetActive(false);
        auto& pump = pumpObject.AddComponent<ConstructionArea>();
        pump.SetInteractionID("pump" + id);
        pumpObject.SetActive(true);
        engine::SceneObject& o = engine.CreateObject("Deposit");
        o.SetActive(false);
        auto& deposit = o.AddComponent<OilDeposit>();
        deposit.SetInteractionID("deposit" + id);
        engine::SceneObject& floor = engine.CreateObject("Crack", &o.GetTransform());
        deposit.SetParts(&pump, &floor, 1.5f);
        o.SetActive(true);
        return {&deposit, &pump, &floor};
    }
};

TEST_F(OilDepositTest, DrillingCompletesAtOnceAndRevealsThePumpWithTheDigReportAfterTheDelay) {
    Site a = Make("A");
    Site b = Make("B");
    // B and C are never drilled; they are there so that the dig report's deposit count, 3, differs
    // from the number of digs, 1.
    Site c = Make("C");
    engine.Step();
    EXPECT_EQ(OilDeposit::DepositsStarted(), 3);
    EXPECT_FALSE(a.pump->GetObject().ActiveSelf()) << "hidden until drilled";
    EXPECT_TRUE(a.floor->ActiveSelf());

    std::vector<std::string> log;
    a.deposit->ListenForBuild([&] { log.push_back("tutorial"); });
    a.deposit->FinishedDrilling();
    EXPECT_EQ(log, std::vector<std::string>{"tutorial"});
    EXPECT_TRUE(a.deposit->HasBeenDrilled());
    EXPECT_FALSE(a.floor->ActiveSelf());
    EXPECT_EQ(a.deposit->DigCount(), 0) << "not when the drill goes in";
    engine.Step(60);
    EXPECT_EQ(a.deposit->DigCount(), 0);
    EXPECT_FALSE(a.pump->GetObject().ActiveSelf());
    // The delay is 1.5 s, or 90 frames at 60 a second: 60 frames fall short of it, 95 are past it.
    engine.Step(35);
    EXPECT_EQ(a.deposit->DigCount(), 1);
    EXPECT_TRUE(a.pump->GetObject().ActiveSelf());
    EXPECT_EQ(a.deposit->LastDig().interactionID, "depositA");
    EXPECT_EQ(a.deposit->LastDig().deposits, 3);

    // Drilled once: a second report of the sequence changes nothing.
    a.deposit->FinishedDrilling();
    // Two seconds, longer than the delay, so a second reveal would have shown by now.
    engine.Step(120);
    EXPECT_EQ(a.deposit->DigCount(), 1);
    EXPECT_EQ(log.size(), 1u);
    (void)b;
    (void)c;
}

TEST_F(OilDepositTest, OnLoadADepositCountsAsDrilledExactlyWhenItsPumpIsBuilt) {
    // The key is built from the pump's id, not the deposit's.
    HybridSaveManager::SaveBool("pumpA_" + std::string(HybridSaveManager::BUILT), true);
    Site built = Make("A");
    Site open = Make("B");
    engine.Step();
    EXPECT_TRUE(built.deposit->HasBeenDrilled());
    EXPECT_FALSE(built.floor->ActiveSelf());
    EXPECT_TRUE(built.pump->GetObject().ActiveSelf());
    EXPECT_FALSE(open.deposit->HasBeenDrilled());
    EXPECT_TRUE(open.floor->ActiveSelf());
    EXPECT_FALSE(open.pump->GetObject().ActiveSelf());
}

}  // namespace
