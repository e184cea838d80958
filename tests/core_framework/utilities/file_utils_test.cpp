/*
 * Writes and reads real files in a temporary folder to check what FileUtils creates, replaces,
 * finds and refuses. Each test gets its own folder through the fixture, and the root inside it is
 * missing at first so that folder creation is tested too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core_framework/utilities/file_utils.h"
#include "engine/platform/log.h"
#include "tests/support/temp_folder.h"

using BRCore::FileUtils;
namespace fs = std::filesystem;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    test_support::TempFolder m_folder;
    // Initialised from m_folder, so it has to stay declared after it.
    const fs::path m_root = m_folder.Path() / "root";  // not there until a test makes it
};

}  // namespace

TEST_F(FileUtilsTest, WritesIntoANewFolderAndReplacesAnOldFile) {
    const fs::path folder = m_root / "BRTools" / "tmp";
    ASSERT_TRUE(FileUtils::CreateWriteTextFile(folder.string(), "results.json", "a much longer first text"));
    // Shorter than the first text on purpose: if the old file were not cut, its tail would follow
    // "second".
    ASSERT_TRUE(FileUtils::CreateWriteTextFile(folder.string(), "results.json", "second"));
    EXPECT_EQ(FileUtils::ReadTextFile((folder / "results.json").string()), "second");
}

TEST_F(FileUtilsTest, ReadFallsBackToTxtAndAnswersNothingWhenMissing) {
    fs::create_directories(m_root);
    // The unnamed stream is closed at the end of this statement, so the text is on disk before it
    // is read.
    std::ofstream(m_root / "notes.txt") << "from txt";
    EXPECT_EQ(FileUtils::ReadTextFile((m_root / "notes").string()), "from txt");
    EXPECT_FALSE(FileUtils::ReadTextFile((m_root / "absent").string()));
    EXPECT_FALSE(FileUtils::ReadTextFile(m_root.string()));  // a folder is not a text
}

TEST_F(FileUtilsTest, RefusesFileNamesThatLeaveTheFolder) {
    // Captures what the refused writes log, so that the test can check that errors were reported.
    engine::LogCapture quiet;
    for (const char* name : {"../escape.txt", "a/b.txt", "..", ".", ""})
        EXPECT_FALSE(FileUtils::CreateWriteTextFile((m_root / "inside").string(), name, "x")) << name;
    EXPECT_FALSE(fs::exists(m_root / "escape.txt"));
    EXPECT_TRUE(quiet.Count(engine::LogLevel::Error) > 0);

    // A file where the folder should be.
    fs::create_directories(m_root);
    // A plain file cannot hold other files, so the write below must fail by returning false.
    std::ofstream(m_root / "blocker") << "x";
    EXPECT_FALSE(FileUtils::CreateWriteTextFile((m_root / "blocker").string(), "f.txt", "x"));
}
