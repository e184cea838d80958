/*
 * Checks that the static gameplay events pass a send on to the listeners of the matching event,
 * with its arguments and before the send returns. Listeners add a line of text to the fixture's
 * log, and the tests compare the whole log with the lines they expect. The events outlive a single
 * test, so the fixture takes the listeners off again when it is destroyed.
 */
#include "game/events/gameplay_events.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/transform.h"

using OilField::GameplayEvents;
using OilField::MachineType;
using OilField::PipelineConnectorType;
using OilField::ResourceType;
using OilField::VirtualCameraType;

namespace {

struct GameplayEventsTest : ::testing::Test {
    std::vector<std::string> log;
    // The listeners capture the fixture or a test's locals by reference. Left in the static
    // events, they would be called by a later test's send after those objects are gone.
    ~GameplayEventsTest() override { GameplayEvents::RemoveAllListenersForTesting(); }
    std::function<void()> Say(std::string what) {
        return [this, what] { log.push_back(what); };
    }
};

TEST_F(GameplayEventsTest, EachSendReachesOnlyItsOwnEventWithItsArguments) {
    engine::Engine engine;
    engine::Transform& target = engine.CreateObject("Target").GetTransform();
    // Enum values and floats are logged as whole numbers, so FOCUS reads as 3 and 1.0f as 1.
    auto n = [](auto v) { return std::to_string(static_cast<int>(v)); };

    GameplayEvents::StartedCameraBlendingEvent.Add([&](VirtualCameraType c) { log.push_back("started " + n(c)); });
    GameplayEvents::FinishedCameraBlendingEvent.Add([&](VirtualCameraType c) { log.push_back("finished " + n(c)); });
    GameplayEvents::TruckFullEvent.Add(Say("truck full"));
    GameplayEvents::PipeConnectedEvent.Add(Say("pipe"));
    GameplayEvents::ResourceCollectedEvent.Add(Say("collected"));
    // Compares addresses, so "target" is logged when the very Transform that was sent arrives.
    GameplayEvents::FocusCameraTargetEvent.Add([&](engine::Transform* t, float a, float b) {
        log.push_back("focus " + std::string(t == &target ? "target" : "?") + " " + n(a) + " " + n(b));
    });
    GameplayEvents::BagValueChangedEvent.Add(
        [&](int count, int capacity, ResourceType type) { log.push_back("bag " + n(count) + "/" + n(capacity) + " " + n(type)); });
    GameplayEvents::MachineConnectorFTUEEvent.Add(
        [&](MachineType m, PipelineConnectorType p) { log.push_back("connector " + n(m) + " " + n(p)); });
    GameplayEvents::MachineUpgradeEvent.Add([&](MachineType m) { log.push_back("upgrade " + n(m)); });
    GameplayEvents::IntroEvent.Add(Say("intro"));
    GameplayEvents::LevelComplete.Add(Say("level complete"));
    GameplayEvents::StageComplete.Add(Say("stage complete"));
    GameplayEvents::GameOver.Add(Say("game over"));
    GameplayEvents::RestartedGame.Add(Say("restarted"));
    GameplayEvents::GameStarted.Add(Say("started game"));
    GameplayEvents::LevelGeneratedEvent.Add(Say("generated"));

    // One send and the single log line it must produce.
    struct Case {
        std::function<void()> send;
        const char* heard;
    };
    const Case cases[] = {
        {[] { GameplayEvents::SendStartedCameraBlendingEvent(VirtualCameraType::FOCUS); }, "started 3"},
        {[] { GameplayEvents::SendFinishedCameraBlendingEvent(VirtualCameraType::END); }, "finished 2"},
        {GameplayEvents::SendTruckFullEvent, "truck full"},
        {GameplayEvents::SendPipeConnectedEvent, "pipe"},
        {GameplayEvents::SendResourceCollectedEvent, "collected"},
        {[&] { GameplayEvents::SendFocusCameraTargetEvent(&target, 1, 2); }, "focus target 1 2"},
        {[] { GameplayEvents::SendBagValueChangedEvent(3, 8, ResourceType::JERRY_CAN); }, "bag 3/8 1"},
        {[] { GameplayEvents::SendMachineConnectorFTUEEvent(MachineType::CENTRAL_OIL_STATION, PipelineConnectorType::WIND_MILL); },
         "connector 0 1"},
        {[] { GameplayEvents::SendMachineUpgradeEvent(MachineType::OIL_PUMP); }, "upgrade 3"},
        {GameplayEvents::SendIntroEvent, "intro"},
        {GameplayEvents::SendLevelCompleteEvent, "level complete"},
        {GameplayEvents::SendStageCompleteEvent, "stage complete"},
        {GameplayEvents::SendGameOverEvent, "game over"},
        {GameplayEvents::SendRestartGameEvent, "restarted"},
        {GameplayEvents::SendGameStartedEvent, "started game"},
        {GameplayEvents::SendLevelGeneratedEvent, "generated"},
    };
    // Every listener stays attached during the loop. Comparing with a one-entry list therefore
    // fails when a send reaches no listener, a second event, or the same listener twice.
    for (const Case& c : cases) {
        log.clear();
        c.send();
        EXPECT_EQ(log, std::vector<std::string>{c.heard});
    }
}

TEST_F(GameplayEventsTest, SendsWithoutListenersDoNothingAndNestedSendsRunAtOnce) {
    GameplayEvents::SendStageCompleteEvent();  // nobody listens: nothing happens
    // The first listener sends another event halfway through. "level" must land between "before"
    // and "after", which shows that a nested send runs its listeners straight away instead of
    // queueing them until the outer send is done.
    GameplayEvents::StageComplete.Add([&] {
        log.push_back("stage: before");
        GameplayEvents::SendLevelCompleteEvent();
        log.push_back("stage: after");
    });
    // Added second, so it runs after the first listener has finished, nested send included.
    GameplayEvents::StageComplete.Add(Say("stage: second listener"));
    GameplayEvents::LevelComplete.Add(Say("level"));
    GameplayEvents::SendStageCompleteEvent();
    EXPECT_EQ(log, (std::vector<std::string>{"stage: before", "level", "stage: after", "stage: second listener"}));
}

}  // namespace
