// The shipped game drawn on a virtual display (Mesa's software renderer):
// the start screen, the first level's banner, and the first level once the
// bot has built the pump.
// Every check samples pixels where the camera or the canvas puts a thing,
// computed from the scene at that frame, with a tolerance; nothing is
// compared with a stored picture. To keep the run short the renderer is
// attached only for the frames that are looked at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "core_framework/events/br_load_events.h"
#include "core_framework/events/core_events.h"
#include "core_framework/facades/umbrella.h"
#include "core_framework/loading/br_load_game_settings.h"
#include "engine/content/resources.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/core/frame_clock.h"
#include "engine/platform/preference_store.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "game/autoplay/bot_player.h"
#include "game/events/gameplay_events.h"
#include "game/events/hybrid_save_manager.h"
#include "game/flow/screens/game_screen.h"
#include "game/flow/screens/start_screen.h"
#include "game/interaction/construction_area.h"
#include "game/machines/machine_base.h"
#include "game/player/player.h"
#include "game/register_types.h"
#include "gameplay_toolkit/input/virtual_joystick.h"
#include "tests/game/support/shipped_game.h"
#include "tests/game/support/windowed_game.h"
#include "tests/support/virtual_display.h"

namespace {

constexpr int WIDTH = 270, HEIGHT = 480;

struct Expect {
    const char* what;
    engine::Vector2 at;  // screen pixels, bottom-left origin
    engine::Colour colour;
    int tolerance;  // per channel, 0..255
};

void CheckPixels(const engine::PixelImage& image, const std::vector<Expect>& expectations) {
    for (const Expect& e : expectations) {
        const int x = static_cast<int>(std::lround(e.at.x)), y = static_cast<int>(std::lround(e.at.y));
        ASSERT_TRUE(x >= 0 && y >= 0 && x < image.width && y < image.height) << e.what << " is off screen at " << x << ", " << y;
        const engine::Colour32 got = image.At(x, y);
        const engine::Colour32 want = engine::Colour32::FromColour(e.colour);
        const int dr = std::abs(got.r - want.r), dg = std::abs(got.g - want.g), db = std::abs(got.b - want.b);
        EXPECT_TRUE(dr <= e.tolerance && dg <= e.tolerance && db <= e.tolerance)
            << e.what << " at (" << x << ", " << y << "): got " << int(got.r) << "," << int(got.g) << "," << int(got.b)
            << " want " << int(want.r) << "," << int(want.g) << "," << int(want.b) << " +-" << e.tolerance;
    }
}

engine::Colour Hex(unsigned rgb) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, 1.0f};
}

using test_game::ExpectLabelDrawn;

class GameScreenshot : public test_game::WindowedShippedGame {
protected:
    bool Boot() { return OpenAndBoot(WIDTH, HEIGHT); }

    // Draws from the next frame on.
    void StartDrawing() {
        std::string error;
        ASSERT_TRUE(m_renderer->AttachContext(&engine::Window::GetProcAddress, error)) << error;
    }
};

TEST_F(GameScreenshot, StartScreenShowsItsTitleAndTapToPlayOverTheSand) {
    WELLDRIVER_ON_VIRTUAL_DISPLAY();
    ASSERT_TRUE(Boot());
    // Until the start screen has faded fully in.
    const engine::CanvasGroup* fade = nullptr;
    ASSERT_TRUE(StepUntil(
        [&] {
            auto* screen = m_engine->FindFirst<OilField::StartScreen>();
            fade = screen ? screen->GetObject().GetComponentInChildren<engine::CanvasGroup>() : nullptr;
            return fade && fade->GetObject().ActiveInHierarchy() && fade->Alpha() >= 1.0f;
        },
        3000))
        << "the start screen did not come up";
    StartDrawing();
    m_engine->Step();
    const engine::PixelImage image = m_renderer->ReadPixels();
    Keep(image, "start_screen.png");
    ASSERT_EQ(image.width, m_window->DrawableWidth());

    std::vector<const engine::TextLabel*> labels;
    for (auto* label : fade->GetObject().GetComponentsInChildren<engine::TextLabel>()) labels.push_back(label);
    ASSERT_EQ(labels.size(), 2u) << "the title and Tap to play";
    for (const auto* label : labels) ExpectLabelDrawn(image, *label);
    // The screen's sand backdrop fills the screen between the labels and
    // at its corners.
    const float w = static_cast<float>(image.width), h = static_cast<float>(image.height);
    const engine::Colour sand = Hex(0xE8C98E);
    CheckPixels(image, {{"sand, bottom left", {2, 2}, sand, 4},
                        {"sand, top right", {w - 3, h - 3}, sand, 4},
                        {"sand, between the labels", {w / 2, h * 0.3f}, sand, 4}});
}

TEST_F(GameScreenshot, FirstLevelAfterThePumpIsBuiltShowsGroundPlayerAndJoystick) {
    WELLDRIVER_ON_VIRTUAL_DISPLAY();
    ASSERT_TRUE(Boot());
    m_bot = std::make_unique<OilField::BotPlayer>(7);

    // The level banner at the top of the game screen once it has fully
    // appeared; it goes again after a while.
    const engine::Transform* banner = nullptr;
    ASSERT_TRUE(StepUntil(
        [&] {
            auto* screen = m_engine->FindFirst<OilField::GameScreen>();
            banner = screen ? screen->GetTransform().Find("LevelLabel") : nullptr;
            return banner && std::abs(banner->LocalScale().x - 1.0f) < 1e-3f;
        },
        3000))
        << "the level banner did not appear";
    StartDrawing();
    m_engine->Step();
    {
        const engine::PixelImage image = m_renderer->ReadPixels();
        Keep(image, "level_banner.png");
        const auto* label = banner->GetObject().GetComponent<engine::TextLabel>();
        ASSERT_TRUE(label);
        ExpectLabelDrawn(image, *label);
    }
    m_renderer->DetachContext();

    ASSERT_TRUE(StepUntil(
        [&] {
            for (auto* area : m_engine->FindAll<OilField::ConstructionArea>()) {
                auto* machine = dynamic_cast<OilField::MachineBase*>(area->BuiltMachine());
                if (area->MachineIsBuilt() && machine &&
                    machine->GetMachineType() == OilField::MachineType::OIL_PUMP)
                    return true;
            }
            return false;
        },
        6000))
        << "the bot did not build the pump";

    // The next frame where the bot's finger holds the joystick.
    StartDrawing();
    auto* player = m_engine->FindFirst<OilField::Player>();
    ASSERT_TRUE(player);
    auto* joystick = player->GetObject().GetComponent<BRGameplay::VirtualJoystick>();
    ASSERT_TRUE(joystick);
    ASSERT_TRUE(StepUntil([&] { return joystick->IsPressed() && joystick->UIVisuals() && joystick->UIVisuals()->ActiveInHierarchy(); }, 600))
        << "the bot's finger never held the joystick";
    const engine::PixelImage image = m_renderer->ReadPixels();
    Keep(image, "first_level.png");

    const engine::Camera* camera = engine::Camera::Main(*m_engine);
    ASSERT_TRUE(camera);
    auto screen = [&](engine::Vector3 world) {
        const engine::Vector3 p = camera->WorldToScreenPoint(world);
        return engine::Vector2{p.x, p.y};
    };
    const engine::Transform* body = player->GetTransform().Find("Model/Body");
    ASSERT_TRUE(body);
    const engine::Vector3 feet = player->GetTransform().Position();
    // Sand three metres in front of the player towards the camera (in the
    // player's shadow or not, on the path or not: a sandy hue).
    engine::Vector3 back = feet - camera->GetTransform().Position();
    back.y = 0;
    const engine::Vector2 groundAt = screen(feet - back.Normalised() * 3.0f);
    const engine::Colour32 ground = image.At(static_cast<int>(groundAt.x), static_cast<int>(groundAt.y));
    EXPECT_TRUE(ground.r > ground.g && ground.g > ground.b && ground.r - ground.b > 50 && ground.r > 120)
        << "ground at " << groundAt.x << ", " << groundAt.y << ": " << int(ground.r) << "," << int(ground.g) << ","
        << int(ground.b);
    // The knob at the stick's origin, drawn as the canvas puts it.
    const engine::Vector3 origin = joystick->Origin();
    CheckPixels(image, {{"joystick knob", {origin.x, origin.y}, Hex(0x3C7DD9), 6}});

    // Lit colours: the hue is checked, not the exact shade.
    const engine::Vector2 bodyAt = screen(body->Position());
    const engine::Colour32 shirt = image.At(static_cast<int>(bodyAt.x), static_cast<int>(bodyAt.y));
    EXPECT_TRUE(shirt.b > shirt.r + 60 && shirt.b > shirt.g + 30)
        << "player's body at " << bodyAt.x << ", " << bodyAt.y << ": " << int(shirt.r) << "," << int(shirt.g) << ","
        << int(shirt.b);

    // The level banner has gone by now.
    auto* screenObject = m_engine->FindFirst<OilField::GameScreen>();
    ASSERT_TRUE(screenObject);
    const engine::Transform* level = screenObject->GetTransform().Find("LevelLabel");
    ASSERT_TRUE(level);
    EXPECT_NEAR(level->LocalScale().x, 0.0f, 1e-3f);

    // Not blank: a coarse grid over the picture meets many colours.
    std::set<uint32_t> colours;
    for (int y = 0; y < image.height; y += 16)
        for (int x = 0; x < image.width; x += 16) {
            const engine::Colour32 c = image.At(x, y);
            colours.insert(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
        }
    EXPECT_GT(colours.size(), 20u);
}

}  // namespace
