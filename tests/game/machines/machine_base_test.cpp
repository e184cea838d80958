/*
 * Steps a machine frame by frame and checks its state cycle, its speed control and its upgrade
 * models. CycleMachine asks for states through RequestState, while clip events from the tower's
 * animator reach it through the driver, so the cycle runs only as fast as the driver lets the
 * clips play. The fixture puts model, tower and driver together under an inactive object,
 * activates it, and logs state changes. The upgrade index and the count of resources made are kept
 * in the save under the machine's ID, so a test can read them or set them beforehand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/template.h"
#include "game/events/gameplay_events.h"
#include "game/machines/machine_animator_central_oil_station.h"
#include "game/machines/machine_base.h"
#include "tests/game/machines/machine_fixture.h"

namespace {

using OilField::MachineBase;
using States = OilField::MachineBase::States;
using OilField::MachineAnimatorCentralOilStation;
using OilField::MachineType;

// The names follow the numeric order of States, so a change to the enum's order has to be made
// here too. A value outside 0 to 4 reads as "-".
const char* Name(States s) {
    static const char* names[] = {"APPEAR", "IDLE", "PROCESS", "PROCESSED", "BLOCK"};
    const int i = static_cast<int>(s);
    return i >= 0 && i < 5 ? names[i] : "-";
}

// The smallest producer: it starts from IDLE, and after each "Processed"
// waits for "Idle" before the next cycle, as the game's producers do.
struct CycleMachine : MachineBase {
    // When set, ProcessSavedResources asks for BLOCK, which gives a test a request made while the
    // machine is still appearing.
    bool blockOnReplay = false;
    void IdleOnEnter() override { RequestState(States::PROCESS); }
    void ProcessedOnEnter() override {
        // The callback is set before the clip is played, so the clip's event finds it. It goes
        // straight to PROCESS, which is why IDLE shows up only once in the log.
        GetAnimator()->IdleAction([this] { RequestState(States::PROCESS); });
        GetAnimator()->PlayIdle();
    }
    void ProcessSavedResources() override {
        if (blockOnReplay) RequestState(States::BLOCK);
    }
    void Build(engine::Transform* model, OilField::MachineUpgradeData upgrades = {}) {
        m_machineType = MachineType::OIL_PUMP;
        // A null model becomes an empty Ref, since its owning object cannot be asked for.
        m_model = model ? engine::Ref<engine::Transform>(model, model->GetObject()) : engine::Ref<engine::Transform>();
        m_upgradeData = std::move(upgrades);
    }
};

class MachineBaseTest : public ::testing::Test {
protected:
    test_game::MachineWorld world;
    engine::Engine& engine = world.engine;
    CycleMachine* machine = nullptr;
    MachineAnimatorCentralOilStation* driver = nullptr;
    BRGameplay::AnimatorHelper* tower = nullptr;
    std::vector<std::string> log;  // state changes, in order

    // Each call points machine, tower and driver at new objects, so a test that calls it in a loop
    // destroys the previous machine first.
    void Make(bool withAppear = true, OilField::MachineUpgradeData upgrades = {}) {
        engine::SceneObject& root = engine.CreateObject("Pump");
        root.SetActive(false);  // put together before it is created
        machine = &root.AddComponent<CycleMachine>();
        machine->GiveMachineID("pump");
        // Without the appear clips the model has the single clip "Rest", so "Appear" cannot be
        // played on it.
        auto& model = test_game::Animated(engine, "Model", &root.GetTransform(),
                                          withAppear ? test_game::AppearClips() : std::vector<test_game::Clip>{{"Rest"}});
        machine->Build(&model.GetTransform(), std::move(upgrades));
        tower = &test_game::Animated(engine, "Tower", &root.GetTransform(), test_game::CycleClips());
        driver = &tower->GetObject().AddComponent<MachineAnimatorCentralOilStation>();
        driver->SetAnimators(tower, nullptr, nullptr);
        // Default speed 1 and maximum 2.5, the two limits that the speed-up cases run into.
        driver->SetSpeeds(1, 2.5f);
        root.SetActive(true);
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine.Step();
            // Sampled once per frame, after the step, so a state entered and left within one frame
            // does not reach the log.
            const std::string now = Name(machine->GetState());
            if (log.empty() || log.back() != now) log.push_back(now);
        }
    }
};

TEST_F(MachineBaseTest, CycleIsPacedByClipEventsAndStandsStillAtSpeedZero) {
    Make();
    Run(60 * 4);  // appear 0.5 s, then cycles of 1 s + 0.5 s
    const std::vector<std::string> expected = {"APPEAR", "IDLE", "PROCESS", "PROCESSED", "PROCESS", "PROCESSED",
                                               "PROCESS"};
    // At 60 frames a second the cycles end their work at 1.5 s and 3 s, and the third starts at
    // 3.5 s. Stopping at 4 s therefore leaves 2 resources made and the machine half way through
    // PROCESS.
    EXPECT_EQ(log, expected);
    // The two literals join into one key, the prefix followed by the machine's ID.
    EXPECT_EQ(world.Saved("_resources_made" "pump"), 2);

    // Stopped in the middle of a cycle, no clip event arrives however long
    // it waits; released, the cycle goes on from where it stood.
    ASSERT_TRUE(machine->IsState(States::PROCESS));
    driver->StopSpeed();
    // An empty log takes the current state on the next frame even if it has not changed, so a
    // machine standing still leaves exactly one entry.
    log.clear();
    Run(60 * 10);
    EXPECT_EQ(log, std::vector<std::string>{"PROCESS"});
    EXPECT_EQ(world.Saved("_resources_made" "pump"), 2);
    driver->ReleaseSpeed();
    // About half a second of the clip was left at the stop, so one second is enough to finish this
    // cycle but not another.
    Run(60);
    EXPECT_EQ(world.Saved("_resources_made" "pump"), 3);

    // "Processed" with no processed callback set is ignored, like any
    // unknown id.
    auto& bare = engine.CreateObject("Bare").AddComponent<MachineAnimatorCentralOilStation>();
    bare.AnimationFinished("Processed");
    bare.AnimationFinished("Nothing");
}

TEST_F(MachineBaseTest, SpeedUpsClampBetweenDefaultAndMaximumAndWaitForARelease) {
    Make();
    engine.Step();  // first frame: the driver stands still until released
    EXPECT_TRUE(driver->IsStopped());
    EXPECT_EQ(tower->GetAnimator()->Speed(), 0.0f);
    driver->ReleaseSpeed();
    struct Case {
        float increase;
        float speed;
    };
    // The clamped value is what is kept, not the raw sum. 2.0 + 1.0 is cut to 2.5, and 2.5 - 5.0
    // is raised to 1.0, so the last + 0.5 gives 1.5 and not -2.0.
    const Case cases[] = {{0.5f, 1.5f}, {0.5f, 2.0f}, {1.0f, 2.5f}, {1.0f, 2.5f}, {-5.0f, 1.0f}, {0.5f, 1.5f}};
    for (const Case& c : cases) {
        machine->TryReducingProcessingSpeed(c.increase);
        EXPECT_FLOAT_EQ(driver->IncreasedSpeed(), c.speed) << "+" << c.increase;
        EXPECT_FLOAT_EQ(tower->GetAnimator()->Speed(), c.speed) << "+" << c.increase;
    }
    // A speed-up while stopped is kept for the release instead of starting
    // a blocked machine.
    driver->StopSpeed();
    machine->TryReducingProcessingSpeed(0.5f);
    EXPECT_FLOAT_EQ(driver->IncreasedSpeed(), 2.0f);
    EXPECT_EQ(tower->GetAnimator()->Speed(), 0.0f);
    driver->ReleaseSpeed();
    EXPECT_FLOAT_EQ(tower->GetAnimator()->Speed(), 2.0f);
}

OilField::MachineUpgradeData ThreeLevels(engine::SceneObject* base) {
    OilField::MachineUpgradeData data;
    data.m_objectToReplace = base;
    // Names and heights count from 1 while the saved index counts from 0, so index 1 shows
    // Model_L2 at height 2.
    for (int i = 1; i <= 3; ++i) {
        OilField::MachineUpgradeData::MachineUpgradeLevel level;
        // The template is made in memory from JSON, so the test needs no content files.
        level.upgradedTemplate = engine::ResourceRef<engine::Template>(
            engine::Template::FromJson({{"name", "Model_L" + std::to_string(i)}}, "Upgrades/L" + std::to_string(i)));
        level.upgradeOffset = {0, static_cast<float>(i), 0};
        data.m_upgradeLevels.push_back(std::move(level));
    }
    return data;
}

TEST_F(MachineBaseTest, UpgradesMoveThroughTheLevelsAndLoadTheSavedOne) {
    engine::SceneObject& base = engine.CreateObject("BaseModel");
    Make(true, ThreeLevels(&base));
    std::vector<MachineType> events;
    // The event is shared by the whole program and the handler holds a reference to the local
    // vector, so it has to be removed before the test returns.
    auto token = OilField::GameplayEvents::MachineUpgradeEvent.Add([&](MachineType t) { events.push_back(t); });
    engine.Step();

    struct Case {
        bool answer;
        int saved;
        const char* shown;
    };
    // With nothing saved the index counts as -1. Three upgrades take it to 0, 1 and 2; the fourth
    // finds no further level, answers false and leaves both the index and the model alone.
    const Case cases[] = {{true, 0, "Model_L1"}, {true, 1, "Model_L2"}, {true, 2, "Model_L3"}, {false, 2, "Model_L3"}};
    for (const Case& c : cases) {
        EXPECT_EQ(machine->TryUpgrade(), c.answer);
        engine.Step();  // the replaced model goes at the frame's end
        EXPECT_EQ(world.Saved("_upgrade_index" "pump", -1), c.saved);
        ASSERT_NE(machine->GetLastSpawnedUpgrade(), nullptr);
        EXPECT_EQ(machine->GetLastSpawnedUpgrade()->Name(), c.shown);
        // Once Model_L2 is shown, Model_L1 must be gone from the machine: each upgrade replaces
        // the last model instead of adding to it.
        EXPECT_EQ(machine->GetTransform().Find("Model_L1") != nullptr, std::string(c.shown) == "Model_L1");
    }
    EXPECT_EQ(events.size(), 3u) << "the refused fourth upgrade raises nothing";
    EXPECT_FALSE(base.ActiveSelf());
    EXPECT_EQ(machine->GetLastSpawnedUpgrade()->GetTransform().LocalPosition().y, 3.0f);
    OilField::GameplayEvents::MachineUpgradeEvent.Remove(token);
}

TEST_F(MachineBaseTest, LoadShowsTheSavedUpgradeModel) {
    struct Case {
        int saved;
        bool withData;
        bool answer;
        const char* shown;  // "" for none
    };
    // The answer tells whether there is upgrade data, not whether a model was restored: -1 and 7
    // fit none of the three levels, yet both answer true with nothing shown.
    const Case cases[] = {{1, true, true, "Model_L2"}, {-1, true, true, ""}, {7, true, true, ""}, {1, false, false, ""}};
    for (const Case& c : cases) {
        log.clear();
        // Written before Make, so the saved index is there by the time the machine looks for it.
        OilField::HybridSaveManager::SaveInt("_upgrade_index" "pump", c.saved);
        engine::SceneObject& base = engine.CreateObject("BaseModel");
        Make(true, c.withData ? ThreeLevels(&base) : OilField::MachineUpgradeData{});
        int events = 0;
        auto token = OilField::GameplayEvents::MachineUpgradeEvent.Add([&](MachineType) { ++events; });
        EXPECT_EQ(machine->CheckForUpgrades(), c.answer) << c.saved;
        const std::string shown = machine->GetLastSpawnedUpgrade() ? machine->GetLastSpawnedUpgrade()->Name() : "";
        EXPECT_EQ(shown, c.shown) << c.saved;
        // The base model is hidden only when an upgrade model really takes its place.
        EXPECT_EQ(base.ActiveSelf(), shown.empty()) << c.saved;
        EXPECT_EQ(events, shown.empty() ? 0 : 1) << "restoring a model raises the upgrade event too";
        OilField::GameplayEvents::MachineUpgradeEvent.Remove(token);
        engine.Destroy(machine->GetObject());
        engine.Destroy(base);
        // Carries out both Destroy calls, so the next pass starts without the old machine and base
        // model.
        engine.Step();
    }
}

// What the machine asks for while it appears is not undone when the
// appear ends; a model that cannot play "Appear" does not hold the machine.
TEST_F(MachineBaseTest, TheAppearsEndKeepsRequestsMadeDuringTheAppear) {
    struct Case {
        bool withAppear;
        bool blockOnReplay;
        std::vector<std::string> states;
    };
    // When BLOCK is asked for during the appear, the log has to end there; an IDLE after it would
    // mean that the appear's end had overridden the request.
    const Case cases[] = {
        {true, true, {"APPEAR", "BLOCK"}},
        {false, true, {"APPEAR", "BLOCK"}},
        {false, false, {"APPEAR", "IDLE", "PROCESS"}},
    };
    for (const Case& c : cases) {
        log.clear();
        Make(c.withAppear);
        machine->blockOnReplay = c.blockOnReplay;  // before its first frame
        // One second gets past the appear but not to the end of the first process clip, so the
        // unblocked case stops at PROCESS.
        Run(60);
        EXPECT_EQ(log, c.states) << c.withAppear << c.blockOnReplay;
        engine.Destroy(machine->GetObject());
        engine.Step();
    }
}

}  // namespace
