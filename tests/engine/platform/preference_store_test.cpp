#include "engine/platform/preference_store.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <fstream>
#include <limits>
#include <memory>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/platform/log.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using test_support::ReadFile;

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
}

class PreferenceStoreTest : public ::testing::Test {
protected:
    fs::path Folder() const { return m_folder.Path() / "data"; }
    fs::path File() const { return Folder() / "preferences.json"; }
    fs::path Aside() const { return Folder() / "preferences.json.corrupt"; }
    std::unique_ptr<FilePreferenceStore> Open() { return std::make_unique<FilePreferenceStore>(Folder()); }

    test_support::TempFolder m_folder;
    LogCapture m_log;  // expected errors stay out of the test output
};

// The typed contract, checked on both implementations.
TEST_F(PreferenceStoreTest, TypedValuesFallBacksAndReplacement) {
    FilePreferenceStore file(Folder());
    MemoryPreferenceStore memory;
    for (PreferenceStore* store : {static_cast<PreferenceStore*>(&file), static_cast<PreferenceStore*>(&memory)}) {
        EXPECT_EQ(store->GetInt("missing"), 0);
        EXPECT_EQ(store->GetInt("missing", -1), -1);
        EXPECT_EQ(store->GetFloat("missing", 2.5f), 2.5f);
        EXPECT_EQ(store->GetString("missing", "none"), "none");
        EXPECT_FALSE(store->HasKey("missing"));

        store->SetInt("permissions_asked", 1);
        EXPECT_EQ(store->GetInt("permissions_asked"), 1);
        EXPECT_EQ(store->GetFloat("permissions_asked", -1.0f), -1.0f);  // wrong kind: the fall-back
        EXPECT_EQ(store->GetString("permissions_asked", "x"), "x");

        store->SetString("permissions_asked", "yes");  // another kind replaces it
        EXPECT_EQ(store->GetInt("permissions_asked", 7), 7);
        EXPECT_EQ(store->GetString("permissions_asked"), "yes");
        ASSERT_TRUE(store->Find("permissions_asked"));
        EXPECT_EQ(*store->Find("permissions_asked"), PreferenceValue{std::string("yes")});

        store->SetFloat("volume", 0.75f);
        EXPECT_EQ(store->Keys(), (std::vector<std::string>{"permissions_asked", "volume"}));
        store->DeleteKey("volume");
        store->DeleteKey("never-there");
        EXPECT_FALSE(store->HasKey("volume"));
        EXPECT_TRUE(store->HasKey("permissions_asked"));
        store->DeleteAll();
        EXPECT_TRUE(store->Keys().empty());
    }
}

TEST_F(PreferenceStoreTest, SurvivesARestartWithEveryKindExact) {
    const float floats[] = {0.1f,
                            1.0f / 3.0f,
                            -0.0f,
                            FLT_MIN,
                            std::numeric_limits<float>::denorm_min(),
                            FLT_MAX,
                            -FLT_MAX,
                            16777216.0f,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    const int ints[] = {0, 1, -1, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    const std::string strings[] = {"", "plain", "Ölfeld 油田 🛢️", "quote \" backslash \\ newline \n tab \t",
                                   std::string("nul\0inside", 10)};
    {
        auto store = Open();
        for (size_t i = 0; i < std::size(floats); ++i) {
            store->SetFloat("f" + std::to_string(i), floats[i]);
        }
        for (size_t i = 0; i < std::size(ints); ++i) {
            store->SetInt("i" + std::to_string(i), ints[i]);
        }
        for (size_t i = 0; i < std::size(strings); ++i) {
            store->SetString("s" + std::to_string(i), strings[i]);
        }
        store->SetString("Ключ with spaces", "unicode key");
        ASSERT_TRUE(store->Save());
    }
    auto reopened = Open();
    for (size_t i = 0; i < std::size(floats); ++i) {
        const float read = reopened->GetFloat("f" + std::to_string(i), 12345.0f);
        EXPECT_EQ(std::bit_cast<uint32_t>(read), std::bit_cast<uint32_t>(floats[i])) << floats[i];
    }
    for (size_t i = 0; i < std::size(ints); ++i) {
        EXPECT_EQ(reopened->GetInt("i" + std::to_string(i), 12345), ints[i]);
    }
    for (size_t i = 0; i < std::size(strings); ++i) {
        EXPECT_EQ(reopened->GetString("s" + std::to_string(i), "?"), strings[i]);
    }
    EXPECT_EQ(reopened->GetString("Ключ with spaces"), "unicode key");
    EXPECT_EQ(m_log.Count(LogLevel::Error), 0u);
}

TEST_F(PreferenceStoreTest, FileShapeAndPermissions) {
    auto store = Open();
    EXPECT_EQ(test_support::Mode(Folder()), 0700u);  // created at construction
    store->SetInt("permissions_asked", 1);
    store->SetFloat("music", 0.5f);
    store->SetString("BUCKET_DEVICE", "{\"version\":\"0.0.1.0\"}");
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(test_support::Mode(File()), 0600u);

    const nlohmann::json document = nlohmann::json::parse(ReadFile(File()));
    const nlohmann::json expected = {
        {"int", {{"permissions_asked", 1}}},
        {"float", {{"music", 0.5}}},
        {"string", {{"BUCKET_DEVICE", "{\"version\":\"0.0.1.0\"}"}}},
    };
    EXPECT_EQ(document, expected);
    EXPECT_TRUE(document["int"]["permissions_asked"].is_number_integer());
    EXPECT_TRUE(document["float"]["music"].is_number_float());
}

TEST_F(PreferenceStoreTest, WritesOnlyWhenSomethingChanged) {
    auto store = Open();
    EXPECT_TRUE(store->Save());  // nothing to do
    EXPECT_EQ(store->WriteCount(), 0u);
    EXPECT_FALSE(fs::exists(File()));

    store->SetInt("a", 1);
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(store->WriteCount(), 1u);
    store->SetInt("a", 1);         // same value
    store->DeleteKey("absent");    // nothing to delete
    EXPECT_FALSE(store->HasUnsavedChanges());
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(store->WriteCount(), 1u);

    store->SetFloat("a", 1.0f);  // same number, other kind: a change
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(store->WriteCount(), 2u);

    store->DeleteAll();
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(store->WriteCount(), 3u);
    store->DeleteAll();  // already empty, but a reset must still reach the disk
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(store->WriteCount(), 4u);
    EXPECT_TRUE(Open()->Keys().empty());
}

TEST_F(PreferenceStoreTest, InterruptedWriteKeepsThePreviousFile) {
    for (const AtomicWriteStage stage :
         {AtomicWriteStage::TemporaryCreated, AtomicWriteStage::TemporaryWritten, AtomicWriteStage::TemporarySynced}) {
        SCOPED_TRACE(AtomicWriteStageName(stage));
        fs::remove_all(Folder());
        {
            auto store = Open();
            store->SetInt("level", 3);
            store->SetString("name", "old");
            ASSERT_TRUE(store->Save());
        }
        const std::string before = ReadFile(File());
        {
            auto store = Open();
            store->SetInt("level", 4);
            store->SetString("name", "new");
            bool sawTemporary = false;
            store->SetWriteHookForTesting([&](AtomicWriteStage reached) {
                if (reached != stage) {
                    return true;
                }
                // The crash point: the new content sits in the temporary file.
                for (const auto& entry : fs::directory_iterator(Folder())) {
                    sawTemporary |= entry.path().filename().string().starts_with("preferences.json.tmp-");
                }
                return false;
            });
            EXPECT_FALSE(store->Save());
            EXPECT_TRUE(sawTemporary);
            EXPECT_EQ(ReadFile(File()), before);
            EXPECT_TRUE(store->HasUnsavedChanges());  // kept for the next try
            for (const auto& entry : fs::directory_iterator(Folder())) {
                EXPECT_EQ(entry.path().filename(), "preferences.json");
            }
        }
        auto reader = Open();
        EXPECT_EQ(reader->GetInt("level"), 3);
        EXPECT_EQ(reader->GetString("name"), "old");
        EXPECT_FALSE(fs::exists(Aside()));
    }
    EXPECT_TRUE(m_log.Contains(LogLevel::Error, "interrupted"));
}

TEST_F(PreferenceStoreTest, FailedSaveIsRetriedByTheNextSave) {
    auto store = Open();
    store->SetInt("coins", 10);
    store->SetWriteHookForTesting([](AtomicWriteStage) { return false; });
    EXPECT_FALSE(store->Save());
    store->SetWriteHookForTesting({});
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(Open()->GetInt("coins"), 10);
}

TEST_F(PreferenceStoreTest, TemporaryFileLeftByACrashIsIgnoredAndRemoved) {
    {
        auto store = Open();
        store->SetInt("level", 3);
        ASSERT_TRUE(store->Save());
    }
    WriteFile(Folder() / "preferences.json.tmp-Ab12Cd", "{\"int\":{\"level\":");
    auto store = Open();
    EXPECT_EQ(store->GetInt("level"), 3);
    EXPECT_FALSE(fs::exists(Folder() / "preferences.json.tmp-Ab12Cd"));
}

TEST_F(PreferenceStoreTest, UnreadableFileIsMovedAsideNotLost) {
    const std::pair<const char*, std::string> cases[] = {
        {"not JSON", "this is not json"},
        {"empty file", ""},
        {"truncated", "{\"int\":{\"level\":3},\"str"},
        {"array", "[1,2,3]"},
        {"binary", std::string("\x1f\x8b\x08\0\xff\xfe", 6)},
    };
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        fs::remove_all(Folder());
        fs::create_directories(Folder());
        WriteFile(File(), content);
        m_log.Clear();

        auto store = Open();
        EXPECT_TRUE(store->Keys().empty());
        EXPECT_TRUE(m_log.Contains(LogLevel::Error, "preferences.json"));
        EXPECT_FALSE(fs::exists(File()));
        EXPECT_EQ(ReadFile(Aside()), content);

        store->SetInt("fresh", 1);
        ASSERT_TRUE(store->Save());
        EXPECT_EQ(Open()->GetInt("fresh"), 1);
        EXPECT_EQ(ReadFile(Aside()), content);  // the new file did not touch it
    }
    // Only the newest damaged copy is kept.
    WriteFile(File(), "second damage");
    Open();
    EXPECT_EQ(ReadFile(Aside()), "second damage");
}

TEST_F(PreferenceStoreTest, FileThatIsNotAFileIsMovedAside) {
    fs::create_directories(File());  // a folder where the file should be
    auto store = Open();
    EXPECT_TRUE(m_log.Contains(LogLevel::Error, "cannot read"));
    EXPECT_TRUE(fs::is_directory(Aside()));
    store->SetInt("a", 1);
    EXPECT_TRUE(store->Save());
}

TEST_F(PreferenceStoreTest, WrongShapedEntriesAreDroppedAndTheOriginalKept) {
    const std::string original = R"({
        "int": {"good": 1, "text": "x", "fraction": 1.5, "huge": 3000000000, "both": 2},
        "float": {"f": 0.25, "whole": 2, "nan": "NaN", "bad": "nope", "toolarge": 1e300},
        "string": {"s": "ok", "number": 5, "both": "two kinds"},
        "bool": {"b": true}
    })";
    fs::create_directories(Folder());
    WriteFile(File(), original);
    auto store = Open();
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"both", "f", "good", "nan", "s", "whole"}));
    EXPECT_EQ(store->GetInt("good"), 1);
    EXPECT_EQ(store->GetFloat("whole"), 2.0f);
    EXPECT_TRUE(std::isnan(store->GetFloat("nan")));
    EXPECT_EQ(store->GetString("s"), "ok");
    EXPECT_TRUE(m_log.Contains(LogLevel::Error, "wrong shape"));
    EXPECT_EQ(ReadFile(Aside()), original);
    EXPECT_EQ(ReadFile(File()), original);  // nothing written until Save
}

TEST_F(PreferenceStoreTest, TextThatIsNotUtf8IsStoredWithReplacementsAndAWarning) {
    {
        auto store = Open();
        store->SetString("name", "Pump \xff\xfe 7");
        store->SetInt("kept", 3);
        ASSERT_TRUE(store->Save());  // the rest of the file must not be lost over one bad string
    }
    EXPECT_TRUE(m_log.Contains(LogLevel::Warning, "not valid UTF-8"));
    auto reopened = Open();
    EXPECT_EQ(reopened->GetString("name"), "Pump \xEF\xBF\xBD\xEF\xBF\xBD 7");
    EXPECT_EQ(reopened->GetInt("kept"), 3);
}

TEST(MemoryPreferenceStore, RecordsCallsAndSaves) {
    MemoryPreferenceStore store({{"preset", PreferenceValue{5}}});
    EXPECT_EQ(store.GetInt("preset"), 5);
    store.SetInt("permissions_asked", 1);
    store.SetFloat("v", 1.5f);
    store.SetString("s", "t");
    store.DeleteKey("v");
    EXPECT_TRUE(store.SavedTable().empty());
    EXPECT_TRUE(store.Save());
    store.SetFailSaves(true);
    store.SetInt("later", 2);
    EXPECT_FALSE(store.Save());
    store.DeleteAll();
    EXPECT_EQ(store.Calls(), (std::vector<std::string>{"SetInt permissions_asked", "SetFloat v", "SetString s",
                                                       "DeleteKey v", "Save", "SetInt later", "Save", "DeleteAll"}));
    EXPECT_EQ(store.SaveCount(), 2u);
    EXPECT_EQ(store.SavedTable().size(), 3u);  // preset, permissions_asked, s
    EXPECT_FALSE(store.SavedTable().contains("later"));
}

} // namespace
} // namespace engine
