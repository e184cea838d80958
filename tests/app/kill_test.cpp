// The real executable killed with SIGKILL at random moments, 200 times, on
// one data folder, as a phone reclaiming memory would: the saved data always
// loads, its previous generation is kept, and the boot count never goes
// backwards.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core_framework/save_data/save_data_manager.h"
#include "engine/platform/log.h"
#include "engine/platform/preference_store.h"
#include "tests/support/bare_stages.h"
#include "tests/support/temp_folder.h"

extern char** environ;

namespace welldriver {
namespace {

namespace fs = std::filesystem;

pid_t StartSilently(const fs::path& data, const fs::path& content) {
    std::vector<std::string> argv{WELLDRIVER_APP_EXECUTABLE, "--frames", "0", "--data-dir", data.string(),
                                  "--content", content.string(), "--no-bot"};
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

TEST(KilledRuns, SavedDataAlwaysLoadsAndNeverGoesBackwards) {
    test_support::TempFolder folder;
    const fs::path data = folder.Path() / "data";
    // Bare stages keep the frames cheap, so the runs reach their periodic
    // writes (30 s of simulated time) within their short lives.
    const fs::path content = folder.Path() / "content";
    test_support::WriteBareStages(WELLDRIVER_CONTENT_DIR, content);
    std::mt19937 random(20261226);
    std::uniform_int_distribution<int> lifetimeMs(30, 600);
    engine::LogCapture log;  // the checks below read the store, quietly

    int lastBootCount = 0;
    int advanced = 0;
    for (int run = 0; run < 200; ++run) {
        const pid_t pid = StartSilently(data, content);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(lifetimeMs(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);

        engine::FilePreferenceStore preferences(data);
        ASSERT_TRUE(preferences.AsideCopies().empty()) << "run " << run << " left a damaged file";
        ASSERT_TRUE(preferences.CanSave());
        BRCore::SaveDataManager saved(preferences);
        ASSERT_TRUE(saved.Initialise(nullptr));
        const int bootCount = saved.GetInt("stats_boot_count");
        ASSERT_GE(bootCount, lastBootCount) << "run " << run << ": the boot count went backwards";
        advanced += bootCount > lastBootCount;
        lastBootCount = bootCount;
    }
    // Runs that lived past their first periodic write kept their boot.
    EXPECT_GT(advanced, 0);
    // How many killed runs reached a second write depends on how fast this
    // machine runs frames, so one more run ends on its own: its write at
    // quit replaces what the killed runs left, which becomes the previous
    // generation.
    std::vector<std::string> argv{WELLDRIVER_APP_EXECUTABLE, "--frames", "60", "--data-dir", data.string(),
                                  "--content", content.string(), "--no-bot"};
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, raw[0], nullptr, nullptr, raw.data(), environ), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(fs::exists(data / "preferences.json.bak")) << "the previous generation is kept";
}

}  // namespace
}  // namespace welldriver
