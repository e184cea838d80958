/*
 * Checks that a LogCapture takes log lines away from the installed sink while it lives and gives
 * the sink back when it ends, and that lines below the minimum level don't reach it. Sink and
 * level outlive a test, so each is reset by hand.
 */
#include "engine/platform/log.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Log, CaptureCollectsLinesAndRestoresThePreviousSink) {
    std::vector<std::string> outer;
    Log::SetSink([&outer](LogLevel, std::string_view message) { outer.emplace_back(message); });
    {
        LogCapture capture;
        Log::Info("pump built");
        Log::Warning("hose too long");
        Log::Error("save failed");
        EXPECT_EQ(capture.Lines().size(), 3u);
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, "hose"));
        EXPECT_FALSE(capture.Contains(LogLevel::Error, "hose"));
        EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(outer.empty());
    }
    Log::Info("after");
    EXPECT_EQ(outer, std::vector<std::string>{"after"});
    // The sink refers to the local vector, so it must go first.
    Log::SetSink({});
}

TEST(Log, MinimumLevelDropsQuieterLines) {
    LogCapture capture;
    Log::SetMinimumLevel(LogLevel::Warning);
    Log::Info("dropped");
    Log::Warning("kept");
    Log::SetMinimumLevel(LogLevel::Info);
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].message, "kept");
}

} // namespace
} // namespace engine
