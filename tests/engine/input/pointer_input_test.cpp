// Pointer input: what was fed shows at the next input phase, as phases,
// positions and movement per frame.

#include "engine/input/pointer_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"

using engine::Engine;
using engine::PointerInput;
using engine::TouchPhase;
using engine::Vector2;

namespace {

// Writes each touch as finger, phase, position and movement, such as "0:moved@30,25d20,5", or "-"
// for no touches. The phase names are indexed by the enum's value, so they must keep its order.
// Coordinates are cut to whole numbers, so a fractional movement would not show.
std::string Describe(const PointerInput& input) {
    std::string out;
    for (const engine::Touch& t : input.Touches()) {
        static const char* phases[] = {"began", "moved", "stationary", "ended"};
        if (!out.empty()) out += " ";
        out += std::to_string(t.fingerId) + ":" + phases[static_cast<int>(t.phase)] + "@" +
               std::to_string(static_cast<int>(t.position.x)) + "," + std::to_string(static_cast<int>(t.position.y)) +
               "d" + std::to_string(static_cast<int>(t.deltaPosition.x)) + "," +
               std::to_string(static_cast<int>(t.deltaPosition.y));
    }
    return out.empty() ? "-" : out;
}

TEST(PointerInput, PhasesAndMovementFrameByFrame) {
    Engine engine;
    PointerInput& input = engine.GetSubsystem<PointerInput>();
    struct Frame {
        void (*feed)(PointerInput&);
        const char* touches;
        // These describe finger 0 alone, whatever other fingers do in the row.
        bool down, held, up;
    };
    // The rows form one session, each starting from the state the last one left. Two moves in one
    // frame merge: from (10, 20) to (30, 25) is a movement of (20, 5), and a move to the same
    // place counts as stationary. The tap in the row before last leaves no "ended" behind, and the
    // last row shows that fingers 42 and -1 are ignored.
    const Frame frames[] = {
        {[](PointerInput& i) { i.Press(0, {10, 20}); }, "0:began@10,20d0,0", true, true, false},
        {[](PointerInput&) {}, "0:stationary@10,20d0,0", false, true, false},
        {[](PointerInput& i) { i.MoveTo(0, {15, 18}); i.MoveTo(0, {30, 25}); }, "0:moved@30,25d20,5", false, true, false},
        {[](PointerInput& i) { i.MoveTo(0, {30, 25}); }, "0:stationary@30,25d0,0", false, true, false},
        {[](PointerInput& i) { i.Press(3, {1, 1}); i.Release(0); }, "0:ended@30,25d0,0 3:began@1,1d0,0", false, false, true},
        {[](PointerInput& i) { i.Release(3); }, "3:ended@1,1d0,0", false, false, false},
        {[](PointerInput&) {}, "-", false, false, false},
        // Pressed and released before one frame: a tap seen as began, with the up flag.
        {[](PointerInput& i) { i.Press(0, {5, 5}); i.Release(0); }, "0:began@5,5d0,0", true, false, true},
        {[](PointerInput& i) { i.Press(42, {1, 1}); i.Release(-1); }, "-", false, false, false},
    };
    int n = 0;
    for (const Frame& f : frames) {
        const std::string before = Describe(input);
        f.feed(input);
        EXPECT_EQ(Describe(input), before) << "fed input waits for the input phase";
        engine.Step();
        EXPECT_EQ(Describe(input), f.touches) << "frame " << n;
        EXPECT_EQ(input.GetPointerDown(0), f.down) << "frame " << n;
        EXPECT_EQ(input.GetPointer(0), f.held) << "frame " << n;
        EXPECT_EQ(input.GetPointerUp(0), f.up) << "frame " << n;
        ++n;
    }
}

// Fingers 0 and 2 were already sampled, so they end with no movement. Finger 5 was pressed and
// released between two samples, so it appears once as began with its up flag set, like a tap. The
// step after that must leave no touches.
TEST(PointerInput, ReleaseAllEndsHeldFingersAndOnesPressedThisFrame) {
    Engine engine;
    PointerInput& input = engine.GetSubsystem<PointerInput>();
    input.Press(0, {1, 1});
    input.Press(2, {2, 2});
    engine.Step();
    input.Press(5, {5, 5});  // not sampled yet when focus goes
    input.ReleaseAll();
    engine.Step();
    EXPECT_EQ(Describe(input), "0:ended@1,1d0,0 2:ended@2,2d0,0 5:began@5,5d0,0");
    EXPECT_TRUE(input.GetPointerUp(5));
    engine.Step();
    EXPECT_EQ(Describe(input), "-") << "no finger stays held after focus is lost";
    for (int finger : {0, 2, 5}) EXPECT_FALSE(input.GetPointer(finger)) << finger;
}

}  // namespace
