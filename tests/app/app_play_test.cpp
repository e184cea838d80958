// The built executable played headless by its bot on a fresh data folder,
// as `scripts/play` runs it: the first level to the truck leaving, a
// restart that goes on with the next level, and three levels in one run
// that wrap into the looped level order. What was saved is read back from
// the data folder with the game's own buckets.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core_framework/save_data/save_data_manager.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/platform/preference_store.h"
#include "game/events/project_save_data_interface.h"
#include "tests/app/support/app_runner.h"
#include "tests/support/temp_folder.h"

namespace welldriver {
namespace {

namespace fs = std::filesystem;

class AppPlay : public app_test::AppRunner {
protected:
    // Each of `lines` is in the output, in this order.
    static void InOrder(const std::string& out, const std::vector<std::string>& lines) {
        size_t at = 0;
        for (const std::string& line : lines) {
            const size_t found = out.find(line, at);
            ASSERT_NE(found, std::string::npos) << "\"" << line << "\" (in order) missing from:\n" << out;
            at = found + line.size();
        }
    }
};

// The game's saved values of the data folder, through the game's buckets.
struct SavedGame {
    engine::FilePreferenceStore preferences;
    engine::Engine engine;
    BRCore::SaveDataManager store{preferences};
    explicit SavedGame(const fs::path& data) : preferences(data) {
        auto& hook = engine.CreateObject("Bootstrap").AddComponent<OilField::ProjectSaveDataInterface>();
        EXPECT_TRUE(store.Initialise(&hook));
    }
    bool Bool(const std::string& subKey) const { return store.GetBool("bool_value", false, subKey); }
    std::string String(const std::string& subKey) const { return store.GetString("string_value", "", subKey); }
};

TEST_F(AppPlay, TheFirstLevelIsPlayedToTheTruckAndARestartGoesOnWithTheNext) {
    const fs::path data = m_tmp / "data";
    ASSERT_EQ(Run({"--data-dir", data.string(), "--seed", "3"}), 0) << Err();
    InOrder(Out(), {"level 1 stage 1 (Field_A1): intro", "drilled depositA", "built pumpA (oil pump)",
                    "connected pumpA to centralStation", "centralStation produced an oil barrel",
                    "built plantArea (distillation plant)", "plantArea produced a jerry can", "truck full",
                    "stage complete: level 1 stage 1", "level complete: level 1", "level 2 stage 1 (Field_B1): intro",
                    "levels completed: 1 of 1", "saved progress: level 1 stage 0"});

    // What the first level saved (its keys end in the level suffix "_l0").
    const char* flags[] = {"_intro_completed_l0", "_intro_level_completed_l0", "_ftue_completeinitial_barrels_l0",
                           "_ftue_completedepositA_l0", "_ftue_completepumpAOIL_PIPE_l0", "_ftue_completeplantArea_l0",
                           "_ftue_completetruck_l0", "pumpA__built_l0", "plantArea__built_l0"};
    auto checkSaved = [&] {
        engine::LogCapture quiet;
        SavedGame saved(data);
        for (const char* flag : flags) EXPECT_TRUE(saved.Bool(flag)) << flag;
        EXPECT_EQ(saved.String("pumpA_connected_l0"), "centralStation");
    };
    checkSaved();
    EXPECT_FALSE(SavedGame(data).Bool("_intro_completed_l1")) << "the run ended as the next level's intro began";

    // A restart goes on with the next level's first stage, and the first
    // level's values read back as they were saved.
    ASSERT_EQ(Run({"--data-dir", data.string(), "--seed", "3", "--frames", "600"}), 0) << Err();
    InOrder(Out(), {"level 2 stage 1 (Field_B1): intro", "saved progress: level 1 stage 0"});
    EXPECT_EQ(Out().find("Field_A1"), std::string::npos) << Out();
    checkSaved();
}

TEST_F(AppPlay, ThreeLevelsInOneRunWrapIntoTheLoopedOrder) {
    ASSERT_EQ(Run({"--data-dir", (m_tmp / "data").string(), "--levels", "3", "--seed", "11"}), 0) << Err();
    // The list has three levels and repeats its last two: the fourth is the second again.
    InOrder(Out(), {"level complete: level 1", "level 2 stage 1 (Field_B1): intro", "upgraded pumpB",
                    "stage complete: level 2 stage 1", "level 2 stage 2 (Field_B2): intro", "level complete: level 2",
                    "level 3 stage 1 (Field_C1): intro", "connected the cable of windmillArea to centralStation",
                    "level complete: level 3", "level 4 stage 1 (Field_B1): intro", "levels completed: 3 of 3",
                    "saved progress: level 3 stage 0"});
}

}  // namespace
}  // namespace welldriver
