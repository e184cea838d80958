#pragma once
// Runs one test inside a virtual X display with Mesa's software renderer,
// so drawing tests need no screen and no GPU. The test starts itself again
// under `xvfb-run` (its own binary, filtered to that one test), and the
// child does the work; the parent passes or fails with the child and shows
// its output. Without xvfb-run the test is skipped and says why.
//
//   TEST(Drawing, Something) {
//       WELLDRIVER_ON_VIRTUAL_DISPLAY();
//       ... open a window, draw, check pixels ...
//   }

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

extern char** environ;

namespace test_support {

constexpr const char* VIRTUAL_DISPLAY_CHILD = "WELLDRIVER_VIRTUAL_DISPLAY_CHILD";

inline bool InVirtualDisplayChild() { return std::getenv(VIRTUAL_DISPLAY_CHILD) != nullptr; }

inline std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string all = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(':', start);
        if (end == std::string::npos) end = all.size();
        const std::filesystem::path candidate = std::filesystem::path(all.substr(start, end - start)) / program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return {};
}

// Runs `argv` under xvfb-run with a 1280x720x24 screen; answers the exit
// code (or 128 + signal) and fills `output` with what it printed.
inline int RunUnderXvfb(const std::vector<std::string>& args, std::string& output,
                        const std::vector<std::string>& extraEnvironment = {}) {
    const std::string xvfb = FindOnPath("xvfb-run");
    std::vector<std::string> argv{xvfb, "-a", "-s", "-screen 0 1280x720x24"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    // Mesa's JIT and X client libraries keep memory for the process's life.
    env.emplace_back("ASAN_OPTIONS=detect_leaks=0");
    env.emplace_back("LIBGL_ALWAYS_SOFTWARE=1");
    env.insert(env.end(), extraEnvironment.begin(), extraEnvironment.end());
    std::vector<char*> rawEnv;
    for (auto& e : env) rawEnv.push_back(e.data());
    rawEnv.push_back(nullptr);
    TempFolder folder;
    const std::filesystem::path log = folder.Path() / "output.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), rawEnv.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        output = "could not start " + xvfb;
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    output = ReadFile(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

inline bool HaveXvfb() { return !FindOnPath("xvfb-run").empty(); }

// The parent's half of WELLDRIVER_ON_VIRTUAL_DISPLAY.
inline void RunThisTestUnderXvfb() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    std::string output;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const int code = RunUnderXvfb({self, filter}, output, {std::string(VIRTUAL_DISPLAY_CHILD) + "=1"});
    EXPECT_EQ(code, 0) << "the test failed on the virtual display:\n" << output;
    // A child that skipped (no OpenGL 3.3 to be had) passes its skip on.
    if (code == 0 && output.find("[  SKIPPED ]") != std::string::npos && output.find("[  PASSED  ] 1") == std::string::npos)
        GTEST_SKIP() << output;
}

}  // namespace test_support

#define WELLDRIVER_ON_VIRTUAL_DISPLAY()                                                              \
    do {                                                                                             \
        if (!::test_support::InVirtualDisplayChild()) {                                              \
            if (!::test_support::HaveXvfb())                                                         \
                GTEST_SKIP() << "xvfb-run is not installed (scripts/deps installs xvfb and xauth)";  \
            ::test_support::RunThisTestUnderXvfb();                                                  \
            return;                                                                                  \
        }                                                                                            \
    } while (0)
