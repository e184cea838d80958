#pragma once
// The command line of the welldriver executable.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace welldriver {

// Where the game is shown: a window whenever a display is there (DISPLAY or
// WAYLAND_DISPLAY set), headless otherwise, unless --window or --headless
// says which.
enum class WindowMode { Auto, Window, Headless };

struct AppOptions {
    // Frames to run; 0 runs until Ctrl-C, a quit request or the window
    // closing. Headless frames are 1/60 s each and 600 run unless asked;
    // a window runs until it is closed unless --frames is given.
    int64_t frames = 600;
    bool framesGiven = false;
    WindowMode windowMode = WindowMode::Auto;
    // The window's size in points (portrait phone shape by default).
    int width = 540;
    int height = 960;
    // A PNG of the last frame drawn, written on the way out.
    std::optional<std::filesystem::path> screenshot;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> contentDir;
    std::optional<uint32_t> seed;
    // Wall clock at the start, in ms since the epoch; the clock then moves
    // with the simulated frames, so a run can be repeated exactly.
    std::optional<int64_t> clockStartMs;
    // Headless runs are played by the bot (see OilField::BotPlayer) unless
    // --no-bot; it plays until `levels` levels are complete (then the run
    // ends once the next stage has started), within --frames when given.
    // In a window the player plays with the mouse; --bot lets the bot play
    // there too.
    bool bot = true;
    bool botInWindow = false;
    int levels = 1;
    bool levelsGiven = false;
    // Step no faster than the wall clock (60 frames a second).
    bool realtime = false;
    // The backend client: --backend on|off, or on by itself when an address
    // is given (--backend-url, --backend-live-url, --backend-test-url or
    // their environment variables). Off by default, so a run needs no
    // network.
    std::optional<bool> backend;
    // The --backend-* address and trust-file options, as given, for
    // BRServer::BackendSettings::ApplyCommandLine.
    std::vector<std::string> backendArgs;
    // --scene NAME: the boot hands over to this scene in place of the main
    // scene (a capture scene, say). The oil-field bot does not play it;
    // headless, a capture scene is played by OilField::CaptureDriver
    // unless --no-bot, and the run ends once it is done.
    std::string scene;
    bool help = false;
};

// Parses the arguments after the program name ("--frames 120" or
// "--frames=120"). nullopt, with a message naming the option, for an
// unknown option, a missing value or a bad one.
std::optional<AppOptions> ParseOptions(const std::vector<std::string_view>& args, std::string& error);

std::string Usage();

// Whether this run opens a window: the mode asked, or for Auto whether the
// environment names a display.
bool WantsWindow(const AppOptions& options, const char* display, const char* waylandDisplay);

// Whether the bot plays this run: headless unless --no-bot, in a window only
// with --bot.
bool BotPlays(const AppOptions& options, bool inWindow);

}  // namespace welldriver
