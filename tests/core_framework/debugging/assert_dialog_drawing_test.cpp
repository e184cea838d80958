// The assert dialog as the player would see it: drawn by the real renderer
// on a virtual display over a game canvas, pixels sampled where the layout
// puts the box, its buttons and the game around it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "core_framework/debugging/assert_manager.h"
#include "engine/core/engine.h"
#include "engine/platform/window.h"
#include "engine/render/scene_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/virtual_display.h"

TEST(AssertDialogDrawing, AGreyBoxWithDarkerButtonsOverThePausedGame) {
    WELLDRIVER_ON_VIRTUAL_DISPLAY();
    constexpr int WIDTH = 270;
    constexpr int HEIGHT = 480;
    std::string error;
    engine::WindowOptions options;
    options.width = WIDTH;
    options.height = HEIGHT;
    options.vsync = false;
    auto window = engine::Window::Open(options, error);
    ASSERT_TRUE(window) << error;
    {
        engine::Engine engine;
        window->UpdateDisplay(engine);
        auto& renderer = engine.GetSubsystem<engine::SceneRenderer>();
        ASSERT_TRUE(renderer.AttachContext(&engine::Window::GetProcAddress, error)) << error;

        // The game's own screen: red all over.
        engine::SceneObject& game = engine.CreateObject("GameCanvas");
        game.AddComponent<engine::Canvas>();
        engine::SceneObject& backdrop = engine.CreateObject("Backdrop", &game.GetTransform());
        backdrop.AddComponent<engine::RectTransform>().Stretch();
        backdrop.AddComponent<engine::Image>().SetColour(engine::Colour::Red());

        auto& manager = engine.CreateObject("Debug").AddComponent<BRCore::Debugging::AssertManager>();
        manager.HandleError("CORE", "drawn");
        engine.Step();
        const engine::PixelImage shot = renderer.ReadPixels();

        auto at = [&](float fx, float fy) { return shot.At(static_cast<int>(fx * WIDTH), static_cast<int>(fy * HEIGHT)); };
        auto near = [](engine::Colour32 got, int r, int g, int b, const char* what) {
            EXPECT_TRUE(std::abs(got.r - r) <= 8 && std::abs(got.g - g) <= 8 && std::abs(got.b - b) <= 8)
                << what << ": got " << int(got.r) << "," << int(got.g) << "," << int(got.b);
        };
        near(at(0.02f, 0.5f), 255, 0, 0, "the game left of the box");
        near(at(0.5f, 0.04f), 255, 0, 0, "the game below the box");
        near(at(0.5f, 0.96f), 255, 0, 0, "the game above the box");
        // The box is grey at 95% over red.
        const int boxR = static_cast<int>(std::lround(255 * (0.5f * 0.95f + 0.05f)));
        const int boxG = static_cast<int>(std::lround(255 * 0.5f * 0.95f));
        near(at(0.07f, 0.5f), boxR, boxG, boxG, "inside the box, beside the text");
        // The buttons: darker grey, side by side along the bottom.
        near(at(0.1f, 0.11f), 77, 77, 77, "the IGNORE button");
        near(at(0.9f, 0.11f), 77, 77, 77, "the CLOSE button");
        near(at(0.5f, 0.11f), boxR, boxG, boxG, "between the buttons");
        renderer.DetachContext();
    }
}
