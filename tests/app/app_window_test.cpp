// The built executable in a window on a virtual display: it opens the
// window at the asked size, draws, writes the screenshot of its last frame
// and exits cleanly.

#include <gtest/gtest.h>

#include "engine/render/pixel_image.h"
#include "tests/support/temp_folder.h"
#include "tests/support/virtual_display.h"

namespace welldriver {
namespace {

namespace fs = std::filesystem;

TEST(AppWindow, ScreenshotRunWritesTheLastFrameAtTheWindowSize) {
    if (!test_support::HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (scripts/deps installs xvfb and xauth)";
    test_support::TempFolder tmp;
    const fs::path shot = tmp.Path() / "shot.png";
    std::string output;
    const int code = test_support::RunUnderXvfb({WELLDRIVER_APP_EXECUTABLE, "--window", "--size", "270x480", "--frames",
                                                 "3", "--screenshot", shot.string(), "--data-dir",
                                                 (tmp.Path() / "data").string()},
                                                output);
    ASSERT_EQ(code, 0) << output;
    EXPECT_NE(output.find("window 270x480, OpenGL"), std::string::npos) << output;
    EXPECT_NE(output.find("done after 3 frames"), std::string::npos) << output;
    std::string error;
    auto image = engine::PixelImage::ReadPng(shot, &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 270);
    EXPECT_EQ(image->height, 480);

    // A screenshot it cannot write is a failed run, not a quiet one.
    const int refused = test_support::RunUnderXvfb(
        {WELLDRIVER_APP_EXECUTABLE, "--frames", "1", "--screenshot", (tmp.Path() / "no" / "such" / "dir.png").string(),
         "--data-dir", (tmp.Path() / "data").string()},
        output);
    EXPECT_EQ(refused, 1) << output;
    EXPECT_NE(output.find("could not write"), std::string::npos) << output;
}

}  // namespace
}  // namespace welldriver
