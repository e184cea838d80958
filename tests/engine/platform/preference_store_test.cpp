/*
 * Checks the typed contract of the preference stores and, for the one backed by a file, what
 * survives on disk: round trips, interrupted writes, the previous generation, and damaged,
 * unreadable or huge files. The file tests mostly bring the folder into some state and then open a
 * store on it. The store reads the file at construction, so the outcome shows at once in its
 * values, its aside copies and the captured log. Opening a second store on the same folder shows
 * what really reached the disk.
 */
#include "engine/platform/preference_store.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <fstream>
#include <limits>
#include <ctime>
#include <memory>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/platform/log.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using test_support::ReadFile;

// Writes the bytes straight to the path, without the store's own steps, so a test can plant torn
// or invalid content.
void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
}

class PreferenceStoreTest : public ::testing::Test {
protected:
    // The fixture does not create this folder. A test that plants a file before opening a store
    // has to create it first.
    fs::path Folder() const { return m_folder.Path() / "data"; }
    fs::path File() const { return Folder() / "preferences.json"; }
    // Each call reads the folder afresh into a new store, so a temporary from Open() sees only
    // saved values, not what another store still holds in memory.
    std::unique_ptr<FilePreferenceStore> Open() { return std::make_unique<FilePreferenceStore>(Folder()); }

    test_support::TempFolder m_folder;
    LogCapture m_log;  // expected errors stay out of the test output
};

// The typed contract, checked on both implementations.
TEST_F(PreferenceStoreTest, TypedValuesFallBacksAndReplacement) {
    FilePreferenceStore file(Folder());
    MemoryPreferenceStore memory;
    // Going through the base pointer holds both stores to the same expectations. The loop ends
    // with DeleteAll, and neither store is ever saved here.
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
    // These are values that a trip through text can easily change. Infinity and NaN have no number
    // form in JSON at all, and the sign of -0.0 or the last bits of 0.1f are lost by careless
    // formatting.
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
    // The last string needs its length given, as the zero byte would end it early: 3 + 1 + 6 = 10
    // bytes.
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
        // The fall-back is a value that is not in the table, so a lost entry cannot pass for a
        // stored 0. The integer and string loops do the same with 12345 and "?".
        const float read = reopened->GetFloat("f" + std::to_string(i), 12345.0f);
        // Compares bits, because NaN is not equal to itself and -0.0 == 0.0 would hide a lost
        // sign.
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
    // The value is itself JSON text. It must come back as one string with its quotes escaped, not
    // as a nested object.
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
    // The comparison above treats 1 and 1.0 as equal, so the kind of each number needs a check of
    // its own.
    EXPECT_TRUE(document["int"]["permissions_asked"].is_number_integer());
    EXPECT_TRUE(document["float"]["music"].is_number_float());
}

TEST_F(PreferenceStoreTest, WritesOnlyWhenSomethingChanged) {
    auto store = Open();
    EXPECT_TRUE(store->Save());  // nothing to do
    EXPECT_EQ(store->WriteCount(), 0u);
    EXPECT_FALSE(fs::exists(File()));

    // From here WriteCount goes up by one for each Save that has something to write, and stays
    // where it is for a Save after calls that changed nothing.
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

// Stops a save at each of three stages in turn. Whatever the stage, the old file must keep its
// exact bytes, the store must keep its changes, and a later reader must find level 3 and not 4.
TEST_F(PreferenceStoreTest, InterruptedWriteKeepsThePreviousFile) {
    for (const AtomicWriteStage stage :
         {AtomicWriteStage::TemporaryCreated, AtomicWriteStage::TemporaryWritten, AtomicWriteStage::TemporarySynced}) {
        SCOPED_TRACE(AtomicWriteStageName(stage));
        // Without this the file left by the stage before would take part, and the setup would no
        // longer begin from nothing.
        fs::remove_all(Folder());
        {
            auto store = Open();
            store->SetInt("level", 3);
            store->SetString("name", "old");
            ASSERT_TRUE(store->Save());
        }
        // Taken after the first store is gone, so these bytes are the complete old generation.
        const std::string before = ReadFile(File());
        {
            auto store = Open();
            store->SetInt("level", 4);
            store->SetString("name", "new");
            bool sawTemporary = false;
            // The hook is asked at each stage: true lets the write go on, false ends it there.
            // Stages other than the one under test are waved through.
            store->SetWriteHookForTesting([&](AtomicWriteStage reached) {
                if (reached != stage) {
                    return true;
                }
                // The crash point: the new content sits in the temporary file.
                for (const auto& entry : fs::directory_iterator(Folder())) {
                    // Matches by prefix, because the rest of the temporary name differs from write
                    // to write.
                    sawTemporary |= entry.path().filename().string().starts_with("preferences.json.tmp-");
                }
                return false;
            });
            EXPECT_FALSE(store->Save());
            EXPECT_TRUE(sawTemporary);
            EXPECT_EQ(ReadFile(File()), before);
            EXPECT_TRUE(store->HasUnsavedChanges());  // kept for the next try
            for (const auto& entry : fs::directory_iterator(Folder())) {
                const auto name = entry.path().filename();
                // The failed save has to remove its temporary file. A backup is allowed to be
                // there but is not demanded.
                EXPECT_TRUE(name == "preferences.json" || name == "preferences.json.bak") << name;
            }
        }
        auto reader = Open();
        EXPECT_EQ(reader->GetInt("level"), 3);
        EXPECT_EQ(reader->GetString("name"), "old");
        // An interrupted write is not damage, so nothing may have been moved aside.
        EXPECT_TRUE(reader->AsideCopies().empty());
    }
    EXPECT_TRUE(m_log.Contains(LogLevel::Error, "interrupted"));
}

TEST_F(PreferenceStoreTest, FailedSaveIsRetriedByTheNextSave) {
    auto store = Open();
    store->SetInt("coins", 10);
    store->SetWriteHookForTesting([](AtomicWriteStage) { return false; });
    EXPECT_FALSE(store->Save());
    // An empty hook takes the failing one off. The next Save works without another SetInt, because
    // the failed one left the change marked as unsaved.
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
    // The content is cut off in the middle of the entry for "level", so reading it in place of the
    // real file would not give 3.
    WriteFile(Folder() / "preferences.json.tmp-Ab12Cd", "{\"int\":{\"level\":");
    auto store = Open();
    EXPECT_EQ(store->GetInt("level"), 3);
    EXPECT_FALSE(fs::exists(Folder() / "preferences.json.tmp-Ab12Cd"));
}

TEST_F(PreferenceStoreTest, DamagedFileIsMovedAsideUnderANameOfItsOwn) {
    // The binary case gives its length, 6, because it contains a zero byte. The last case is
    // well-formed JSON, 40 arrays deep, and is refused because the format has no such nesting.
    const std::pair<const char*, std::string> cases[] = {
        {"not JSON", "this is not json"},
        {"empty file", ""},
        {"truncated", "{\"int\":{\"level\":3},\"str"},
        {"array", "[1,2,3]"},
        {"binary", std::string("\x1f\x8b\x08\0\xff\xfe", 6)},
        {"nested past the format", std::string(40, '[') + std::string(40, ']')},
    };
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        // Each case starts with an empty folder, which is why exactly one aside copy is expected
        // below.
        fs::remove_all(Folder());
        fs::create_directories(Folder());
        WriteFile(File(), content);
        // Otherwise the error logged for the case before would satisfy the check on the log.
        m_log.Clear();

        auto store = Open();
        EXPECT_TRUE(store->Keys().empty());
        EXPECT_TRUE(m_log.Contains(LogLevel::Error, "preferences.json"));
        // The damaged file is moved, not copied, so its name is free for the next save.
        EXPECT_FALSE(fs::exists(File()));
        ASSERT_EQ(store->AsideCopies().size(), 1u);
        EXPECT_EQ(ReadFile(store->AsideCopies()[0]), content);

        store->SetInt("fresh", 1);
        ASSERT_TRUE(store->Save());
        EXPECT_EQ(Open()->GetInt("fresh"), 1);
        EXPECT_EQ(ReadFile(store->AsideCopies()[0]), content);  // the new file did not touch it
    }
    // A second damaged file keeps the first copy too.
    WriteFile(File(), "second damage");
    auto store = Open();
    // The folder of the last case is still there with its copy in it. A new store reports that
    // copy as well as its own, the older one first, so the list comes from the folder and not from
    // what this store moved.
    ASSERT_EQ(store->AsideCopies().size(), 2u);
    EXPECT_EQ(ReadFile(store->AsideCopies()[0]), "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]");
    EXPECT_EQ(ReadFile(store->AsideCopies()[1]), "second damage");
}

TEST_F(PreferenceStoreTest, AsideNamesThatAreTakenNeverStopASave) {
    fs::create_directories(Folder());
    WriteFile(File(), "damaged");
    // Every name this second could give is a folder already.
    {
        const std::time_t now = std::time(nullptr);
        // Blocks the stamps of this second and the next two, since the clock may move on before
        // the store is opened. The stamp is in UTC, such as 20240131T120000Z.
        for (std::time_t t = now; t <= now + 2; ++t) {
            std::tm utc{};
            gmtime_r(&t, &utc);
            char stamp[32];
            std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
            fs::create_directories(Folder() / (std::string("preferences.json.corrupt-") + stamp));
        }
    }
    auto store = Open();
    bool copied = false;
    // Looks through the whole list instead of at one index, so the test does not depend on how
    // many entries there are or on their order.
    for (const auto& copy : store->AsideCopies()) copied = copied || ReadFile(copy) == "damaged";
    EXPECT_TRUE(copied) << "another name was found";
    store->SetInt("a", 1);
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(Open()->GetInt("a"), 1);
}

TEST_F(PreferenceStoreTest, FileThatIsNotAFileIsMovedAside) {
    fs::create_directories(File());  // a folder where the file should be
    auto store = Open();
    EXPECT_TRUE(m_log.Contains(LogLevel::Error, "not a regular file"));
    ASSERT_EQ(store->AsideCopies().size(), 1u);
    // The entry is moved as it is, so the copy is still a folder.
    EXPECT_TRUE(fs::is_directory(store->AsideCopies()[0]));
    store->SetInt("a", 1);
    EXPECT_TRUE(store->Save());
}

// Runs `body` as an unprivileged user in a child process when the test runs
// as root (root reads every file, so permissions would prove nothing);
// answers the child's verdict. As another user it runs in this process.
template <class Body>
void AsUnprivilegedUser(const fs::path& open, Body body) {
    if (::geteuid() != 0) {
        body();
        return;
    }
    // The unprivileged user must reach the folder, not the file.
    for (fs::path p = open; !p.empty() && p != p.root_path(); p = p.parent_path())
        fs::permissions(p, fs::perms::others_exec | fs::perms::group_exec, fs::perm_options::add);
    // The child works on its own copy of memory, so failures recorded there don't show up in the
    // parent. Only the exit code brings the verdict back: 0 for passed, 1 for failed, 3 when the
    // privileges could not be dropped.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group has to change first, because after setuid the process is no longer allowed to
        // change it.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        // The child leaves through _exit straight afterwards. That skips destructors, so the
        // fixture's temporary folder is still there for the parent.
        body();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal has no exit code, so this has to hold before the code is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged check failed (3: could not drop privileges)";
}

TEST_F(PreferenceStoreTest, FileItMayNotReadIsLeftExactlyAsItIs) {
    {
        auto store = Open();
        store->SetInt("stats_boot_count", 2);
        ASSERT_TRUE(store->Save());
    }
    const std::string before = ReadFile(File());
    fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
    // Root's file at 0600 is already closed to the child, which runs as another user. Without root
    // the body runs as the owner, so the owner's own access has to be taken away.
    if (::geteuid() != 0) fs::permissions(File(), fs::perms::none);
    AsUnprivilegedUser(Folder(), [&] {
        FilePreferenceStore store(Folder());
        EXPECT_TRUE(store.Keys().empty());
        EXPECT_FALSE(store.CanSave());
        // Values can still be set in memory; it is Save that refuses. Writing here would replace
        // the count of 2 with a 1 that was built on an apparently empty store.
        store.SetInt("stats_boot_count", 1);
        EXPECT_FALSE(store.Save()) << "a file that could not be read is never written over";
        EXPECT_TRUE(store.AsideCopies().empty()) << "not being allowed to read is not damage";
    });
    // Gives the owner access again, or the comparison below could not read the file when the test
    // runs without root.
    fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadFile(File()), before);
    EXPECT_EQ(Open()->GetInt("stats_boot_count"), 2);
}

TEST_F(PreferenceStoreTest, HostileFileIsRefusedWithoutReadingIt) {
    fs::create_directories(Folder());
    {
        std::ofstream file(File(), std::ios::binary);
        // Written in pieces of 1 MiB, so the test does not itself raise the peak by 50 MB before
        // the first measurement.
        const std::string chunk(1 << 20, '[');
        for (int i = 0; i < 50; ++i) file << chunk;  // 50 MB of '['
    }
    struct rusage before {};
    ::getrusage(RUSAGE_SELF, &before);
    auto store = Open();
    struct rusage after {};
    ::getrusage(RUSAGE_SELF, &after);
    EXPECT_TRUE(store->Keys().empty());
    // ru_maxrss is a peak and never falls, so the difference shows only growth during Open. The
    // limit of 16 * 1024 KB is about a third of the file, so loading it whole would stand out.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 16 * 1024) << "peak memory grew by more than 16 MB (in KB)";
    ASSERT_EQ(store->AsideCopies().size(), 1u);
    // The full size, 50 * 1,048,576 = 52,428,800 bytes, shows that the file was moved aside uncut.
    EXPECT_EQ(fs::file_size(store->AsideCopies()[0]), 50u << 20);
    store->SetInt("a", 1);
    EXPECT_TRUE(store->Save());
}

TEST_F(PreferenceStoreTest, OneBrokenByteLosesOnlyItsEntry) {
    // Two of the four entries are not valid UTF-8: in "note" the byte E9 opens a sequence of three
    // bytes but a quote follows, and FF in the last key occurs nowhere in UTF-8.
    const std::string original =
        "{\"int\":{\"stats_boot_count\":5},\"float\":{},\"string\":{\"note\":\"caf\xe9\",\"name\":\"ok\",\"k\xff\":\"x\"}}";
    fs::create_directories(Folder());
    WriteFile(File(), original);
    auto store = Open();
    // Keys are sorted by name across the kinds: "name" comes first, although the int section
    // stands first in the file.
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"name", "stats_boot_count"}));
    EXPECT_EQ(store->GetInt("stats_boot_count"), 5);
    ASSERT_EQ(store->AsideCopies().size(), 1u);
    EXPECT_EQ(ReadFile(store->AsideCopies()[0]), original) << "the damaged entries are kept in the copy";
}

TEST_F(PreferenceStoreTest, PreviousGenerationIsKeptAndRestoredFromDamage) {
    {
        auto store = Open();
        store->SetInt("stats_boot_count", 1);
        ASSERT_TRUE(store->Save());
        EXPECT_FALSE(fs::exists(Folder() / "preferences.json.bak")) << "nothing came before the first file";
        // The second save is the first with a file to replace, so it is the one that turns the
        // count of 1 into the backup.
        store->SetInt("stats_boot_count", 2);
        ASSERT_TRUE(store->Save());
    }
    EXPECT_EQ(FilePreferenceStore(Folder()).GetInt("stats_boot_count"), 2);
    const std::string previous = ReadFile(Folder() / "preferences.json.bak");
    // The search includes the space after the colon, so it depends on how the file is laid out as
    // well as on the value.
    EXPECT_NE(previous.find("\"stats_boot_count\": 1"), std::string::npos) << previous;

    WriteFile(File(), "{\"int\":{\"stats_boot_co");  // torn by a failing disk
    m_log.Clear();
    auto store = Open();
    EXPECT_EQ(store->GetInt("stats_boot_count"), 1) << "back to the previous generation";
    EXPECT_TRUE(m_log.Contains(LogLevel::Error, "restored"));
    // The restored value must be back in the main file after this, where the next store finds it.
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(Open()->GetInt("stats_boot_count"), 1);
    // If saving simply turned the current file into the backup, the torn text would have replaced
    // the only good copy.
    EXPECT_EQ(ReadFile(Folder() / "preferences.json.bak"), previous) << "a damaged file never becomes the previous generation";
}

TEST_F(PreferenceStoreTest, TextThatIsNotUtf8IsRefusedWhereItEnters) {
    auto store = Open();
    store->SetString("name", "Pump 7");
    // FF and FE occur nowhere in UTF-8. The call is refused as a whole, so the earlier "Pump 7" is
    // neither cleared nor stored in part.
    store->SetString("name", "Pump \xff\xfe 7");
    store->SetString("\xff", "a");
    store->SetString("\xfe", "b");
    // C0 AF is an overlong form of "/" (2F), which UTF-8 forbids although the bytes look like a
    // sequence of two.
    store->SetInt("\xc0\xaf", 1);
    EXPECT_TRUE(m_log.Contains(LogLevel::Error, "refused the text for \"name\""));
    // The log shows the bad byte as the four characters \xFF, so the message itself stays readable
    // text.
    EXPECT_TRUE(m_log.Contains(LogLevel::Error, "refused key \"\\xFF\""));
    EXPECT_EQ(store->GetString("name"), "Pump 7") << "what was stored stays";
    EXPECT_EQ(store->Keys(), std::vector<std::string>{"name"});
    ASSERT_TRUE(store->Save());
    EXPECT_FALSE(m_log.Contains(LogLevel::Warning, "UTF-8")) << "nothing invalid reached the file";
}

TEST(MemoryPreferenceStore, RecordsCallsAndSaves) {
    MemoryPreferenceStore store({{"preset", PreferenceValue{5}}});
    EXPECT_EQ(store.GetInt("preset"), 5);
    store.SetInt("permissions_asked", 1);
    store.SetFloat("v", 1.5f);
    store.SetString("s", "t");
    store.DeleteKey("v");
    // Values given to the constructor can be read at once, but they are neither recorded as calls
    // nor counted as saved.
    EXPECT_TRUE(store.SavedTable().empty());
    EXPECT_TRUE(store.Save());
    store.SetFailSaves(true);
    store.SetInt("later", 2);
    // A failing save is still recorded and counted, which gives the SaveCount of 2 below, but it
    // leaves the saved table as it was.
    EXPECT_FALSE(store.Save());
    // Empties only the live values. The saved table still holds what the one successful save
    // wrote.
    store.DeleteAll();
    EXPECT_EQ(store.Calls(), (std::vector<std::string>{"SetInt permissions_asked", "SetFloat v", "SetString s",
                                                       "DeleteKey v", "Save", "SetInt later", "Save", "DeleteAll"}));
    EXPECT_EQ(store.SaveCount(), 2u);
    EXPECT_EQ(store.SavedTable().size(), 3u);  // preset, permissions_asked, s
    EXPECT_FALSE(store.SavedTable().contains("later"));
}

} // namespace
} // namespace engine
