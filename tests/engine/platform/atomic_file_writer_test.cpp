/*
 * Runs the writer against real files in a fresh temporary folder and judges it by what is left on
 * disk. The callback passed to Write serves two purposes: it records the stages as they pass, and
 * by returning false it makes a chosen stage fail. Counting the folder's entries afterwards
 * reveals a leftover temporary, which reading the target alone would miss.
 */
#include "engine/platform/atomic_file_writer.h"

#include <fstream>

#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using test_support::ReadFile;

size_t EntryCount(const fs::path& folder) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) {
        ++count;
    }
    return count;
}

TEST(AtomicFileWriter, ReplacesContentAndPermissions) {
    test_support::TempFolder folder;
    const fs::path target = folder.Path() / "cache.bin";
    { std::ofstream(target) << "old content that is longer than the new one"; }
    fs::permissions(target, fs::perms(0644));
    // The explicit length of 7 is needed because the data starts with a NUL byte; without it the
    // string would be built empty.
    const std::string binary("\0\x01\xff new", 7);
    std::vector<AtomicWriteStage> stages;
    ASSERT_TRUE(AtomicFileWriter::Write(target, binary, 0600, [&](AtomicWriteStage stage) {
        stages.push_back(stage);
        return true;
    }));
    EXPECT_EQ(ReadFile(target), binary);
    EXPECT_EQ(test_support::Mode(target), 0600u);
    // The callback runs once for each of the five stages that the next test makes fail in turn.
    EXPECT_EQ(stages.size(), 5u);
    EXPECT_EQ(EntryCount(folder.Path()), 1u);
}

TEST(AtomicFileWriter, EveryFailingStageCleansUpAndReportsFalse) {
    LogCapture log;
    for (const AtomicWriteStage failAt :
         {AtomicWriteStage::TemporaryCreated, AtomicWriteStage::TemporaryWritten, AtomicWriteStage::TemporarySynced,
          AtomicWriteStage::Renamed, AtomicWriteStage::FolderSynced}) {
        SCOPED_TRACE(AtomicWriteStageName(failAt));
        test_support::TempFolder folder;
        const fs::path target = folder.Path() / "f";
        { std::ofstream(target) << "old"; }
        EXPECT_FALSE(AtomicFileWriter::Write(target, "new", 0600,
                                             [failAt](AtomicWriteStage stage) { return stage != failAt; }));
        EXPECT_EQ(EntryCount(folder.Path()), 1u);  // no temporary left behind
        // Before the rename the old content stands; after it, the new one
        // is in place but its durability is not guaranteed, hence false.
        const bool renamed = failAt == AtomicWriteStage::Renamed || failAt == AtomicWriteStage::FolderSynced;
        EXPECT_EQ(ReadFile(target), renamed ? "new" : "old");
    }
}

TEST(AtomicFileWriter, MissingFolderFailsWithoutCreatingAnything) {
    LogCapture log;
    test_support::TempFolder folder;
    EXPECT_FALSE(AtomicFileWriter::Write(folder.Path() / "absent" / "f", "x"));
    // Appending an empty component leaves a path that ends in a separator, so there is a folder
    // but no file name to write to.
    EXPECT_FALSE(AtomicFileWriter::Write(folder.Path() / "", "x"));
    EXPECT_EQ(EntryCount(folder.Path()), 0u);
    EXPECT_GE(log.Count(LogLevel::Error), 2u);
}

} // namespace
} // namespace engine
