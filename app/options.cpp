/*
 * Turns the command line into an AppOptions and answers two questions about the result: whether to
 * open a window and whether the bot plays. ParseOptions walks the arguments once, stops at the
 * first bad one with a message, and checks the options that depend on each other after the walk.
 * WantsWindow and BotPlays read the finished struct and change nothing; the window decision comes
 * first, since BotPlays needs its outcome.
 */
#include "app/options.h"

#include <charconv>
#include <system_error>

namespace welldriver {

namespace {

// Succeeds only if the whole text is a number that fits T: "12x" stops before the end and
// 4294967296 is out of range for uint32_t, so both fail. On an empty, signed or overflowing text,
// out keeps its old value.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    // from_chars would accept a minus sign for signed types, so the sign is refused here; callers
    // can rely on a result of 0 or more.
    if (text.empty() || text.front() == '+' || text.front() == '-') return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

// The defaults appear here as plain text: 600 and 540x960 repeat AppOptions, 36000 repeats the
// per-level limit in app.cpp's Loop. Change them together.
std::string Usage() {
    return "usage: welldriver [options]\n"
           "  --frames N      frames to simulate at 1/60 s (default: until the bot's levels are\n"
           "                  played, at most 36000 a level; 600 with --no-bot; 0 runs until Ctrl-C)\n"
           "  --levels N      levels the bot plays before the run ends (default 1)\n"
           "  --no-bot        headless without the bot: nothing touches the screen\n"
           "  --bot           the bot plays in a window too (there the mouse plays by default)\n"
           "  --realtime      step no faster than the wall clock\n"
           "  --data-dir DIR  folder for preferences and saved data\n"
           "  --content DIR   content folder (default $WELLDRIVER_CONTENT_DIR, else the build's)\n"
           "  --seed N        seed of the shared random generator (0..4294967295)\n"
           "  --clock MS      start the wall clock at MS ms since 1970 and move it with the frames\n"
           "  --window        open a window (the default when DISPLAY or WAYLAND_DISPLAY is set)\n"
           "  --headless      run without a window (the default without a display)\n"
           "  --size WxH      window size in points (default 540x960)\n"
           "  --screenshot F  write a PNG of the last frame to F (needs a window; use with --frames)\n"
           "  --backend on|off       talk to the backend (default: on when an address is given, else off)\n"
           "  --backend-url URL      the backend's base address (both environments)\n"
           "  --backend-live-url URL, --backend-test-url URL   one environment's base address\n"
           "  --backend-ca-file PEM  trust this certificate file for the backend instead of the system's\n"
           "  --scene NAME    after the boot, show scene NAME in place of the main scene (e.g. Capture;\n"
           "                  headless, a scripted finger holds and lets go, and the run says what happened)\n"
           "  --help          show this text\n";
}

// A repeated option overwrites its earlier value, except the --backend-* address and certificate
// options, which pile up in order. Error is written only when nullopt is returned.
std::optional<AppOptions> ParseOptions(const std::vector<std::string_view>& args, std::string& error) {
    AppOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string_view name = arg;
        std::optional<std::string_view> inlineValue;
        // Splits at the first '=', so "--data-dir=a=b" gives the value "a=b". An inline value may
        // be empty: "--scene=" counts as given and does not take the next argument.
        if (const size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        if (name == "--help" || name == "-h") {
            if (inlineValue) {
                error = "option --help takes no value";
                return std::nullopt;
            }
            // Parsing goes on after --help, so a bad option later in the line still ends in an
            // error instead of the help text.
            options.help = true;
            continue;
        }
        if (name == "--no-bot" || name == "--bot" || name == "--realtime") {
            if (inlineValue) {
                error = "option " + std::string(name) + " takes no value";
                return std::nullopt;
            }
            if (name == "--no-bot") options.bot = false;
            else if (name == "--bot") options.botInWindow = true;
            else options.realtime = true;
            // Tested after each flag, so the clash is found in either order.
            if (!options.bot && options.botInWindow) {
                error = "options --bot and --no-bot exclude each other";
                return std::nullopt;
            }
            continue;
        }
        if (name == "--window" || name == "--headless") {
            if (inlineValue) {
                error = "option " + std::string(name) + " takes no value";
                return std::nullopt;
            }
            const WindowMode mode = name == "--window" ? WindowMode::Window : WindowMode::Headless;
            // Repeating the same mode is accepted; only the opposite one clashes.
            if (options.windowMode != WindowMode::Auto && options.windowMode != mode) {
                error = "options --window and --headless exclude each other";
                return std::nullopt;
            }
            options.windowMode = mode;
            continue;
        }
        const bool backendAddress = name == "--backend-url" || name == "--backend-live-url" ||
                                    name == "--backend-test-url" || name == "--backend-ca-file";
        // Unknown names are turned away before a value is fetched, so the message names the real
        // problem. A new option with a value needs an entry here and its own branch below, or it
        // falls through to the --content branch.
        if (name != "--frames" && name != "--data-dir" && name != "--content" && name != "--seed" &&
            name != "--size" && name != "--screenshot" && name != "--clock" && name != "--levels" &&
            name != "--backend" && name != "--scene" && !backendAddress) {
            error = "unknown option \"" + std::string(arg) + "\"";
            return std::nullopt;
        }
        std::string_view value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < args.size()) {
            // Takes the next argument whatever it looks like: "--scene --bot" asks for a scene
            // named "--bot".
            value = args[++i];
        } else {
            error = "option " + std::string(name) + " needs a value";
            return std::nullopt;
        }
        if (backendAddress) {
            if (value.empty()) {
                error = "option " + std::string(name) + " needs a value";
                return std::nullopt;
            }
            // Name and value go in as a pair, because ConfigureBackend steps through the list two
            // at a time and reads the names at even positions.
            options.backendArgs.emplace_back(name);
            options.backendArgs.emplace_back(value);
        } else if (name == "--backend") {
            if (value != "on" && value != "off") {
                error = "option --backend needs on or off, not \"" + std::string(value) + "\"";
                return std::nullopt;
            }
            // Stays unset without --backend, which lets a given address decide; an explicit off
            // wins over an address.
            options.backend = value == "on";
        } else if (name == "--scene") {
            if (value.empty()) {
                error = "option --scene needs a scene name";
                return std::nullopt;
            }
            options.scene = std::string(value);
        } else if (name == "--frames") {
            if (!ParseNumber(value, options.frames) || options.frames < 0) {
                error = "option --frames needs a whole number of frames, 0 or more, not \"" + std::string(value) + "\"";
                return std::nullopt;
            }
            // An explicit 600 looks the same as the default, so the flag tells Loop whether the
            // count was asked for.
            options.framesGiven = true;
        } else if (name == "--levels") {
            if (!ParseNumber(value, options.levels) || options.levels < 1) {
                error = "option --levels needs a whole number of levels, 1 or more, not \"" + std::string(value) + "\"";
                return std::nullopt;
            }
            options.levelsGiven = true;
        } else if (name == "--clock") {
            int64_t start = 0;
            if (!ParseNumber(value, start)) {
                error = "option --clock needs milliseconds since 1970, 0 or more, not \"" + std::string(value) + "\"";
                return std::nullopt;
            }
            options.clockStartMs = start;
        } else if (name == "--size") {
            const size_t x = value.find('x');
            int w = 0, h = 0;
            // "540x960" splits into 540 and 960. "x960" fails on its empty width, and "1x2x3"
            // fails because "2x3" is not a number.
            if (x == std::string_view::npos || !ParseNumber(value.substr(0, x), w) ||
                !ParseNumber(value.substr(x + 1), h) || w < 1 || h < 1 || w > 16384 || h > 16384) {
                error = "option --size needs WIDTHxHEIGHT in points (1 to 16384 each), not \"" + std::string(value) + "\"";
                return std::nullopt;
            }
            options.width = w;
            options.height = h;
        } else if (name == "--screenshot") {
            if (value.empty()) {
                error = "option --screenshot needs a file";
                return std::nullopt;
            }
            options.screenshot = std::filesystem::path(value);
        } else if (name == "--seed") {
            // The 32-bit type sets the upper limit by itself, through ParseNumber's overflow
            // check.
            uint32_t seed = 0;
            if (!ParseNumber(value, seed)) {
                error = "option --seed needs a number from 0 to 4294967295, not \"" + std::string(value) + "\"";
                return std::nullopt;
            }
            options.seed = seed;
        } else if (value.empty()) {
            // Only --data-dir and --content get this far, hence the wording about a folder.
            error = "option " + std::string(name) + " needs a folder";
            return std::nullopt;
        } else if (name == "--data-dir") {
            options.dataDir = std::filesystem::path(value);
        } else {
            std::error_code ec;
            // With the error code overload, a failed lookup counts as "not a folder" instead of
            // throwing.
            if (!std::filesystem::is_directory(std::filesystem::path(value), ec)) {
                error = "option --content: \"" + std::string(value) + "\" is not a folder";
                return std::nullopt;
            }
            options.contentDir = std::filesystem::path(value);
        }
    }
    // Checked after the loop because the two options can come in either order.
    if (options.screenshot && options.windowMode == WindowMode::Headless) {
        error = "option --screenshot needs a window, not --headless";
        return std::nullopt;
    }
    // With 0 frames the run has no last frame, and Loop writes the picture only on that one.
    if (options.screenshot && options.framesGiven && options.frames == 0) {
        error = "option --screenshot needs --frames 1 or more";
        return std::nullopt;
    }
    return options;
}

// An explicit mode wins, then a screenshot, which asks for a window even without a display. Null
// and empty display names both count as unset.
bool WantsWindow(const AppOptions& options, const char* display, const char* waylandDisplay) {
    if (options.windowMode != WindowMode::Auto) return options.windowMode == WindowMode::Window;
    if (options.screenshot) return true;
    return (display && *display) || (waylandDisplay && *waylandDisplay);
}

bool BotPlays(const AppOptions& options, bool inWindow) {
    if (!options.scene.empty()) return false;  // the bot plays the oil field's levels only
    // Two flags with opposite defaults: with neither option given, the bot plays headless and
    // leaves a window to the player.
    return inWindow ? options.botInWindow : options.bot;
}

}  // namespace welldriver
