#pragma once
// The shipped game in a real window on the simulated 1/60 s clock, for the
// tests that draw it: the window and engine set up and torn down, frames
// stepped (the bot first, when a test gives one), and pictures kept in the
// folder WELLDRIVER_KEEP_SCREENSHOTS names.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core_framework/facades/umbrella.h"
#include "engine/core/engine.h"
#include "engine/core/frame_clock.h"
#include "engine/platform/preference_store.h"
#include "engine/platform/window.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/scene_manager.h"
#include "game/autoplay/bot_player.h"
#include "game/register_types.h"
#include "tests/game/support/shipped_game.h"

namespace test_game {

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
