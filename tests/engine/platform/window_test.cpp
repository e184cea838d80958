// The window front end on a virtual display: desktop events become the
// engine's fingers, display profile and application events. Events are
// put on SDL's queue as the desktop would deliver them.

#include <SDL.h>

#include <functional>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/pointer_input.h"
#include "engine/platform/window.h"
#include "engine/ui/display.h"
#include "tests/support/sdl_mouse.h"
#include "tests/support/virtual_display.h"

namespace engine::test {
namespace {

using test_support::PushMouse;

// x and y are shares of the window from 0 to 1 with y down, as SDL reports touches, not pixels.
// The id may be any number: the window has to map it to a small engine finger index. SDL copies
// the event into its queue, so the local may go out of scope.
void PushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}

// Only the kind of event is filled in; window id and data stay zero. A size event pushed here
// therefore carries no size, and the new one has to come from the window itself.
void PushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
}

// The defaulted comparison is exact, floats included, so both engines must reach a position by the
// same arithmetic for two frames to match.
struct FingerFrame {
    int finger;
    TouchPhase phase;
    Vector2 position;
    bool operator==(const FingerFrame&) const = default;
};

// Keeps the order of Touches(), so comparing two samples also checks that both engines list their
// fingers in the same order.
std::vector<FingerFrame> Sample(const PointerInput& input) {
    std::vector<FingerFrame> out;
    for (const Touch& t : input.Touches()) out.push_back({t.fingerId, t.phase, t.position});
    return out;
}

TEST(WindowInput, MouseAndTouchesAreFingersAsTheScriptedSourceGivesThem) {
    WELLDRIVER_ON_VIRTUAL_DISPLAY();
    std::string error;
    WindowOptions options;
    options.width = 200;
    options.height = 300;
    options.vsync = false;
    auto window = Window::Open(options, error);
    ASSERT_TRUE(window) << error;
    Engine desktop;
    // The display takes the drawable size in pixels before any input is sent.
    window->UpdateDisplay(desktop);
    ASSERT_EQ(desktop.GetSubsystem<Display>().Width(), window->DrawableWidth());
    ASSERT_EQ(desktop.GetSubsystem<Display>().Height(), window->DrawableHeight());
    const float h = static_cast<float>(window->DrawableHeight());
    // Pixels per window point. With a drawable 400 wide this is 2, and the mouse point (20, 30) is
    // expected at (40, h - 60). The same factor serves both axes.
    const float sx = static_cast<float>(window->DrawableWidth()) / 200.0f;
    // Opening a window queues events of its own. Pumping first collects them, so that the flush
    // drops them and frame 0 sees only the press pushed below.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    // The same gestures, once from the desktop and once scripted: a mouse
    // drag (window points, y down), then two touches (0..1 of the window)
    // while the mouse is up.
    Engine scripted;
    PointerInput& script = scripted.GetSubsystem<PointerInput>();
    // One entry per frame. The ids 9001 and 42 must come out as fingers 0 and 1, in order of
    // arrival: the mouse has let go of finger 0 by then, and 42 stays finger 1 after 9001 lifts.
    std::vector<std::function<void()>> desktopFrames = {
        [] { PushMouse(SDL_MOUSEBUTTONDOWN, 20, 30); },
        [] { PushMouse(SDL_MOUSEMOTION, 60, 90); },
        [] { PushMouse(SDL_MOUSEBUTTONUP, 100, 150); },
        [] { PushFinger(SDL_FINGERDOWN, 9001, 0.5f, 0.25f); },
        [] { PushFinger(SDL_FINGERDOWN, 42, 0.1f, 0.9f); },
        [] { PushFinger(SDL_FINGERUP, 9001, 0.5f, 0.5f); },
        [] { PushFinger(SDL_FINGERMOTION, 42, 0.2f, 0.8f); },
        [] { PushFinger(SDL_FINGERUP, 42, 0.2f, 0.8f); },
    };
    const float W = static_cast<float>(window->DrawableWidth());
    // Mouse points to engine pixels, y turned upwards: at scale 1 and height 300, (20, 30) becomes
    // (20, 270).
    auto pt = [&](float x, float y) { return Vector2{x * sx, h - y * sx}; };
    auto tp = [&](float x, float y) { return Vector2{x * W, h - y * h}; };
    // A desktop release carries a position and Release does not, so the script moves the finger
    // there first, within the same frame.
    std::vector<std::function<void()>> scriptedFrames = {
        [&] { script.Press(0, pt(20, 30)); },
        [&] { script.MoveTo(0, pt(60, 90)); },
        [&] { script.MoveTo(0, pt(100, 150)); script.Release(0); },
        [&] { script.Press(0, tp(0.5f, 0.25f)); },
        [&] { script.Press(1, tp(0.1f, 0.9f)); },
        [&] { script.MoveTo(0, tp(0.5f, 0.5f)); script.Release(0); },
        [&] { script.MoveTo(1, tp(0.2f, 0.8f)); },
        [&] { script.MoveTo(1, tp(0.2f, 0.8f)); script.Release(1); },
    };
    PointerInput& input = desktop.GetSubsystem<PointerInput>();
    // Both engines advance in lockstep. Events are pumped before Step so that they count for that
    // very frame; pumped after it, they would show up one frame later than the script.
    for (size_t i = 0; i < desktopFrames.size(); ++i) {
        desktopFrames[i]();
        window->PumpEvents(desktop);
        desktop.Step();
        scriptedFrames[i]();
        scripted.Step();
        EXPECT_EQ(Sample(input), Sample(script)) << "frame " << i;
    }
    // A step without new events: the finger lifted in the last entry must be gone from the list.
    desktop.Step();
    EXPECT_EQ(input.TouchCount(), 0) << "every finger ended";
    // The first frame's press, to be sure the table compares something.
    EXPECT_EQ(input.Position(0), tp(0.5f, 0.5f));
}

TEST(WindowInput, CloseMinimiseFocusAndResizeBecomeEngineEvents) {
    WELLDRIVER_ON_VIRTUAL_DISPLAY();
    std::string error;
    WindowOptions options;
    options.width = 200;
    options.height = 300;
    options.vsync = false;
    auto window = Window::Open(options, error);
    ASSERT_TRUE(window) << error;
    Engine engine;
    window->UpdateDisplay(engine);
    std::vector<bool> pauses;
    [[maybe_unused]] auto token = engine.applicationPause.Add([&](bool paused) { pauses.push_back(paused); });
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);  // said twice, paused once
    window->PumpEvents(engine);
    EXPECT_TRUE(engine.IsPaused());
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    window->PumpEvents(engine);
    EXPECT_FALSE(engine.IsPaused());
    // Three window events, two notifications: the repeated minimise must not reach listeners.
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));

    // Focus lost with a finger down lets go of it.
    PushMouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    window->PumpEvents(engine);
    // This step makes the press a held finger before focus goes. Without it, press and loss would
    // fall into the same frame.
    engine.Step();
    PointerInput& input = engine.GetSubsystem<PointerInput>();
    ASSERT_TRUE(input.GetPointer(0));
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    window->PumpEvents(engine);
    engine.Step();
    EXPECT_TRUE(input.GetPointerUp(0));

    // A resize reaches the display (and so the canvases and cameras).
    Display& display = engine.GetSubsystem<Display>();
    int changes = 0;
    [[maybe_unused]] auto changed = display.changed.Add([&] { ++changes; });
    // The SDL handle is fetched through the current GL context, so the engine window's context
    // must be current on this thread.
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 260, 180);
    // The desktop may apply a resize late, so this tries for up to 50 rounds of 10 ms, half a
    // second, and stops once the widths agree.
    for (int i = 0; i < 50 && display.Width() != window->DrawableWidth(); ++i) {
        SDL_Delay(10);
        PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
        window->PumpEvents(engine);
    }
    EXPECT_EQ(display.Width(), window->DrawableWidth());
    EXPECT_EQ(display.Height(), window->DrawableHeight());
    EXPECT_EQ(window->DrawableWidth(), 260);
    // At least one, because several size events may each report a change.
    EXPECT_GE(changes, 1);
    EXPECT_TRUE(display.Profile().EffectiveSafeArea() == (Rect{0, 0, 260, 180}));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    window->PumpEvents(engine);
    EXPECT_TRUE(engine.QuitRequested());
}

}  // namespace
}  // namespace engine::test
