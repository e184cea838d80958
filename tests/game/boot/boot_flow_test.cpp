// The boot scene of the shipped content, in-process: splash, load gate and
// loading screen hand over to "MainScene" in either order of settings and
// gate time-out.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core_framework/events/br_load_events.h"
#include "core_framework/events/core_events.h"
#include "core_framework/events/game_settings_events.h"
#include "core_framework/facades/umbrella.h"
#include "core_framework/loading/br_load_game_settings.h"
#include "core_framework/register_types.h"
#include "engine/content/resources.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/core/frame_clock.h"
#include "engine/input/pointer_input.h"
#include "engine/platform/preference_store.h"
#include "engine/register_types.h"
#include "engine/scene/scene_manager.h"
#include "game/register_types.h"
#include "gameplay_toolkit/register_types.h"
#include "game_settings/register_types.h"
#include "player_services/register_types.h"

namespace {

using BRGameSettings::GameSettings::GameSettingsEvents;

// Holds what outlives a single engine: the shared registry, the preference store and the log. The
// engine itself is made by Start(), so one test can boot more than once on the same preferences.
struct BootFlowTest : ::testing::Test {
    // Templates are made through the shared registry, as in the game.
    engine::TypeRegistry& registry = engine::TypeRegistry::Instance();
    // Declared before the engine, so it is destroyed after it; the engine is only given a pointer.
    // Start() does not clear it, which is what makes the second boot of a test a later boot.
    engine::MemoryPreferenceStore preferences;
    std::unique_ptr<engine::Engine> engine;
    std::vector<std::string> log;
    // Steps taken since Start(), and the stamp behind each log entry. At 1/60 s a step, frame 120
    // is 2 s.
    int frame = 0;

    // Runs for each test on the same shared registry, so the Register functions have to bear being
    // called again in one process.
    BootFlowTest() {
        engine::RegisterEngineTypes(registry);
        BRCore::RegisterCoreTypes(registry);
        BRServices::RegisterServiceTypes(registry);
        BRGameplay::RegisterToolkitTypes(registry);
        BRGameSettings::RegisterGameSettingsTypes(registry);
        OilField::RegisterGameTypes(registry);
        engine::Resources::SetRoot(WELLDRIVER_CONTENT_DIR);
        engine::Resources::SetRegistry(&registry);
    }
    ~BootFlowTest() override {
        // The engine goes first, so its objects are torn down while the registry, the content
        // cache and the static events are still in place.
        engine.reset();
        BRCore::CoreEvents::RemoveAllListenersForTesting();
        BRGameCore::BRLoadEvents::RemoveAllListenersForTesting();
        GameSettingsEvents::RemoveAllListenersForTesting();
        BRGameCore::LoadGame::BRLoadGameSettings::ResetForTesting();
        engine::Resources::ClearCache();
        engine::Resources::SetRegistry(nullptr);
        engine::Resources::SetRoot({});
    }
    void Start() {
        engine = std::make_unique<engine::Engine>(std::make_unique<engine::SimulatedFrameClock>(1.0 / 60.0));
        engine->SetPreferences(&preferences);
        frame = 0;
        log.clear();
        auto& scenes = engine->GetSubsystem<engine::SceneManager>();
        scenes.SetRegistry(&registry);
        scenes.sceneLoaded.Add([this](engine::Scene& s, engine::LoadMode) { Say("scene " + s.Name()); });
        // These two events are static and keep the listener after the engine is gone. They have to
        // be emptied before another Start(), or each entry would be logged twice and FrameOf()
        // would answer -1.
        BRCore::CoreEvents::OnSplashScreenCompleted.Add([this] { Say("splash completed"); });
        BRGameCore::BRLoadEvents::LoadScreenClosedEvent.Add([this] { Say("loading screen closed"); });
        ASSERT_TRUE(scenes.LoadScene("Boot"));
    }
    void Say(const std::string& what) { log.push_back(what + " @" + std::to_string(frame)); }
    // The frame is counted up before the step, so what happens in the first step is stamped 1.
    // Settings go out just before the step of their frame; the default -1 matches no frame, so no
    // settings are sent.
    void Run(int frames, int settingsAtFrame = -1) {
        for (int i = 0; i < frames; ++i) {
            ++frame;
            if (frame == settingsAtFrame) GameSettingsEvents::SendGameSettingsUpdatedEvent();
            engine->Step();
        }
    }
    // The frame of the one entry that starts with `what` (-1 when absent or repeated).
    int FrameOf(const std::string& what) const {
        int found = -1, count = 0;
        for (const std::string& line : log)
            if (line.rfind(what + " @", 0) == 0) {
                ++count;
                // For "scene MainScene @130" the name is 15 long, 2 more skip the " @", and 130 is
                // read. The " @" in the comparison keeps "scene Main" from matching this entry.
                found = std::stoi(line.substr(what.size() + 2));
            }
        return count == 1 ? found : -1;
    }
};

TEST_F(BootFlowTest, SettingsBeforeTheLogoEndsWaitForTheLogo) {
    Start();
    // Settings arrive at frame 10, about 0.17 s in and well before the logo's end at frame 120.
    Run(400, 10);
    const int main = FrameOf("scene MainScene");
    ASSERT_GT(main, 0) << ::testing::PrintToString(log);
    EXPECT_GE(main, 120) << "the logo plays its 2 s first";
    EXPECT_LT(main, 150) << "without waiting for the gate's 2.5 s";
    // An absent or repeated entry gives -1 and fails here too, as main is above 0.
    EXPECT_GE(FrameOf("splash completed"), main);
    EXPECT_GE(FrameOf("loading screen closed"), FrameOf("splash completed"));
    EXPECT_EQ(engine->GetSubsystem<engine::SceneManager>().ActiveScene().Name(), "MainScene");

    // The boot scene's input interface gave the run its input controller.
    ASSERT_NE(BRCore::Umbrella::Core()->InputController(), nullptr);
    engine->GetSubsystem<engine::PointerInput>().Press(0, {10, 10});
    // The press is read through Core() after one more step, so input has had a frame to pass it
    // on.
    engine->Step();
    EXPECT_TRUE(BRCore::Umbrella::Core()->GetMouseButton(0));
}

TEST_F(BootFlowTest, WithoutSettingsTheGateTimesOutFirstOnFirstBootsAndLaterOnes) {
    for (int boot = 1; boot <= 2; ++boot) {
        SCOPED_TRACE(boot);
        Start();
        Run(400);
        const int main = FrameOf("scene MainScene");
        ASSERT_GT(main, 0) << ::testing::PrintToString(log);
        // First boot: the gate's 2.5 s decide; later: its 1 s is over first and the logo's 2 s decide.
        EXPECT_GE(main, boot == 1 ? 150 : 120);
        // Frames 150 to 179 are 2.5 s up to 3 s, and 120 to 149 are 2 s up to 2.5 s, so the two
        // boots cannot pass for each other.
        EXPECT_LT(main, boot == 1 ? 180 : 150);
        EXPECT_GE(FrameOf("splash completed"), main);
        EXPECT_GE(FrameOf("loading screen closed"), main);
        EXPECT_EQ(engine->FindObject("LoadingScreen"), nullptr);
        engine->SendApplicationQuit();
        // Ends this boot in the destructor's order, engine before listeners, but leaves the
        // content cache, the registry and the preferences for the next one.
        engine.reset();
        BRCore::CoreEvents::RemoveAllListenersForTesting();
        BRGameCore::BRLoadEvents::RemoveAllListenersForTesting();
        BRGameCore::LoadGame::BRLoadGameSettings::ResetForTesting();
    }
}

}  // namespace
