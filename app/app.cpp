#include "app/app.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "backend_client/events/server_events.h"
#include "backend_client/startup/backend_startup.h"
#include "core_framework/events/br_load_events.h"
#include "game_settings/document/game_settings.h"
#include "core_framework/events/core_events.h"
#include "core_framework/events/game_settings_events.h"
#include "core_framework/loading/br_load_game_settings.h"
#include "core_framework/facades/umbrella.h"
#include "core_framework/register_types.h"
#include "core_framework/startup/startup_modules.h"
#include "game/autoplay/bot_player.h"
#include "game/autoplay/play_report.h"
#include "game/capture/capture_driver.h"
#include "core_framework/loading/splash_screen_interface.h"
#include "game/register_types.h"
#include "game_settings/manager/game_settings_manager.h"
#include "game_settings/register_types.h"
#include "gameplay_toolkit/register_types.h"
#include "player_services/register_types.h"
#include "engine/audio/audio_system.h"
#include "engine/content/resources.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "app/world_digest.h"
#include "engine/platform/clock.h"
#include "engine/platform/paths.h"
#include "engine/platform/preference_store.h"
#include "engine/platform/random.h"
#include "engine/platform/window.h"
#include "engine/render/scene_renderer.h"
#include "engine/register_types.h"
#include "engine/scene/scene_manager.h"

namespace welldriver {

namespace {

constexpr double FRAME_SECONDS = 1.0 / 60.0;
constexpr int FRAMES_PER_SECOND = 60;

volatile std::sig_atomic_t s_stopRequested = 0;

void OnStopSignal(int) { s_stopRequested = 1; }

// Installs the Ctrl-C / SIGTERM handlers for the run and puts the old ones
// back afterwards.
class StopSignals {
public:
    StopSignals() {
        s_stopRequested = 0;
        m_int = std::signal(SIGINT, OnStopSignal);
        m_term = std::signal(SIGTERM, OnStopSignal);
    }
    ~StopSignals() {
        std::signal(SIGINT, m_int);
        std::signal(SIGTERM, m_term);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    void (*m_int)(int);
    void (*m_term)(int);
};

// Every layer's content-visible types, lowest layer first.
void RegisterContentTypes(engine::TypeRegistry& registry) {
    engine::RegisterEngineTypes(registry);
    BRCore::RegisterCoreTypes(registry);
    BRServer::RegisterBackendTypes(registry);
    BRServices::RegisterServiceTypes(registry);
    BRGameplay::RegisterToolkitTypes(registry);
    BRGameSettings::RegisterGameSettingsTypes(registry);
    OilField::RegisterGameTypes(registry);
}

// The boot scene's name from <root>/boot.json.
bool ReadBootScene(std::string& scene, std::string& error) {
    const std::filesystem::path file = engine::Resources::Root() / "boot.json";
    std::string reason;
    auto json = engine::Resources::ReadJsonFile(file, &reason);
    if (!json) {
        error = reason;
        return false;
    }
    auto it = json->is_object() ? json->find("bootScene") : json->end();
    if (!json->is_object() || it == json->end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
        error = engine::Resources::DisplayName(file) + ": expected {\"bootScene\": \"<scene name>\"}";
        return false;
    }
    scene = it->get<std::string>();
    return true;
}

std::string SceneList(engine::SceneManager& scenes) {
    std::string names;
    for (engine::Scene* scene : scenes.LoadedScenes()) {
        if (!names.empty()) names += ',';
        names += scene->Name();
    }
    return names.empty() ? "-" : names;
}

// What the run played, in the order first heard: "sounds MusicMain x1, ButtonPositive x2"
// ("sounds -" for none). Headless runs have no device, so this is how they tell.
std::string SoundsLine(const engine::AudioSystem& audio) {
    std::vector<std::pair<std::string, int>> counts;
    for (const engine::AudioRecord& r : audio.Records()) {
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == r.clip; });
        if (it == counts.end()) counts.emplace_back(r.clip, 1);
        else ++it->second;
    }
    std::string line = "sounds";
    for (size_t i = 0; i < counts.size(); ++i)
        line += (i ? ", " : " ") + counts[i].first + " x" + std::to_string(counts[i].second);
    return counts.empty() ? line + " -" : line;
}

}  // namespace

namespace {

// The backend client of the run: the build's addresses, then the
// environment's, then the command line's. On when asked, or when an
// address was given; off otherwise, so a run needs no network.
bool ConfigureBackend(const AppOptions& options, BRServer::BackendStartup& backend, std::ostream& err) {
    backend.settings = BRServer::BackendSettings::FromEnvironment();
    std::string error;
    if (!backend.settings.ApplyCommandLine(options.backendArgs, &error)) {
        err << "welldriver: " << error << "\n";
        return false;
    }
    bool addressGiven = false;
    for (size_t i = 0; i < options.backendArgs.size(); i += 2)
        addressGiven = addressGiven || options.backendArgs[i] != "--backend-ca-file";
    for (const char* name : {"WELLDRIVER_BACKEND_URL", "WELLDRIVER_BACKEND_LIVE_URL", "WELLDRIVER_BACKEND_TEST_URL"}) {
        const char* value = std::getenv(name);
        addressGiven = addressGiven || (value && *value);
    }
    backend.enabled = options.backend.value_or(addressGiven);
    backend.registerSettingsDocument = &BRGameSettings::GameSettings::RegisterSettingsDocument;
    return true;
}

// The parts of a run that do not depend on how it is shown.
struct RunSetup {
    std::unique_ptr<engine::FilePreferenceStore> preferences;
    std::unique_ptr<engine::Engine> engine;
    std::string bootScene;
};

bool Prepare(const AppOptions& options, RunSetup& setup, std::unique_ptr<engine::FrameClock> clock, std::ostream& err) {
    // Before anything reads the data folder.
    if (options.dataDir) engine::SetDataFolderOverride(*options.dataDir);
    if (options.seed) engine::Random::SeedShared(*options.seed);
    if (options.clockStartMs) engine::Clock::SetForTesting(*options.clockStartMs);
    // Without --content, Resources' own default: $WELLDRIVER_CONTENT_DIR, else the build's.
    engine::Resources::SetRoot(options.contentDir.value_or(std::filesystem::path{}));
    RegisterContentTypes(engine::TypeRegistry::Instance());

    setup.preferences = std::make_unique<engine::FilePreferenceStore>(engine::DataFolder());
    setup.engine = std::make_unique<engine::Engine>(std::move(clock));
    setup.engine->SetPreferences(setup.preferences.get());
    BRCore::StartupModules& modules = setup.engine->GetSubsystem<BRCore::StartupModules>();
    if (!ConfigureBackend(options, setup.engine->GetSubsystem<BRServer::BackendStartup>(), err)) return false;
    setup.engine->GetSubsystem<BRServer::BackendStartup>().RegisterModules(modules);
    BRServices::RegisterServiceModules(modules);
    BRGameSettings::RegisterGameSettingsModules(modules);
    OilField::RegisterGameModules(modules);
    std::string error;
    if (!OilField::ApplyGamePhysics(*setup.engine, &error))
        err << "welldriver: " << error << " (the game's triggers will not work)\n";
    return true;
}

bool LoadBoot(RunSetup& setup, std::ostream& err) {
    engine::SceneManager& scenes = setup.engine->GetSubsystem<engine::SceneManager>();
    std::string error;
    if (!ReadBootScene(setup.bootScene, error)) {
        err << "welldriver: " << error << "\n";
        return false;
    }
    if (!scenes.LoadScene(setup.bootScene, engine::LoadMode::Single)) {
        err << "welldriver: the boot scene \"" << setup.bootScene << "\" could not be loaded:\n";
        for (const auto& e : scenes.LastErrors()) err << "  " << e << "\n";
        return false;
    }
    return true;
}

// --scene: the splash hands over to that scene in place of the main one.
bool ChooseStartScene(const AppOptions& options, RunSetup& setup, std::ostream& err) {
    if (options.scene.empty()) return true;
    engine::Engine& engine = *setup.engine;
    if (!engine.GetSubsystem<engine::SceneManager>().CanLoadScene(options.scene)) {
        err << "welldriver: option --scene: there is no scene \"" << options.scene << "\"\n";
        return false;
    }
    auto* splash = engine.FindFirst<BRCore::SplashScreenInterface>(true);
    if (!splash) {
        err << "welldriver: option --scene: the boot scene \"" << setup.bootScene << "\" has no splash to hand over\n";
        return false;
    }
    splash->SetMainSceneName(options.scene);
    return true;
}

// Frame-by-frame part of a run: the window (when there is one) is pumped
// before each step and shown after it; the frame order inside a step is
// the engine's own either way.
int Loop(const AppOptions& options, RunSetup& setup, engine::Window* window, engine::SceneRenderer* renderer,
         std::ostream& out, std::ostream& err) {
    engine::Engine& engine = *setup.engine;
    engine::FilePreferenceStore& preferences = *setup.preferences;
    engine::SceneManager& scenes = engine.GetSubsystem<engine::SceneManager>();
    const std::string& bootScene = setup.bootScene;
    // Headless runs are played by the bot unless asked otherwise, windowed
    // ones only when asked; it reads the scene before each step and feeds
    // the finger for it.
    std::unique_ptr<OilField::BotPlayer> bot;
    std::unique_ptr<OilField::PlayReport> report;
    if (BotPlays(options, window != nullptr)) {
        bot = std::make_unique<OilField::BotPlayer>(options.seed.value_or(0));
        report = std::make_unique<OilField::PlayReport>(out);
    }
    constexpr int64_t BOT_FRAMES_PER_LEVEL = 36000;  // ten simulated minutes
    int64_t frames = window && !options.framesGiven && !options.screenshot ? 0 : options.frames;
    if (bot && !options.framesGiven) frames = BOT_FRAMES_PER_LEVEL * options.levels;
    // A capture scene headless: a scripted finger plays it; the run ends when it is done.
    std::unique_ptr<OilField::CaptureDriver> capture;
    if (!options.scene.empty() && !window && options.bot) {
        capture = std::make_unique<OilField::CaptureDriver>(out);
        if (!options.framesGiven) frames = 60 * FRAMES_PER_SECOND;
    }
    int64_t frame = 0;
    // Once the bot has played its levels the run goes on until the next
    // stage has started, so the run shows where the level order leads.
    int introsWhenDone = -1;
    const auto wallStart = std::chrono::steady_clock::now();
    // The boot's milestones, so a run says how far it got.
    const engine::EventToken sceneToken = scenes.sceneLoaded.Add([&](engine::Scene& scene, engine::LoadMode mode) {
        if (mode == engine::LoadMode::Single && scene.Name() != bootScene)
            out << "scene \"" << scene.Name() << "\" active at frame " << frame + 1 << std::endl;
    });
    const engine::EventToken splashToken = BRCore::CoreEvents::OnSplashScreenCompleted.Add(
        [&] { out << "splash completed at frame " << frame + 1 << std::endl; });
    const engine::EventToken screenToken = BRGameCore::BRLoadEvents::LoadScreenClosedEvent.Add(
        [&] { out << "loading screen closed at frame " << frame + 1 << std::endl; });
    const engine::EventToken newPlayerToken = BRServer::ServerEvents::NewPlayer.Add(
        [&](auto) { out << "new player registered at frame " << frame + 1 << std::endl; });
    const engine::EventToken gotPlayerToken = BRServer::ServerEvents::GotPlayer.Add(
        [&](auto) { out << "player received at frame " << frame + 1 << std::endl; });
    const engine::EventToken settingsToken = BRGameSettings::GameSettings::GameSettingsEvents::GameSettingsUpdated.Add(
        [&] { out << "game settings updated at frame " << frame + 1 << std::endl; });
    const engine::EventToken gateToken = BRGameCore::LoadGame::BRLoadGameSettings::OnTimerRunOut.Add(
        [&] { out << "load gate timed out at frame " << frame + 1 << std::endl; });
    int code = EXIT_OK;
    {
        StopSignals signals;
        while ((frames == 0 || frame < frames) && !s_stopRequested && !engine.QuitRequested()) {
            if (window) window->PumpEvents(engine);
            if (engine.QuitRequested()) break;
            if (bot) bot->Step(engine);
            if (capture) capture->Step(engine);
            engine.Step();
            ++frame;
            if (capture) {
                capture->Observe(engine);
                if (capture->Done()) break;
            }
            if (report) {
                report->Observe(engine);
                if (introsWhenDone < 0 && report->LevelsCompleted() >= options.levels) introsWhenDone = report->Intros();
                if (introsWhenDone >= 0 && report->Intros() > introsWhenDone) break;
            }
            if (options.realtime)
                std::this_thread::sleep_until(wallStart + std::chrono::microseconds(frame * 1000000 / FRAMES_PER_SECOND));
            // Whole milliseconds of simulated time, so no rounding piles up.
            if (options.clockStartMs)
                engine::Clock::SetForTesting(*options.clockStartMs + frame * 1000 / FRAMES_PER_SECOND);
            const bool last = frames != 0 && frame == frames;
            if (last && options.screenshot && renderer) {
                std::string error;
                if (!renderer->ReadPixels().WritePng(*options.screenshot, &error)) {
                    err << "welldriver: " << error << "\n";
                    code = EXIT_FAILURE_AT_RUN;
                    break;
                }
            }
            if (window) window->Present();
            if (!bot && frame % FRAMES_PER_SECOND == 0)
                out << "t=" << frame / FRAMES_PER_SECOND << "s frame=" << frame << " objects=" << engine.ObjectCount()
                    << " scenes=" << SceneList(scenes) << std::endl;
        }
        const char* reason = s_stopRequested ? "stopped by signal" : engine.QuitRequested() ? "quit requested" : "done";
        out << reason << " after " << frame << " frames" << std::endl;
        if (auto* settings = BRCore::Umbrella::GameSettings())
            if (auto* manager = dynamic_cast<BRGameSettings::GameSettings::GameSettingsManager*>(settings->Manager()))
                out << "game settings from "
                    << BRGameSettings::GameSettings::GameSettingsManager::SourceName(manager->GetSource()) << std::endl;
        if (report) {
            out << "levels completed: " << report->LevelsCompleted() << " of " << options.levels << std::endl;
            if (auto* gameCore = BRCore::Umbrella::GameCore()) {
                auto& progress = gameCore->ProgressManager();
                out << "saved progress: level " << progress.GetCurrentLevel() << " stage " << progress.GetCurrentStage()
                    << " (counted from 0; next to play: level " << progress.GetCurrentLevel() + 1 << " stage "
                    << progress.GetCurrentStage() + 1 << ")" << std::endl;
            }
        }
    }

    engine.SendApplicationPause(true);
    engine.SendApplicationQuit();
    BRCore::CoreEvents::OnSplashScreenCompleted.Remove(splashToken);
    BRGameCore::BRLoadEvents::LoadScreenClosedEvent.Remove(screenToken);
    BRServer::ServerEvents::NewPlayer.Remove(newPlayerToken);
    BRServer::ServerEvents::GotPlayer.Remove(gotPlayerToken);
    BRGameSettings::GameSettings::GameSettingsEvents::GameSettingsUpdated.Remove(settingsToken);
    BRGameCore::LoadGame::BRLoadGameSettings::OnTimerRunOut.Remove(gateToken);
    scenes.sceneLoaded.Remove(sceneToken);
    if (!preferences.Save()) {
        err << "welldriver: the preferences could not be saved in " << preferences.Folder().string() << "\n";
        code = EXIT_FAILURE_AT_RUN;
    }
    if (code == EXIT_OK) {
        out << SoundsLine(engine.GetSubsystem<engine::AudioSystem>()) << std::endl;
        // Where the run ended: two runs with one seed, clock and fresh data
        // folder print the same line.
        out << DigestLine(engine, preferences) << std::endl;
    }
    if (options.clockStartMs) engine::Clock::ResetToSystem();
    // The bot's pieces listen to the game's hubs: gone before the engine.
    report.reset();
    bot.reset();
    capture.reset();
    return code;
}

}  // namespace

int RunHeadless(const AppOptions& options, std::ostream& out, std::ostream& err) {
    RunSetup setup;
    if (!Prepare(options, setup, std::make_unique<engine::SimulatedFrameClock>(FRAME_SECONDS), err)) return EXIT_FAILURE_AT_RUN;
    if (!LoadBoot(setup, err) || !ChooseStartScene(options, setup, err)) return EXIT_FAILURE_AT_RUN;
    return Loop(options, setup, nullptr, nullptr, out, err);
}

int RunWindowed(const AppOptions& options, std::ostream& out, std::ostream& err) {
    engine::WindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    // A screenshot run is a test's or a tool's: it renders N simulated
    // frames as fast as it can, so the picture is the same every time.
    windowOptions.vsync = !options.screenshot;
    std::string error;
    std::unique_ptr<engine::Window> window = engine::Window::Open(windowOptions, error);
    if (!window) {
        err << "welldriver: " << error << "\n";
        return EXIT_FAILURE_AT_RUN;
    }
    std::unique_ptr<engine::FrameClock> clock;
    if (options.screenshot) clock = std::make_unique<engine::SimulatedFrameClock>(FRAME_SECONDS);
    else clock = std::make_unique<engine::RealFrameClock>();
    RunSetup setup;
    if (!Prepare(options, setup, std::move(clock), err)) return EXIT_FAILURE_AT_RUN;
    engine::Engine& engine = *setup.engine;
    window->UpdateDisplay(engine);
    engine::SceneRenderer& renderer = engine.GetSubsystem<engine::SceneRenderer>();
    if (!renderer.AttachContext(&engine::Window::GetProcAddress, error)) {
        err << "welldriver: " << error << "\n";
        return EXIT_FAILURE_AT_RUN;
    }
    // Sound is a nicety: without a device the run goes on silently.
    if (!engine.GetSubsystem<engine::AudioSystem>().OpenOutput(error)) err << "welldriver: " << error << "\n";
    out << "window " << window->DrawableWidth() << "x" << window->DrawableHeight() << ", "
        << renderer.ContextDescription() << std::endl;
    int code = EXIT_FAILURE_AT_RUN;
    if (LoadBoot(setup, err) && ChooseStartScene(options, setup, err))
        code = Loop(options, setup, window.get(), &renderer, out, err);
    // The GPU objects go while their context is still there.
    renderer.DetachContext();
    setup.engine.reset();
    return code;
}

int Main(int argc, char** argv) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    std::string error;
    std::optional<AppOptions> options = ParseOptions(args, error);
    if (!options) {
        std::cerr << "welldriver: " << error << "\n\n" << Usage();
        return EXIT_USAGE;
    }
    if (options->help) {
        std::cout << Usage();
        return EXIT_OK;
    }
    if (WantsWindow(*options, std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY")))
        return RunWindowed(*options, std::cout, std::cerr);
    return RunHeadless(*options, std::cout, std::cerr);
}

}  // namespace welldriver
