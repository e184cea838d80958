// Scripted touches: a timeline played into the pointer input shows each
// frame's fingers exactly as fed by hand would, and the source goes away
// when it is done.

#include "engine/input/scripted_touches.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"

using engine::Engine;
using engine::PointerInput;
using engine::ScriptedTouches;

namespace {

// "f:dhu@x,y" for every finger that is held or changed this frame.
std::string Fingers(const PointerInput& input) {
    std::string out;
    for (const engine::Touch& t : input.Touches()) {
        const int f = t.fingerId;
        if (!out.empty()) out += " ";
        out += std::to_string(f) + ":" + (input.GetPointerDown(f) ? "d" : "-") + (input.GetPointer(f) ? "h" : "-") +
               (input.GetPointerUp(f) ? "u" : "-") + "@" + std::to_string(static_cast<int>(t.position.x)) + "," +
               std::to_string(static_cast<int>(t.position.y));
    }
    return out.empty() ? "." : out;
}

TEST(ScriptedTouches, PlaysItsTimelineFrameByFrame) {
    Engine engine;
    PointerInput& input = engine.GetSubsystem<PointerInput>();
    auto script = std::make_shared<ScriptedTouches>();
    script->Drag(1, 0, {100, 200}, {160, 140}, 3, 1)  // down at 1, moves at 2..4, up at 5
        .Tap(2, 1, {7, 8})
        .Press(3, 2, {50, 50})
        .Release(4, 2);
    input.AddSource(script);
    const char* expected[] = {
        ".",
        "0:dh-@100,200",
        "0:-h-@120,180 1:d-u@7,8",
        "0:-h-@140,160 2:dh-@50,50",
        "0:-h-@160,140 2:--u@50,50",
        "0:--u@160,140",
        ".",
    };
    for (int frame = 0; frame < static_cast<int>(std::size(expected)); ++frame) {
        engine.Step();
        EXPECT_EQ(Fingers(input), expected[frame]) << "frame " << frame;
    }
    EXPECT_TRUE(script->Finished());
    EXPECT_FALSE(input.HasSources()) << "a finished timeline is let go";
}

TEST(ScriptedTouches, LateEventsPlayNextFrameAndAKeptSourceTakesMore) {
    Engine engine;
    PointerInput& input = engine.GetSubsystem<PointerInput>();
    auto script = std::make_shared<ScriptedTouches>();
    script->SetEndWhenDone(false);
    input.AddSource(script);
    engine.Step(3);
    EXPECT_EQ(script->Frame(), 3);
    ASSERT_TRUE(input.HasSources()) << "kept while empty";

    // Scheduled for a frame already played: fed at the next one, still in
    // the order added after the events of that frame.
    script->Press(0, 0, {10, 10}).MoveTo(3, 0, {30, 30}).MoveTo(1, 0, {20, 20});
    engine.Step();
    EXPECT_EQ(Fingers(input), "0:dh-@20,20");
    script->Drag(script->Frame(), 0, {20, 20}, {20, 20}, 0, -1);  // a second press, never released
    engine.Step(5);
    EXPECT_TRUE(input.GetPointer(0));
    EXPECT_TRUE(input.HasSources());

    input.RemoveSource(*script);
    script->Release(script->Frame(), 0);
    engine.Step();
    EXPECT_TRUE(input.GetPointer(0)) << "a removed source feeds nothing";
}

}  // namespace
