// The shipped game on a virtual display: a mouse drag on the game screen,
// delivered by SDL through the window, moves the player exactly as the same
// drag played by the scripted touch source does in a headless run.

#include <SDL.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core_framework/events/br_load_events.h"
#include "core_framework/events/core_events.h"
#include "core_framework/facades/umbrella.h"
#include "core_framework/loading/br_load_game_settings.h"
#include "engine/content/resources.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/core/frame_clock.h"
#include "engine/input/scripted_touches.h"
#include "engine/platform/preference_store.h"
#include "engine/platform/window.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/display.h"
#include "game/events/gameplay_events.h"
#include "game/events/hybrid_save_manager.h"
#include "game/flow/screens/game_screen.h"
#include "game/player/player.h"
#include "game/register_types.h"
#include "tests/game/support/shipped_game.h"
#include "tests/support/sdl_mouse.h"
#include "tests/support/virtual_display.h"

namespace {

using test_support::PushMouse;

// The drag is split into 6 moves of 10 points, so it ends at x = 135 + 60 = 195. Both input routes
// share these counts, which keeps their timelines frame for frame alike.
constexpr int MOVE_FRAMES = 6, HOLD_FRAMES = 60;
// The drag in window points (y down): 60 points to the right.
constexpr int FROM_X = 135, FROM_Y = 300, STEP_X = 10;

// The displacement means something only when reachedPlay is true, so callers check that first.
struct Moved {
    bool reachedPlay = false;
    engine::Vector3 displacement;
};

// Boots the shipped game to play on the first level, then drags: through
// `window` when given (SDL mouse events), else through a scripted timeline
// on a display of `profile`.
Moved PlayOneDrag(engine::Window* window, const engine::DisplayProfile& profile) {
    auto& registry = engine::TypeRegistry::Instance();
    test_game::UseShippedContent(registry);
    // Declared outside the engine's block because the engine is given its address and must be gone
    // before the store is.
    engine::MemoryPreferenceStore preferences;
    Moved moved;
    {
        // Each step advances simulated time by 1/60 s whatever the real speed of the machine, so a
        // windowed run and a headless run see the same frame times.
        engine::Engine engine(std::make_unique<engine::SimulatedFrameClock>(1.0 / 60.0));
        engine.SetPreferences(&preferences);
        engine.GetSubsystem<engine::SceneManager>().SetRegistry(&registry);
        OilField::ApplyGamePhysics(engine);
        engine.GetSubsystem<engine::Display>().SetProfile(profile);
        // One frame for either route. With a window the mouse event is queued, pumped into the
        // engine and then stepped, so it counts in that same frame. Without one the callback is
        // ignored, and the script supplies the touch for the same number of steps.
        auto frame = [&](const std::function<void()>& desktop) {
            if (window) {
                if (desktop) desktop();
                window->PumpEvents(engine);
            }
            engine.Step();
        };
        EXPECT_TRUE(engine.GetSubsystem<engine::SceneManager>().LoadScene("Boot"));

        // Until the player stands idle under the game screen after its intro.
        OilField::Player* player = nullptr;
        // Gives up after 3000 frames, 50 simulated seconds, so a boot that never reaches play
        // fails the test instead of hanging it.
        for (int i = 0; i < 3000 && !moved.reachedPlay; ++i) {
            frame({});
            player = engine.FindFirst<OilField::Player>();
            moved.reachedPlay = player && player->State() == OilField::Player::States::IDLE &&
                                engine.FindFirst<OilField::GameScreen>();
        }
        if (moved.reachedPlay) {
            for (int i = 0; i < 30; ++i) frame({});
            // The drag runs many frames, in which the player could be destroyed. The reference can
            // be tested afterwards, where the raw pointer could not.
            engine::Ref<OilField::Player> ref(player);
            const engine::Vector3 before = player->GetTransform().Position();

            const float h = static_cast<float>(profile.height);
            const float scale = window ? static_cast<float>(window->DrawableWidth()) / 270.0f : 1.0f;
            // Window points count down from the top and touch positions count up from the bottom,
            // so y is flipped. At scale 1 and a height of 480, (135, 300) becomes (135, 180).
            auto pixels = [&](int x, int y) { return engine::Vector2{x * scale, h - y * scale}; };
            if (!window) {
                auto script = std::make_shared<engine::ScriptedTouches>();
                script->Drag(0, 0, pixels(FROM_X, FROM_Y), pixels(FROM_X + STEP_X * MOVE_FRAMES, FROM_Y), MOVE_FRAMES,
                             HOLD_FRAMES);
                engine.GetSubsystem<engine::PointerInput>().AddSource(script);
            }
            // Press, moves, hold and release take 1 + 6 + 59 + 1 = 67 frames. The scripted run
            // passes through the same calls, although its callbacks are ignored.
            frame([] { PushMouse(SDL_MOUSEBUTTONDOWN, FROM_X, FROM_Y); });
            for (int k = 1; k <= MOVE_FRAMES; ++k)
                frame([k] { PushMouse(SDL_MOUSEMOTION, FROM_X + STEP_X * k, FROM_Y); });
            // Starts at 1 because the last move frame already rests at the end point: that frame
            // and these 59 make up the 60 of HOLD_FRAMES.
            for (int k = 1; k < HOLD_FRAMES; ++k) frame({});
            frame([] { PushMouse(SDL_MOUSEBUTTONUP, FROM_X + STEP_X * MOVE_FRAMES, FROM_Y); });
            // Frames after the release let the player react to it before the distance is measured.
            for (int k = 0; k < 20; ++k) frame({});
            EXPECT_TRUE(ref) << "the player is still there";
            if (ref) moved.displacement = ref->GetTransform().Position() - before;
        }
    }
    // This state is static and outlives the engine, so it is cleared after the engine's block
    // closes and before a second run boots the game in the same process.
    BRCore::Umbrella::Reset();
    test_game::ForgetShippedGame();
    return moved;
}

TEST(MouseDrag, MovesThePlayerAsTheScriptedDragDoes) {
    WELLDRIVER_ON_VIRTUAL_DISPLAY();
    std::string error;
    engine::WindowOptions options;
    options.width = 270;
    options.height = 480;
    options.vsync = false;
    auto window = engine::Window::Open(options, error);
    ASSERT_TRUE(window) << error;
    // The window's display, for both runs.
    engine::Engine probe;
    // The probe engine exists only to receive the window's display settings. Passing the resulting
    // profile to both runs gives them the same screen size.
    window->UpdateDisplay(probe);
    const engine::DisplayProfile profile = probe.GetSubsystem<engine::Display>().Profile();
    // Pumping first moves pending system events into SDL's queue and flushing then empties it, so
    // events from opening the window do not leak into the first drag.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    const Moved desktop = PlayOneDrag(window.get(), profile);
    const Moved scripted = PlayOneDrag(nullptr, profile);
    ASSERT_TRUE(desktop.reachedPlay && scripted.reachedPlay) << "the first level's play was not reached";
    // Two runs in which the player stood still would also agree, so a real walk is required before
    // they are compared.
    EXPECT_GT(scripted.displacement.Length(), 1.0f) << "the drag walks the player";
    EXPECT_NEAR(desktop.displacement.x, scripted.displacement.x, 1e-3f);
    EXPECT_NEAR(desktop.displacement.y, scripted.displacement.y, 1e-3f);
    EXPECT_NEAR(desktop.displacement.z, scripted.displacement.z, 1e-3f);
}

}  // namespace
