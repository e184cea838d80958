// The real executable killed with SIGKILL at random moments, 200 times, on
// one data folder, as a phone reclaiming memory would: the saved data always
// loads, its previous generation is kept, and the boot count never goes
// backwards.

#include <signal.h>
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
#include "tests/app/support/app_runner.h"
#include "tests/support/bare_stages.h"
#include "tests/support/temp_folder.h"

namespace welldriver {
namespace {

namespace fs = std::filesystem;

pid_t StartSilently(const fs::path& data, const fs::path& content) {
    return app_test::Spawn({WELLDRIVER_APP_EXECUTABLE, "--frames", "0", "--data-dir", data.string(), "--content",
                            content.string(), "--no-bot"},
                           "/dev/null", "/dev/null");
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
    const pid_t pid = app_test::Spawn({WELLDRIVER_APP_EXECUTABLE, "--frames", "60", "--data-dir", data.string(),
                                       "--content", content.string(), "--no-bot"});
    ASSERT_GT(pid, 0);
    ASSERT_EQ(app_test::WaitForExit(pid), 0);
    EXPECT_TRUE(fs::exists(data / "preferences.json.bak")) << "the previous generation is kept";
}

}  // namespace
}  // namespace welldriver
