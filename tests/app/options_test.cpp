// The command line of the welldriver executable.

#include <gtest/gtest.h>

#include "app/options.h"

namespace welldriver {
namespace {

// Parses several command lines and checks both the values given and the defaults of what was left
// out. The result of the empty command line is kept as `defaults` and compared again further down,
// whenever a later group of options is covered.
TEST(AppOptions, DefaultsAndAcceptedForms) {
    std::string error;
    auto defaults = ParseOptions({}, error);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->frames, 600);
    EXPECT_FALSE(defaults->dataDir || defaults->contentDir || defaults->seed || defaults->help);

    // Both spellings are mixed on purpose: the value as the next argument and the value after "=".
    // The seed is the largest accepted one, since 4294967296 is refused in the next test. The
    // content folder is "/" because that option is checked against the disk and a folder that does
    // not exist is refused. The clock value does not fit in 32 bits, so its field has to be wider.
    auto parsed = ParseOptions(
        {"--frames", "120", "--data-dir=/tmp/wd", "--seed", "4294967295", "--content", "/", "--clock=1767225600000"}, error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->clockStartMs, 1'767'225'600'000);
    EXPECT_EQ(parsed->frames, 120);
    EXPECT_EQ(parsed->dataDir, std::filesystem::path("/tmp/wd"));
    EXPECT_EQ(parsed->seed, 4294967295u);
    EXPECT_EQ(parsed->contentDir, std::filesystem::path("/"));

    EXPECT_EQ(defaults->windowMode, WindowMode::Auto);
    EXPECT_EQ(defaults->width, 540);
    EXPECT_EQ(defaults->height, 960);
    EXPECT_FALSE(defaults->framesGiven || defaults->screenshot);
    // `framesGiven` tells an explicit --frames from the default, which the number alone could not
    // do for someone who types --frames 600.
    EXPECT_TRUE(parsed->framesGiven);

    auto shown = ParseOptions({"--window", "--size", "1280x720", "--screenshot=shot.png", "--frames", "5"}, error);
    ASSERT_TRUE(shown) << error;
    EXPECT_EQ(shown->windowMode, WindowMode::Window);
    EXPECT_EQ(shown->width, 1280);
    EXPECT_EQ(shown->height, 720);
    EXPECT_EQ(shown->screenshot, std::filesystem::path("shot.png"));

    // The backend is decided by the app (off unless asked or given an
    // address); its address options are kept in order for the backend client.
    EXPECT_FALSE(defaults->backend);
    EXPECT_TRUE(defaults->backendArgs.empty());
    // The "=" form is split, so --backend-ca-file=/tmp/ca.pem arrives as two entries, like the
    // spaced form. The --backend switch itself is not passed on, and its "off" stands even though
    // an address is given beside it.
    auto backend = ParseOptions({"--backend-url", "http://127.0.0.1:8080", "--backend=off", "--backend-ca-file=/tmp/ca.pem"},
                                error);
    ASSERT_TRUE(backend) << error;
    EXPECT_EQ(backend->backend, false);
    EXPECT_EQ(backend->backendArgs, (std::vector<std::string>{"--backend-url", "http://127.0.0.1:8080",
                                                               "--backend-ca-file", "/tmp/ca.pem"}));

    // Asking for help is a successful parse with a flag set, not an error, so the caller can tell
    // it from a refused command line.
    auto help = ParseOptions({"--help"}, error);
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->help);
}

// A refused command line gives an empty result and puts its reason in `error`. The whole text is
// compared, so rewording a message in the parser means changing it here too.
TEST(AppOptions, RefusedArgumentsSayWhich) {
    struct Case {
        std::vector<std::string_view> args;
        const char* error;
    };
    // The numeric cases sit just past the limits: 4294967296 is one above the largest seed, and
    // "12x" shows that a number followed by other characters is refused instead of being read as
    // 12. Some rules concern pairs of options: --bot and --no-bot give the same message in either
    // order, and --frames 0 is refused only beside --screenshot, which needs a frame to save.
    const Case cases[] = {
        {{"--frobnicate"}, "unknown option \"--frobnicate\""},
        {{"frames"}, "unknown option \"frames\""},
        {{"--frames"}, "option --frames needs a value"},
        {{"--frames", "abc"}, "option --frames needs a whole number of frames, 0 or more, not \"abc\""},
        {{"--frames", "-5"}, "option --frames needs a whole number of frames, 0 or more, not \"-5\""},
        {{"--frames=12x"}, "option --frames needs a whole number of frames, 0 or more, not \"12x\""},
        {{"--seed", "4294967296"}, "option --seed needs a number from 0 to 4294967295, not \"4294967296\""},
        {{"--clock", "-1"}, "option --clock needs milliseconds since 1970, 0 or more, not \"-1\""},
        {{"--data-dir="}, "option --data-dir needs a folder"},
        {{"--scene="}, "option --scene needs a scene name"},
        {{"--content", "/no/such/folder"}, "option --content: \"/no/such/folder\" is not a folder"},
        {{"--help=yes"}, "option --help takes no value"},
        {{"--window=1"}, "option --window takes no value"},
        {{"--window", "--headless"}, "options --window and --headless exclude each other"},
        {{"--bot", "--no-bot"}, "options --bot and --no-bot exclude each other"},
        {{"--no-bot", "--bot"}, "options --bot and --no-bot exclude each other"},
        {{"--bot=1"}, "option --bot takes no value"},
        {{"--size", "540"}, "option --size needs WIDTHxHEIGHT in points (1 to 16384 each), not \"540\""},
        {{"--size", "0x960"}, "option --size needs WIDTHxHEIGHT in points (1 to 16384 each), not \"0x960\""},
        {{"--size=540x-1"}, "option --size needs WIDTHxHEIGHT in points (1 to 16384 each), not \"540x-1\""},
        {{"--screenshot="}, "option --screenshot needs a file"},
        {{"--headless", "--screenshot", "a.png"}, "option --screenshot needs a window, not --headless"},
        {{"--screenshot", "a.png", "--frames", "0"}, "option --screenshot needs --frames 1 or more"},
        {{"--backend", "local"}, "option --backend needs on or off, not \"local\""},
        {{"--backend-url"}, "option --backend-url needs a value"},
        {{"--backend-ca-file="}, "option --backend-ca-file needs a value"},
    };
    for (const auto& c : cases) {
        // A fresh string for each case, so a message left by the previous one cannot satisfy the
        // comparison.
        std::string error;
        EXPECT_FALSE(ParseOptions(c.args, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

// `WantsWindow` is handed the two display values as arguments, so the outcome does not depend on
// the desktop or build machine the tests run on.
TEST(AppOptions, AWindowOpensWhenADisplayIsThereUnlessToldOtherwise) {
    struct Case {
        std::vector<std::string_view> args;
        const char* display;
        const char* wayland;
        bool window;
    };
    // Without options, either display value is enough to open a window. --headless wins even when
    // both are present, while --window and --screenshot ask for a window even when neither is.
    const Case cases[] = {
        {{}, nullptr, nullptr, false},
        {{}, "", "", false},
        {{}, ":0", nullptr, true},
        {{}, nullptr, "wayland-0", true},
        {{"--headless"}, ":0", "wayland-0", false},
        {{"--window"}, nullptr, nullptr, true},
        {{"--screenshot", "a.png"}, nullptr, nullptr, true},
    };
    for (const auto& c : cases) {
        std::string error;
        auto options = ParseOptions(c.args, error);
        ASSERT_TRUE(options) << error;
        EXPECT_EQ(WantsWindow(*options, c.display, c.wayland), c.window)
            << (c.args.empty() ? "" : c.args[0]) << " DISPLAY=" << (c.display ? c.display : "-");
    }
}

TEST(AppOptions, TheBotPlaysHeadlessUnlessToldNotToAndInAWindowOnlyWhenAsked) {
    struct Case {
        std::vector<std::string_view> args;
        // `headless` and `window` are the answers expected from `BotPlays` for a run without and
        // with a window. They are not modes set by the arguments.
        bool headless;
        bool window;
    };
    // --bot adds the windowed run to the default and --no-bot removes the headless one, but naming
    // another scene turns the bot off in both, even with --bot.
    const Case cases[] = {
        {{}, true, false},
        {{"--no-bot"}, false, false},
        {{"--bot"}, true, true},
        {{"--scene", "Capture", "--bot"}, false, false},  // the oil-field bot plays no other scene
    };
    for (const auto& c : cases) {
        std::string error;
        auto options = ParseOptions(c.args, error);
        ASSERT_TRUE(options) << error;
        // The first argument is read only when there is one, because indexing the empty list of
        // the default case would be undefined.
        EXPECT_EQ(BotPlays(*options, false), c.headless) << (c.args.empty() ? "" : c.args[0]);
        EXPECT_EQ(BotPlays(*options, true), c.window) << (c.args.empty() ? "" : c.args[0]);
    }
}

}  // namespace
}  // namespace welldriver
