#pragma once
// The runner: sets up the platform services and the content root,
// loads the boot scene named in <content>/boot.json ({"bootScene": "Boot"}),
// steps the engine on the simulated 1/60 s clock and on the way out (frames
// done, Ctrl-C/SIGTERM or a quit request) delivers pause and quit to the
// game and saves the preference store.
//
// Headless, the bot plays (OilField::BotPlayer, fed before every step) and
// the run prints one line per game moment (OilField::PlayReport), then how
// many levels were completed and the saved progress; it ends once the asked
// levels are played and the next stage has started. With --no-bot it prints
// one progress line per simulated second instead.

#include <iosfwd>

#include "app/options.h"

namespace welldriver {

// Exit codes: 0 done, 1 a start-up or save failure, 2 bad command line.
constexpr int EXIT_OK = 0;
constexpr int EXIT_FAILURE_AT_RUN = 1;
constexpr int EXIT_USAGE = 2;

int RunHeadless(const AppOptions& options, std::ostream& out, std::ostream& err);
// The same in a window: real clock and vsync (simulated frames when a
// screenshot is asked, so the picture repeats), the mouse and touches as
// fingers, the scene and UI drawn each frame.
int RunWindowed(const AppOptions& options, std::ostream& out, std::ostream& err);

// Parses argv and runs; what main() returns.
int Main(int argc, char** argv);

}  // namespace welldriver
