#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "gameplay_toolkit/state_machine/state_machine.h"

using BRGameplay::StateMachine;

namespace {

enum class Mode { IDLE, WORK, REST, COUNT };

// An owner as the game writes them: it forwards its frame and physics hooks
// and its handlers write what they saw into a shared log.
class Owner : public engine::Component {
public:
    StateMachine machine{Mode::COUNT};
    std::vector<std::string> log;

    StateMachine::Function Note(std::string what) {
        return [this, what] {
            log.push_back(what + " t=" + std::to_string(machine.GetStateTime()) +
                          " f=" + std::to_string(machine.GetStateTimeFixed()));
        };
    }
    void RegisterAll() {
        for (auto [mode, name] : {std::pair{Mode::IDLE, "idle"}, {Mode::WORK, "work"}, {Mode::REST, "rest"}}) {
            std::string n = name;
            machine.RegisterState(mode, Note(n + ":enter"), Note(n + ":update"), Note(n + ":exit"), Note(n + ":fixed"));
        }
    }
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    void OnUpdate() override { machine.Update(); }
    void OnPhysicsStep() override { machine.FixedUpdate(); }
};

struct StateMachineTest : ::testing::Test {
    engine::Engine engine{std::make_unique<engine::SimulatedFrameClock>(0.25)};
    Owner* owner = nullptr;
    StateMachineTest() {
        engine.GetTime().SetFixedDelta(0.25f);  // one physics step per frame, before the update
        owner = &engine.CreateObject("owner").AddComponent<Owner>();
        owner->RegisterAll();
        engine.Step();  // the owner's first frame: nothing requested, nothing runs
        owner->Take();
    }
    std::vector<std::string> Frame() {
        engine.Step();
        return owner->Take();
    }
    using Log = std::vector<std::string>;
};

TEST_F(StateMachineTest, FirstSwitchEntersThenUpdatesWithNoExit) {
    EXPECT_EQ(owner->machine.GetState(), -1);
    EXPECT_TRUE(Frame().empty());  // neither Update nor FixedUpdate runs a handler before a request
    EXPECT_EQ(owner->machine.GetStateTimeFixed(), 0.0f);

    owner->machine.SetState(Mode::IDLE);
    EXPECT_FALSE(owner->machine.IsState(Mode::IDLE));  // a pending request does not count
    // The frame time counted before the first state is cleared only after
    // the enter handler.
    EXPECT_EQ(Frame(), (Log{"idle:enter t=0.750000 f=0.000000", "idle:update t=0.000000 f=0.000000"}));
    EXPECT_TRUE(owner->machine.IsState(Mode::IDLE));
    EXPECT_EQ(owner->machine.GetLastState(), -1);
}

TEST_F(StateMachineTest, SwitchResetsTimesAfterEnterAndPhysicsKeepsOldStateUntilUpdate) {
    owner->machine.SetState(Mode::IDLE);
    Frame();
    EXPECT_EQ(Frame(), (Log{"idle:fixed t=0.000000 f=0.250000", "idle:update t=0.250000 f=0.250000"}));

    owner->machine.SetState(Mode::WORK);
    // The frame's physics step still belongs to the old state; the update
    // performs exit, enter, reset, update in that order.
    EXPECT_EQ(Frame(), (Log{"idle:fixed t=0.250000 f=0.500000", "idle:exit t=0.500000 f=0.500000",
                            "work:enter t=0.500000 f=0.500000", "work:update t=0.000000 f=0.000000"}));
    EXPECT_EQ(owner->machine.GetLastState(), static_cast<int>(Mode::IDLE));
    EXPECT_EQ(Frame(), (Log{"work:fixed t=0.000000 f=0.250000", "work:update t=0.250000 f=0.250000"}));
}

TEST_F(StateMachineTest, RequestForStateInForceChangesNothing) {
    owner->machine.SetState(Mode::IDLE);
    Frame();
    owner->machine.SetState(Mode::WORK);
    Frame();
    owner->machine.SetState(Mode::WORK);
    EXPECT_EQ(Frame(), (Log{"work:fixed t=0.000000 f=0.250000", "work:update t=0.250000 f=0.250000"}));

    // A request away and back before the update is no request either.
    owner->machine.SetState(Mode::REST);
    owner->machine.SetState(Mode::WORK);
    EXPECT_EQ(Frame(), (Log{"work:fixed t=0.250000 f=0.500000", "work:update t=0.500000 f=0.500000"}));
    EXPECT_EQ(owner->machine.GetLastState(), static_cast<int>(Mode::IDLE));
}

TEST_F(StateMachineTest, LaterRequestAndExitHandlerRequestDecideTheTarget) {
    owner->machine.SetState(Mode::IDLE);
    Frame();

    // Two requests in one frame: only the second is entered.
    owner->machine.SetState(Mode::REST);
    owner->machine.SetState(Mode::WORK);
    Log switched = Frame();
    EXPECT_EQ(switched.size(), 4u);
    EXPECT_EQ(switched[2].rfind("work:enter", 0), 0u);

    // Work's exit handler redirects the switch in progress from idle to rest.
    owner->machine.RegisterState(Mode::WORK, {}, {}, [this] {
        owner->log.push_back("work:exit");
        owner->machine.SetState(Mode::REST);
    });
    owner->machine.SetState(Mode::IDLE);
    Log redirected = Frame();
    EXPECT_EQ(redirected, (Log{"work:exit", "rest:enter t=0.250000 f=0.250000", "rest:update t=0.000000 f=0.000000"}));
    EXPECT_TRUE(owner->machine.IsState(Mode::REST));
    EXPECT_EQ(owner->machine.GetLastState(), static_cast<int>(Mode::WORK));
}

TEST_F(StateMachineTest, RequestFromEnterHandlerWaitsForNextUpdate) {
    owner->machine.RegisterState(Mode::IDLE, [this] { owner->machine.SetState(Mode::WORK); });
    owner->machine.SetState(Mode::IDLE);
    EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(owner->machine.IsState(Mode::IDLE));
    EXPECT_EQ(Frame(), (Log{"work:enter t=0.250000 f=0.250000", "work:update t=0.000000 f=0.000000"}));
}

TEST_F(StateMachineTest, SlotRunsCombinedCallbacksInOrderAndEmptyStatesPassThrough) {
    StateMachine::Function both = [this] { owner->log.push_back("first"); };
    both += [this] { owner->log.push_back("second"); };
    owner->machine.RegisterState(Mode::IDLE, {}, both);
    owner->machine.RegisterState(Mode::REST);  // no handlers at all
    owner->machine.SetState(Mode::IDLE);
    EXPECT_EQ(Frame(), (Log{"first", "second"}));
    owner->machine.SetState(Mode::REST);
    EXPECT_TRUE(Frame().empty());
    owner->machine.SetState(Mode::WORK);
    EXPECT_EQ(Frame().size(), 2u);  // rest has no exit; work enters and updates

    // A handler that replaces its own slot while the slot runs: the running
    // list finishes, the new one runs from the next frame.
    StateMachine::Function replacing = [this] {
        owner->machine.RegisterState(Mode::WORK, {}, [this] { owner->log.push_back("replacement"); });
        owner->log.push_back("replaced");
    };
    replacing += [this] { owner->log.push_back("still runs"); };
    owner->machine.RegisterState(Mode::WORK, {}, replacing);
    EXPECT_EQ(Frame(), (Log{"replaced", "still runs"}));
    EXPECT_EQ(Frame(), (Log{"replacement"}));
}

TEST_F(StateMachineTest, OutOfRangeIndicesAreRefused) {
    engine::LogCapture capture;
    owner->machine.SetState(Mode::WORK);
    Frame();
    owner->machine.SetState(3);
    owner->machine.SetState(-2);
    owner->machine.RegisterState(7, [this] { owner->log.push_back("never"); });
    owner->machine.RegisterState(-1, [this] { owner->log.push_back("never"); });
    EXPECT_EQ(owner->machine.GetNextState(), static_cast<int>(Mode::WORK));
    Log frame = Frame();
    ASSERT_EQ(frame.size(), 2u);
    EXPECT_EQ(frame[1].rfind("work:update", 0), 0u);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 4u);

    StateMachine none(-3);  // a negative count is an empty machine
    none.SetState(0);
    none.Update();
    none.FixedUpdate();
    EXPECT_EQ(none.GetState(), -1);
}

TEST(StateMachineDebug, LogsRequestsAndSwitches) {
    engine::LogCapture capture;
    StateMachine machine(2, true);
    machine.SetState(1);
    machine.Update();
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Info, "SET From -1 to 1"));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Info, "From -1 to 1"));
}

}  // namespace
