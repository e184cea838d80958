#pragma once
// The command line of the welldriver executable.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace welldriver {

struct AppOptions {
    // Frames to simulate at 1/60 s each; 0 runs until Ctrl-C or a quit request.
    int64_t frames = 600;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> contentDir;
    std::optional<uint32_t> seed;
    // Wall clock at the start, in ms since the epoch; the clock then moves
    // with the simulated frames, so a run can be repeated exactly.
    std::optional<int64_t> clockStartMs;
    bool help = false;
};

// Parses the arguments after the program name ("--frames 120" or
// "--frames=120"). nullopt, with a message naming the option, for an
// unknown option, a missing value or a bad one.
std::optional<AppOptions> ParseOptions(const std::vector<std::string_view>& args, std::string& error);

std::string Usage();

}  // namespace welldriver
