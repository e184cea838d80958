#pragma once
// The shipped game in a real window on the simulated 1/60 s clock, for the
// tests that draw it: the window and engine set up and torn down, frames
// stepped (the bot first, when a test gives one), and pictures kept in the
// folder WELLDRIVER_KEEP_SCREENSHOTS names; and the checks the pictures
// share (an element's screen rectangle, a label's text drawn).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "core_framework/facades/umbrella.h"
#include "engine/core/engine.h"
#include "engine/core/frame_clock.h"
#include "engine/platform/preference_store.h"
#include "engine/platform/window.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "game/autoplay/bot_player.h"
#include "game/register_types.h"
#include "tests/game/support/shipped_game.h"

namespace test_game {

// An element's rectangle in screen pixels.
inline engine::Rect ScreenRect(const engine::RectTransform& rect) {
    const engine::Canvas* canvas = rect.GetCanvas();
    const engine::Rect r = rect.CanvasRect();
    const engine::Vector2 a = canvas->CanvasToScreenPoint({r.x, r.y});
    const engine::Vector2 b = canvas->CanvasToScreenPoint({r.x + r.width, r.y + r.height});
    return engine::Rect::MinMaxRect(a.x, a.y, b.x, b.y);
}

// A label's text is drawn: its box holds the label's colour and others,
// and the colour does not fill it.
inline void ExpectLabelDrawn(const engine::PixelImage& image, const engine::TextLabel& label) {
    const engine::Rect box = ScreenRect(*label.GetObject().GetComponent<engine::RectTransform>());
    const engine::Colour32 text = engine::Colour32::FromColour(label.GetColour());
    std::set<uint32_t> colours;
    int inTextColour = 0, pixels = 0;
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.height); ++y)
        for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.width); ++x) {
            const engine::Colour32 c = image.At(x, y);
            colours.insert(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
            if (std::abs(c.r - text.r) <= 8 && std::abs(c.g - text.g) <= 8 && std::abs(c.b - text.b) <= 8) ++inTextColour;
            ++pixels;
        }
    EXPECT_GT(colours.size(), 1u) << "label \"" << label.Text() << "\" box holds one colour";
    EXPECT_GT(inTextColour, 0) << "label \"" << label.Text() << "\": no pixel in its colour";
    EXPECT_LT(inTextColour, pixels / 2) << "label \"" << label.Text() << "\": its box is filled, not written on";
}

class WindowedShippedGame : public ::testing::Test {
protected:
    void SetUp() override { UseShippedContent(engine::TypeRegistry::Instance()); }
    void TearDown() override {
        if (m_renderer) m_renderer->DetachContext();
        m_engine.reset();
        m_window.reset();
        BRCore::Umbrella::Reset();
        ForgetShippedGame();
    }

    // Opens a width x height window and loads the boot scene in a new
    // engine; `prepare` runs on the engine before anything else is set up
    // on it (the start-up modules a test wants).
    bool OpenAndBoot(int width, int height, const std::function<void(engine::Engine&)>& prepare = {}) {
        std::string error;
        engine::WindowOptions options;
        options.width = width;
        options.height = height;
        options.vsync = false;
        m_window = engine::Window::Open(options, error);
        if (!m_window) {
            ADD_FAILURE() << error;
            return false;
        }
        m_engine = std::make_unique<engine::Engine>(std::make_unique<engine::SimulatedFrameClock>(1.0 / 60.0));
        m_engine->SetPreferences(&m_preferences);
        m_engine->GetSubsystem<engine::SceneManager>().SetRegistry(&engine::TypeRegistry::Instance());
        if (prepare) prepare(*m_engine);
        OilField::ApplyGamePhysics(*m_engine);
        m_window->UpdateDisplay(*m_engine);
        m_renderer = &m_engine->GetSubsystem<engine::SceneRenderer>();
        return m_engine->GetSubsystem<engine::SceneManager>().LoadScene("Boot");
    }

    // Steps (bot first, when there is one) until `done` answers true after
    // a step; false when `limit` frames pass first.
    bool StepUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            m_window->PumpEvents(*m_engine);
            if (m_bot) m_bot->Step(*m_engine);
            m_engine->Step();
            if (done()) return true;
        }
        return false;
    }

    // Keeps the picture when WELLDRIVER_KEEP_SCREENSHOTS names a folder.
    static void Keep(const engine::PixelImage& image, const char* name) {
        if (const char* folder = std::getenv("WELLDRIVER_KEEP_SCREENSHOTS"))
            image.WritePng(std::filesystem::path(folder) / name);
    }

    engine::MemoryPreferenceStore m_preferences;
    std::unique_ptr<engine::Window> m_window;
    std::unique_ptr<engine::Engine> m_engine;
    engine::SceneRenderer* m_renderer = nullptr;
    std::unique_ptr<OilField::BotPlayer> m_bot;
};

}  // namespace test_game
