// The built executable showing the capture scene headless, as
// `scripts/play --scene Capture` runs it: the scripted finger holds, lets
// go, holds to the end and continues, and the run says so.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/support/app_runner.h"

namespace welldriver {
namespace {

// Each run with its own data folder.
class AppCapture : public app_test::AppRunner {
protected:
    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", (m_tmp / "data").string()});
        return AppRunner::Run(args);
    }
};

TEST_F(AppCapture, TheCaptureSceneIsHeldToItsEndAndContinuedAndAnUnknownSceneIsRefused) {
    ASSERT_EQ(Run({"--scene", "Capture", "--content", WELLDRIVER_CONTENT_DIR}), 0) << Out() << Err();
    const std::string out = Out();
    size_t at = 0;
    for (const char* line : {"scene \"Capture\" active at frame ", "capture: scene ready at frame ", "capture: hold at frame ",
                             "capture: release at frame ", "capture: time scale 0 at frame ", "capture: hold at frame ",
                             "capture: complete at frame ", "capture: continue tapped at frame ",
                             "scene \"Capture\" active at frame ", "capture: scene came back at frame ", "done after "}) {
        const size_t found = out.find(line, at);
        ASSERT_NE(found, std::string::npos) << "\"" << line << "\" (in order) missing from:\n" << out;
        at = found + 1;
    }
    EXPECT_EQ(out.find("MainScene"), std::string::npos) << out;  // the capture scene took its place

    EXPECT_NE(Run({"--scene", "Nowhere", "--content", WELLDRIVER_CONTENT_DIR}), 0);
    EXPECT_NE(Err().find("option --scene: there is no scene \"Nowhere\""), std::string::npos) << Err();
}

}  // namespace
}  // namespace welldriver
