// The built executable showing the capture scene headless, as
// `scripts/play --scene Capture` runs it: the scripted finger holds, lets
// go, holds to the end and continues, and the run says so.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

extern char** environ;

namespace welldriver {
namespace {

namespace fs = std::filesystem;

class AppCapture : public ::testing::Test {
protected:
    int Run(const std::vector<std::string>& args) {
        std::vector<std::string> argv{WELLDRIVER_APP_EXECUTABLE, "--headless", "--data-dir", (m_tmp / "data").string()};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> raw;
        for (auto& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, (m_tmp / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, (m_tmp / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) return -1;
        int status = 0;
        if (waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::string Out() { return test_support::ReadFile(m_tmp / "out.txt"); }
    std::string Err() { return test_support::ReadFile(m_tmp / "err.txt"); }

    test_support::TempFolder m_folder;
    const fs::path& m_tmp = m_folder.Path();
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
