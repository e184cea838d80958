#pragma once
// Starting the built executable from the app tests, as a player's machine
// or the CI would: a process with chosen arguments, its output going to
// files (or dropped, or inherited), and its end read back as an exit code
// (128 + the signal when a signal ended it).
//
// AppRunner is the fixture of the runs that read what the program printed:
// each run starts headless (even on a desktop with a display) with its
// output in out.txt / err.txt of the test's scratch folder.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

extern char** environ;

namespace app_test {

// Starts argv[0] with `argv`; `out` and `err` name the files for its
// output ("/dev/null" drops it; empty keeps this process's). -1 when it
// could not be started.
inline pid_t Spawn(std::vector<std::string> argv, const std::string& out = {}, const std::string& err = {}) {
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!out.empty()) posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!err.empty()) posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Waits for the process: its exit code, 128 + the signal that ended it,
// or -1 when there is no such child.
inline int WaitForExit(pid_t pid) {
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class AppRunner : public ::testing::Test {
protected:
    // Starts the executable headless with `args`, its output to out.txt and err.txt.
    pid_t Start(const std::vector<std::string>& args) {
        std::vector<std::string> argv{WELLDRIVER_APP_EXECUTABLE, "--headless"};
        argv.insert(argv.end(), args.begin(), args.end());
        const pid_t pid = Spawn(argv, (m_tmp / "out.txt").string(), (m_tmp / "err.txt").string());
        EXPECT_GT(pid, 0) << "could not start " << argv[0];
        return pid;
    }
    int Wait(pid_t pid) { return WaitForExit(pid); }
    int Run(const std::vector<std::string>& args) { return Wait(Start(args)); }
    std::string Out() { return test_support::ReadFile(m_tmp / "out.txt"); }
    std::string Err() { return test_support::ReadFile(m_tmp / "err.txt"); }

    test_support::TempFolder m_folder;
    const std::filesystem::path& m_tmp = m_folder.Path();
};

}  // namespace app_test
