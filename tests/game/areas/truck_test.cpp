/*
 * Checks what a truck does from the moment its bay is full until the stage completes. Make wires a
 * bay, a truck and a driver, and the bay's full signal starts a timed sequence: the driver
 * appears, the truck leaves, and the stage completes when the drive ends. At moves the engine to
 * an absolute time on that sequence, so calls within one run must go forward in time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "game/areas/truck.h"
#include "game/areas/truck_interaction.h"
#include "game/events/gameplay_events.h"
#include "game/events/hybrid_save_manager.h"
#include "tests/game/support/game_store.h"

namespace {

using namespace OilField;

class TruckTest : public ::testing::Test {
protected:
    test_game::GameStore game;
    engine::Engine& engine = game.engine;
    TruckInteraction* bay = nullptr;
    Truck* truck = nullptr;
    engine::SceneObject* driver = nullptr;

    void Make(float speed) {
        engine::SceneObject& bayObject = engine.CreateObject("Bay");
        bayObject.SetActive(false);
        bay = &bayObject.AddComponent<TruckInteraction>();
        bay->SetInteractionID("truck");
        bayObject.SetActive(true);
        engine::SceneObject& o = engine.CreateObject("Truck");
        o.SetActive(false);
        truck = &o.AddComponent<Truck>();
        driver = &engine.CreateObject("Driver", &o.GetTransform());
        truck->SetParts(bay, driver, speed);
        o.SetActive(true);
    }
    // Runs to `seconds` after the start (60 frames a second).
    int frame = 0;
    // Counts only the frames it steps itself, so steps made directly on the engine do not move its
    // clock. Adding 0.5 rounds to the nearest frame, so that float error cannot lose one: 0.9 s is
    // frame 54, and going on to 1.1 s steps 12 more.
    void At(float seconds) {
        const int target = static_cast<int>(seconds * 60 + 0.5f);
        while (frame < target) {
            engine.Step();
            ++frame;
        }
    }
};

TEST_F(TruckTest, FullTruckAnnouncesBeforeSavingThenShowsTheDriverAndLeavesOnTime) {
    Make(25);
    engine.Step();
    std::vector<std::string> log;
    // Reads the saved flag at the moment of the event, which is what tells the two orders apart.
    auto token = GameplayEvents::TruckFullEvent.Add([&] {
        log.push_back(HybridSaveManager::GetUpgradeComplete("truck", 0) ? "full after save" : "full before save");
    });
    bay->OnAllItemsRecieved();
    EXPECT_EQ(log, std::vector<std::string>{"full before save"});
    EXPECT_TRUE(HybridSaveManager::GetUpgradeComplete("truck", 0));
    // The event outlives this test and the listener refers to the local log, so it must be removed
    // before the log goes away.
    GameplayEvents::TruckFullEvent.Remove(token);

    struct Case {
        float at;
        bool driverShown;
        bool leaving;
        int completions;
    };
    // Driver at 1 s, leaving at 2 s (both from the same start); 50 units at
    // 25 a second: off screen at 4 s.
    const Case cases[] = {{0.9f, false, false, 0}, {1.1f, true, false, 0}, {1.9f, true, false, 0},
                          {2.1f, true, true, 0},   {3.9f, true, true, 0},  {4.2f, true, true, 1}};
    for (const Case& c : cases) {
        At(c.at);
        EXPECT_EQ(driver->ActiveSelf(), c.driverShown) << c.at;
        EXPECT_EQ(truck->IsLeaving(), c.leaving) << c.at;
        EXPECT_EQ(truck->StageCompletions(), c.completions) << c.at;
    }
    // The truck stops at the end of its path: with the 0.2 s run beyond arrival it would otherwise
    // stand near 55.
    EXPECT_NEAR(truck->GetTransform().Position().z, 50, 1e-3f);
    // About one HEAVY pulse per 0.1 s over the 2 s drive: at 60 frames a
    // second the pulse timer passes 0.1 s every seventh frame, so 17.
    EXPECT_GE(truck->HapticPulses(), 16);
    // Twenty is the count if pulses came exactly 0.1 s apart; 120 frames at one pulse every
    // seventh give 17.
    EXPECT_LE(truck->HapticPulses(), 20);
}

TEST_F(TruckTest, ATruckThatCannotDriveStillCompletesTheStage) {
    for (float speed : {0.0f, -3.0f, NAN}) {
        // At works from absolute frames: left at 132 from the pass before, it would step nothing
        // for the next truck.
        frame = 0;
        Make(speed);
        engine.Step();
        bay->OnAllItemsRecieved();
        At(2.2f);
        EXPECT_EQ(truck->StageCompletions(), 1) << speed;
        engine.Destroy(truck->GetObject());
        engine.Destroy(bay->GetObject());
        // The engine is shared by the passes, so the old pair is given a frame to go before
        // another bay takes the same id.
        engine.Step();
    }
}

TEST_F(TruckTest, ATruckSavedFullLeavesAgainOneFrameAfterItIsSetUp) {
    Make(25);
    engine.Step();
    bay->SetIsInitialised();
    // The call itself saves nothing; the full state is handled during the next step.
    EXPECT_FALSE(HybridSaveManager::GetUpgradeComplete("truck", 0));
    engine.Step();
    EXPECT_TRUE(HybridSaveManager::GetUpgradeComplete("truck", 0));
    At(4.5f);
    EXPECT_EQ(truck->StageCompletions(), 1);
}

}  // namespace
