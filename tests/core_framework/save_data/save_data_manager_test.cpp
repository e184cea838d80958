/*
 * Checks the save data manager from typed reads and writes down to the text kept in the preference
 * store. A key name leads to the bucket that lists it, the sub key is appended to form the entry
 * name, and saving writes each changed bucket as one envelope. The tests act out a restart by
 * building a second manager on the same in-memory preferences. They also cover damaged and older
 * stored forms, migration, timed flushing, registration and merging of server data.
 */
#include "core_framework/save_data/save_data_manager.h"

#include <gtest/gtest.h>

#include <limits>

#include <nlohmann/json.hpp>

#include "core_framework/save_data/core_buckets.h"
#include "core_framework/save_data/save_data_interface.h"
#include "engine/platform/base64.h"
#include "engine/platform/gzip.h"
#include "engine/platform/log.h"
#include "engine/platform/preference_store.h"

using namespace BRCore;

namespace {

// Offers one key for each kind of value the manager can store. The names listed here are what
// leads a key to this bucket, so a key that no bucket lists can be neither written nor read.
class BucketTest final : public BucketBase {
public:
    static constexpr std::string_view BUCKET_KEY = "BUCKET_TEST";
    std::string_view GetBucketKey() const override { return BUCKET_KEY; }
    std::vector<std::string_view> KeyNames() const override {
        return {"int_value", "float_value", "bool_value", "long_value", "string_value", "list_value", "dict_value"};
    }
};

// Claims a key name the framework already owns.
class BucketClash final : public BucketBase {
public:
    std::string_view GetBucketKey() const override { return "BUCKET_CLASH"; }
    std::vector<std::string_view> KeyNames() const override { return {"stats_boot_count"}; }
};

// Adds the project's buckets after the framework's own. The two flags switch on the registration
// conflicts that BucketRegistrationRules needs.
struct ProjectBuckets : SaveDataManager::IDelegate {
    bool clash = false;
    bool duplicateBucketKey = false;
    void CreateProjectBuckets(SaveDataManager::BucketList& buckets) override {
        buckets.push_back(std::make_unique<BucketGameplaySubmodule>());
        buckets.push_back(std::make_unique<BucketTest>());
        // This copy also lists the same key names as the first one. It is dropped for its bucket
        // key, so those names do not count as a clash.
        if (duplicateBucketKey) buckets.push_back(std::make_unique<BucketTest>());
        if (clash) buckets.push_back(std::make_unique<BucketClash>());
    }
};

// Undoes the envelope with a separate JSON library, Base64 first and then gzip, so the stored
// format is not judged by the codec that wrote it. A missing field makes at() throw and fails the
// test.
nlohmann::json Unpack(const std::string& stored) {
    auto envelope = nlohmann::json::parse(stored);
    auto packed = engine::Base64Decode(envelope.at("data").get<std::string>());
    EXPECT_TRUE(packed);
    auto text = engine::GzipDecompress(*packed);
    EXPECT_TRUE(text);
    return nlohmann::json::parse(*text);
}

class SaveDataTest : public ::testing::Test {
protected:
    engine::MemoryPreferenceStore prefs;
    ProjectBuckets project;

    // Each call builds a new manager over the same preferences, so calling it again acts as a
    // restart that sees what was saved.
    std::unique_ptr<SaveDataManager> Boot() {
        auto m = std::make_unique<SaveDataManager>(prefs);
        EXPECT_TRUE(m->Initialise(&project));
        return m;
    }
};

TEST_F(SaveDataTest, EveryKindAndSubKeySurvivesARestart) {
    {
        auto m = Boot();
        m->SetInt("int_value", -7);
        // The same key with and without a sub key makes two independent entries, -7 and 42.
        m->SetInt("int_value", 42, "_l3");
        m->SetFloat("float_value", 0.1f, "_l3");
        m->SetBool("bool_value", true, "_l3");
        m->SetLong("long_value", 1'620'000'000'000, "_l3");
        m->SetString("string_value", "caf\xc3\xa9 \"quoted\"", "_l3");
        m->SetList<int>("list_value", {3, 1, 2}, "_l3");
        m->SetDictionary<std::string, int>("dict_value", {{"a", 1}, {"b", 2}}, "_l3");
        EXPECT_TRUE(m->Save());
    }
    auto m = Boot();
    EXPECT_EQ(m->GetInt("int_value"), -7);
    EXPECT_EQ(m->GetInt("int_value", 0, "_l3"), 42);
    EXPECT_EQ(m->GetFloat("float_value", 0, "_l3"), 0.1f);
    EXPECT_TRUE(m->GetBool("bool_value", false, "_l3"));
    EXPECT_EQ(m->GetLong("long_value", 0, "_l3"), 1'620'000'000'000);
    EXPECT_EQ(m->GetString("string_value", "", "_l3"), "caf\xc3\xa9 \"quoted\"");
    EXPECT_EQ(m->GetList<int>("list_value", "_l3"), (std::vector<int>{3, 1, 2}));
    auto dict = m->GetDictionary<std::string, int>("dict_value", "_l3");
    EXPECT_EQ(dict, (std::map<std::string, int>{{"a", 1}, {"b", 2}}));

    // The entry is the key name with the sub key appended, in the key's bucket.
    const SaveTable& table = m->GetBucketByBucketKey("BUCKET_TEST")->GetData();
    // The sub key is appended as it stands, so it must bring its own separator: "int_value" and
    // "_l3" give "int_value_l3".
    EXPECT_TRUE(table.count("int_value_l3"));
    EXPECT_TRUE(table.count("int_value"));
    // Bools and longs keep their stored encodings: 1 and decimal text.
    EXPECT_EQ(std::get<int32_t>(table.at("bool_value_l3")), 1);
    // std::get throws if the entry holds another kind, so this checks the stored kind as well as
    // the value.
    EXPECT_EQ(std::get<std::string>(table.at("long_value_l3")), "1620000000000");
}

TEST_F(SaveDataTest, StoredBucketIsAnEnvelopeOfBase64Gzip) {
    auto m = Boot();
    m->SetInt("stats_boot_count", 3);
    m->Save();
    auto envelope = nlohmann::json::parse(prefs.GetString("BUCKET_USE_STATS"));
    EXPECT_EQ(envelope.at("version"), "0.0.1.0");
    EXPECT_EQ(envelope.at("compressed"), true);
    // The table holds just the entry that was set. The bucket's other keys are not filled in with
    // defaults.
    EXPECT_EQ(Unpack(prefs.GetString("BUCKET_USE_STATS")), nlohmann::json({{"stats_boot_count", 3}}));
    // Untouched buckets are not written at all.
    EXPECT_FALSE(prefs.HasKey("BUCKET_DEVICE"));
}

TEST_F(SaveDataTest, MissingEntriesFallBackToPlainPreferencesExceptLongs) {
    // These are plain preferences outside any bucket, written before the manager starts.
    prefs.SetInt("int_value", 11);
    prefs.SetFloat("float_value", 2.5f);
    prefs.SetString("string_value", "plain");
    prefs.SetString("long_value", "99");
    prefs.SetInt("bool_value", 1);
    auto m = Boot();
    // The sub key plays no part in the fall-back.
    EXPECT_EQ(m->GetInt("int_value", 7, "_l3"), 11);
    EXPECT_EQ(m->GetFloat("float_value", 0, "_l1"), 2.5f);
    EXPECT_EQ(m->GetString("string_value", "def"), "plain");
    // A bool falls back to the plain int, where 1 reads as true.
    EXPECT_TRUE(m->GetBool("bool_value", false));
    // The plain "99" is passed over and the caller's default 5 comes back.
    EXPECT_EQ(m->GetLong("long_value", 5), 5);
    // An entry wins over the plain preference.
    m->SetInt("int_value", 12, "_l3");
    EXPECT_EQ(m->GetInt("int_value", 7, "_l3"), 12);
}

TEST_F(SaveDataTest, ReadsOfOtherKindsAndUnownedKeys) {
    auto m = Boot();
    // Setters do not tie a key to a kind, so each key is given a value of another kind than the
    // one read below.
    m->SetString("long_value", "not a number");
    m->SetInt("string_value", 5);
    m->SetString("int_value", "5");
    m->SetInt("float_value", 3);
    // The reads run while the array is built, from top to bottom. The order matters for
    // "long_value": its text must be read as 0 before a later case overwrites it with the int 4.
    struct Case {
        const char* what;
        bool ok;
    } cases[] = {
        {"unparsable long reads 0", m->GetLong("long_value", 9) == 0},
        {"int stored, string asked: default", m->GetString("string_value", "d") == "d"},
        {"text stored, int asked: default", m->GetInt("int_value", -1) == -1},
        {"int stored, float asked: converted", m->GetFloat("float_value", 0) == 3.0f},
        {"int stored, long asked: default", (m->SetInt("long_value", 4), m->GetLong("long_value", 8) == 8)},
        {"bool default true on a missing entry", m->GetBool("bool_value", true)},
        {"unowned key reads the default", m->GetInt("nobody_owns_this", 7) == 7},
    };
    for (const auto& c : cases) EXPECT_TRUE(c.ok) << c.what;

    // A valid value goes in first, so the check below can tell a refused write from one that
    // replaced or removed the entry.
    m->SetFloat("float_value", 1.5f);
    {
        engine::LogCapture quiet;
        m->SetFloat("float_value", std::numeric_limits<float>::quiet_NaN());
        m->SetFloat("float_value", std::numeric_limits<float>::infinity(), "_l1");
        // One error for each refused write, with or without a sub key.
        EXPECT_EQ(quiet.Count(engine::LogLevel::Error), 2u);
    }
    EXPECT_EQ(m->GetFloat("float_value"), 1.5f) << "a non-finite float would make the bucket unwritable";
    EXPECT_TRUE(m->Save());

    prefs.SetInt("nobody_owns_this", 3);
    EXPECT_EQ(m->GetInt("nobody_owns_this", 7), 7) << "no bucket: no plain fall-back either";
    {
        engine::LogCapture log;
        m->SetInt("nobody_owns_this", 1, "_s2");
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"nobody_owns_this\"")) << "a dropped write is named";
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "nobody_owns_this_s2"));
    }
    // SaveToDisk returns the number of buckets written. The save above has already written the
    // earlier changes, so 0 means the unowned write marked nothing as changed.
    EXPECT_EQ(m->SaveToDisk(), 0) << "the unowned write changed no bucket";
}

// Blanks around the number and one leading sign are accepted; other extra characters, an empty
// text or a value outside 64 bits give 0.
TEST_F(SaveDataTest, StoredLongsReadOnlyFromWholeDecimalText) {
    const struct {
        const char* stored;
        int64_t expected;
    } cases[] = {
        {"1620000000000", 1'620'000'000'000},
        {"-42", -42},
        {"+42", 42},
        {" 7\t", 7},
        {"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {"9223372036854775808", 0},  // out of range
        {"", 0},
        {"  ", 0},
        {"+", 0},
        {"+-5", 0},
        {"12abc", 0},
        {"1.5", 0},
        {"1e3", 0},
        {"0x10", 0},
        {"1,000", 0},
        {"1 2", 0},
    };
    auto m = Boot();
    for (const auto& c : cases) {
        // Written as a string because longs are stored as decimal text, which lets the test place
        // texts that SetLong would not produce.
        m->SetString("long_value", c.stored);
        // The default is 99, so a result of 0 shows that the entry was found but could not be
        // parsed. The default is for entries that are missing.
        EXPECT_EQ(m->GetLong("long_value", 99), c.expected) << '"' << c.stored << '"';
    }
}

TEST_F(SaveDataTest, DeletedEntriesDoNotComeBackFromThePlainPreference) {
    prefs.SetInt("int_value", 3);  // how an older build kept it
    auto m = Boot();
    m->SetInt("int_value", 5);
    // With an empty sub key the plain preference is removed along with the entry. If it stayed,
    // the next read would fall back to it and return 3 instead of the default.
    m->DeleteKeyInternal("int_value", "");
    EXPECT_EQ(m->GetInt("int_value", -1), -1);
    EXPECT_FALSE(prefs.HasKey("int_value"));

    // With a sub key the plain preference stays: other sub keys still read it.
    prefs.SetInt("int_value", 3);
    m->SetInt("int_value", 5, "_a");
    m->DeleteKeyInternal("int_value", "_a");
    // The "_a" entry is gone, so the read falls back to the plain 3 and not to the default -1.
    EXPECT_EQ(m->GetInt("int_value", -1, "_a"), 3);
}

TEST_F(SaveDataTest, EnvelopeMarkedUncompressedIsReadAsTheTableItself) {
    // There is no "data" field here: the entries stand beside the "compressed" mark in the same
    // object.
    prefs.SetString(std::string(BucketTest::BUCKET_KEY),
                    R"({"compressed": false, "int_value": 4, "string_value": "kept"})");
    auto m = Boot();
    EXPECT_EQ(m->GetInt("int_value"), 4);
    EXPECT_EQ(m->GetString("string_value"), "kept");
    // Changing one entry makes the next save write the whole bucket, so "string_value" survives
    // only if it was loaded into the table.
    m->SetInt("int_value", 6);
    ASSERT_TRUE(m->Save());
    auto again = Boot();
    EXPECT_EQ(again->GetInt("int_value"), 6);
    EXPECT_EQ(again->GetString("string_value"), "kept") << "nothing stored is lost when the bucket is written again";
}

TEST_F(SaveDataTest, SavesOnlyChangedBucketsAndKeepsUnsavedChanges) {
    auto m = Boot();
    m->SetInt("int_value", 1);
    m->DeleteKeyInternal("int_value", "_missing");  // deleting nothing must not clear the mark
    EXPECT_EQ(m->SaveToDisk(), 1);
    EXPECT_EQ(m->SaveToDisk(), 0);
    prefs.ClearCalls();
    m->Save();
    // With no changed bucket, Save still calls the store's own Save once, but sets no string.
    EXPECT_EQ(prefs.Calls(), (std::vector<std::string>{"Save"}));

    // A deletion is a change too: the bucket is written again without the entry.
    m->DeleteKeyInternal("int_value", "");
    EXPECT_EQ(m->SaveToDisk(), 1);
    EXPECT_EQ(m->GetInt("int_value", 4), 4);
}

TEST_F(SaveDataTest, ChangesAreFlushedAtMostOncePerIntervalWhileDirty) {
    auto m = Boot();
    prefs.ClearCalls();
    // The steps share one manager, so each result depends on the saves before it. A flush needs
    // both a waiting change and at least 30 s since the last save.
    struct Step {
        double now;
        bool change;
        bool saves;
    } steps[] = {
        {1, false, false},    // nothing changed
        {2, true, false},     // changed, but the last save (the boot) is 2 s ago
        {29.9, false, false},
        {30.0, false, true},  // 30 s since the last save, with a change waiting
        {31, true, false},    // a new change waits for the next interval
        {59.9, false, false},
        {60.0, false, true},
        {200, false, false},  // nothing left to write
    };
    int value = 0;
    for (const Step& step : steps) {
        if (step.change) m->SetInt("int_value", ++value);
        EXPECT_EQ(m->FlushIfDue(step.now), step.saves) << step.now;
    }
    // The two saves are those at 30.0 and 60.0. The step at 200 is long overdue but has no change
    // to write.
    EXPECT_EQ(prefs.SaveCount(), 2u);
    EXPECT_EQ(prefs.SavedTable().count("BUCKET_TEST"), 1u);

    // A save at one of the game's own save points restarts the interval.
    m->SetInt("int_value", ++value);
    m->FlushIfDue(210);
    m->Save();
    m->SetInt("int_value", ++value);
    // The interval now counts from 210: 230 is only 20 s later and keeps the change waiting, while
    // 240 is 30 s later and writes it.
    EXPECT_FALSE(m->FlushIfDue(230));
    EXPECT_TRUE(m->FlushIfDue(240));
}

TEST_F(SaveDataTest, NamesAndTextsThatAreNotUtf8AreRefused) {
    auto m = Boot();
    engine::LogCapture log;
    m->SetString("string_value", "kept");
    // A lone byte E9 at the end of a text is an unfinished UTF-8 sequence. The write is refused as
    // a whole, so the earlier "kept" stays.
    m->SetString("string_value", "caf\xe9");
    // The sub key becomes part of the entry name, so it has to be valid UTF-8 as well. The bytes
    // FF and FE never occur in UTF-8.
    m->SetInt("int_value", 1, "\xff");
    m->SetInt("int_value", 2, "\xfe");
    EXPECT_EQ(m->GetString("string_value"), "kept");
    EXPECT_EQ(m->GetBucketByBucketKey("BUCKET_TEST")->GetData().size(), 1u) << "neither broken sub key was stored";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "refused a write to \"string_value\""));
    // One error for the text and one for each of the two sub keys.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3u);
}

TEST_F(SaveDataTest, DeleteByKeyAloneAlsoDropsThePlainPreference) {
    prefs.SetInt("int_value", 3);
    auto m = Boot();
    m->SetInt("int_value", 5);
    // Leaving out the sub key works like passing an empty one.
    m->DeleteKeyInternal("int_value");
    EXPECT_FALSE(prefs.HasKey("int_value"));
    EXPECT_EQ(m->GetInt("int_value", -1), -1);

    m->SetInt("stats_boot_count", 2);
    m->Save();
    // The stored bucket is removed at once, without a further Save, and the value in memory goes
    // with it.
    m->DeleteAll();
    EXPECT_FALSE(prefs.HasKey("BUCKET_USE_STATS"));
    EXPECT_EQ(m->GetInt("stats_boot_count"), 0);
}

TEST_F(SaveDataTest, ListsAndDictionariesReadEmptyFromBadText) {
    auto m = Boot();
    m->SetString("list_value", "{not json");
    EXPECT_TRUE(m->GetList<int>("list_value").empty());
    // A list is kept as text, an object with its elements under "savedList". Asking for ints finds
    // a string and gives an empty list, while the same text read as strings gives "a".
    m->SetString("list_value", R"({"savedList":["a"]})");
    EXPECT_TRUE(m->GetList<int>("list_value").empty()) << "wrong element kind";
    EXPECT_EQ(m->GetList<std::string>("list_value"), std::vector<std::string>{"a"});
    // Keys and values are paired by position. "x" gets 1, and "y" has no partner and is left out.
    m->SetString("dict_value", R"({"key":["x","y"],"value":[1]})");
    EXPECT_EQ((m->GetDictionary<std::string, int>("dict_value")), (std::map<std::string, int>{{"x", 1}}));
    EXPECT_TRUE((m->GetDictionary<std::string, int>("missing_key")).empty());
}

TEST_F(SaveDataTest, OlderPlainTableLoads) {
    // This form has no envelope at all, so the top-level object is read as the table.
    prefs.SetString("BUCKET_USE_STATS", R"({"stats_boot_count":5,"stats_install_time":"1620000000000"})");
    auto m = Boot();
    EXPECT_EQ(m->GetInt("stats_boot_count"), 5);
    EXPECT_EQ(m->GetLong("stats_install_time"), 1'620'000'000'000);
}

TEST_F(SaveDataTest, CorruptBucketStaysUsableAndKeepsItsBytes) {
    std::string validTable = engine::Base64Encode(engine::GzipCompress(R"({"vendor_id":"v"})"));
    struct Case {
        const char* what;
        std::string stored;
    } cases[] = {
        {"bad JSON", "{\"version\":\"0.0.1.0\",\"compressed\":tr"},
        {"not a table", "[1,2,3]"},
        {"bad Base64", R"({"version":"0.0.1.0","compressed":true,"data":"@@notbase64@@"})"},
        {"bad gzip", R"({"version":"0.0.1.0","compressed":true,"data":")" + engine::Base64Encode("not gzip at all") +
                         "\"}"},
        {"bad JSON inside", R"({"version":"0.0.1.0","compressed":true,"data":")" +
                                engine::Base64Encode(engine::GzipCompress("{\"a\":")) + "\"}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own store, so a bucket set aside by one case cannot be seen by the
        // next.
        engine::MemoryPreferenceStore store;
        store.SetString("BUCKET_USE_STATS", c.stored);
        store.SetString("BUCKET_DEVICE", R"({"version":"0.0.1.0","compressed":true,"data":")" + validTable + "\"}");
        engine::LogCapture quiet;
        SaveDataManager m(store);
        // A damaged bucket does not make start-up fail. It is logged and marked, and its entries
        // read as missing.
        ASSERT_TRUE(m.Initialise(nullptr));
        EXPECT_TRUE(quiet.Contains(engine::LogLevel::Error, "BUCKET_USE_STATS"));
        EXPECT_TRUE(m.GetBucketByBucketKey("BUCKET_USE_STATS")->IsDamaged());

        EXPECT_EQ(m.GetString("vendor_id"), "v") << "other buckets intact";
        EXPECT_EQ(m.GetInt("stats_boot_count", -1), -1);

        // Saving other changes leaves the unreadable bytes alone.
        m.SetString("vendor_id", "w");
        // Only the bucket of "vendor_id" has changed, so the damaged one is not written.
        m.Save();
        EXPECT_EQ(store.GetString("BUCKET_USE_STATS"), c.stored);

        // A deliberate change replaces it and sets the old text aside.
        m.SetInt("stats_boot_count", 1);
        m.Save();
        // The old text moves to the bucket key with ".corrupt" added, unchanged byte for byte,
        // before the new table takes its place.
        EXPECT_EQ(store.GetString("BUCKET_USE_STATS.corrupt"), c.stored);
        SaveDataManager again(store);
        ASSERT_TRUE(again.Initialise(nullptr));
        EXPECT_EQ(again.GetInt("stats_boot_count"), 1);
        EXPECT_EQ(again.GetString("vendor_id"), "w");
    }
}

TEST_F(SaveDataTest, LegacyProgressIsMigratedOnce) {
    // Old entry inside the toolkit bucket.
    {
        engine::MemoryPreferenceStore store;
        store.SetString("BUCKET_GAMEPLAYSUBMODULE", R"({"progress_manager_stage":4,"best_score":10})");
        SaveDataManager m(store);
        ASSERT_TRUE(m.Initialise(&project));
        // The old name's value now answers to the name ending in "_index".
        EXPECT_EQ(m.GetInt("progress_manager_stage_index"), 4);
        EXPECT_EQ(m.GetInt("progress_manager_level_index", -1), -1) << "no old level: nothing moved";
        m.Save();
        auto table = Unpack(store.GetString("BUCKET_GAMEPLAYSUBMODULE"));
        // The old entry has left this bucket and the new one is not here either, so the value was
        // moved to another bucket. "best_score" is untouched.
        EXPECT_EQ(table, nlohmann::json({{"best_score", 10}}));
    }
    // A stale plain preference must not overwrite progress made since.
    {
        engine::MemoryPreferenceStore store;
        store.SetInt("progress_manager_level", 2);
        {
            SaveDataManager m(store);
            ASSERT_TRUE(m.Initialise(&project));
            EXPECT_EQ(m.GetInt("progress_manager_level_index"), 2) << "first boot migrates the plain preference";
            m.SetInt("progress_manager_level_index", 6);
            m.Save();
        }
        // The second boot finds the plain 2 again, but the 6 saved since then must stand.
        SaveDataManager m(store);
        ASSERT_TRUE(m.Initialise(&project));
        EXPECT_EQ(m.GetInt("progress_manager_level_index"), 6);
        EXPECT_TRUE(store.HasKey("progress_manager_level")) << "plain preferences are left alone";
    }
}

TEST_F(SaveDataTest, BucketRegistrationRules) {
    project.duplicateBucketKey = true;
    {
        auto m = Boot();
        int tests = 0;
        // The comparison adds 1 for each bucket with that key and 0 for the others.
        for (auto& b : m->Buckets()) tests += b->GetBucketKey() == "BUCKET_TEST";
        EXPECT_EQ(tests, 1) << "a second bucket with a held bucket key is dropped";
        EXPECT_EQ(m->Buckets().front()->GetBucketKey(), "BUCKET_DEVICE");
        // The framework's buckets come first and end at index 11, so the project's start at 12.
        EXPECT_EQ(m->Buckets()[11]->GetBucketKey(), "BUCKET_ATTRIBUTION");
        EXPECT_EQ(m->Buckets()[12]->GetBucketKey(), "BUCKET_GAMEPLAYSUBMODULE");
    }
    project.clash = true;
    engine::LogCapture quiet;
    // Built directly because Boot expects success. A key name claimed by two buckets makes
    // Initialise fail, whereas a repeated bucket key only drops the later bucket.
    SaveDataManager m(prefs);
    EXPECT_FALSE(m.Initialise(&project));
    EXPECT_TRUE(quiet.Contains(engine::LogLevel::Error, "stats_boot_count"));
}

TEST(FrameworkSaveInterface, KeepsTheToolkitsValuesBeforeAnyGameAddsBuckets) {
    engine::MemoryPreferenceStore prefs;
    BRCore::SaveDataInterface framework;
    {
        SaveDataManager m(prefs);
        // The framework's own delegate is used with no game class on top, so the toolkit's keys
        // must have their buckets from it alone.
        ASSERT_TRUE(m.Initialise(&framework));
        for (const char* key : {"simple_bank_money", "best_score", "current_xp", "unlocked_items"})
            EXPECT_NE(m.GetBucketForKey(key), nullptr) << key;
        engine::LogCapture log;
        m.SetInt("simple_bank_money", 250);
        // A write to a key without a bucket would be dropped with an error, so a silent log shows
        // that this one was accepted.
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
        ASSERT_TRUE(m.Save());
    }
    SaveDataManager again(prefs);
    ASSERT_TRUE(again.Initialise(&framework));
    EXPECT_EQ(again.GetInt("simple_bank_money"), 250);
}

TEST(BucketServerMerge, AddsOnlyWhatTheLocalTableLacks) {
    struct Merging final : BucketBase {
        // Names in this set are skipped when server entries are added to the local table.
        Merging() { m_keysToIgnoreOnServerLoad.insert("ignored"); }
        std::string_view GetBucketKey() const override { return "BUCKET_MERGE"; }
        std::vector<std::string_view> KeyNames() const override { return {"score", "ignored", "extra"}; }
        // Compares the entry "score_l1", the key joined with the sub key, and keeps the greater
        // int.
        void HandleBucketServerData(const SaveTable& server) override { CompareKeysGreater(server, "score", "_l1"); }
    } bucket;
    bucket.SetValue("score_l1", int32_t{3});
    bucket.SetValue("kept", std::string("local"));
    // A plain table without an envelope is accepted here. Of its entries, 9 beats the local 3,
    // "kept" already exists, "ignored" is skipped and "extra" is new.
    bucket.HandleServerData(R"({"score_l1":9,"kept":"server","ignored":1,"extra":[1,2]})");
    const SaveTable& t = bucket.GetData();
    EXPECT_EQ(std::get<int32_t>(t.at("score_l1")), 9) << "the greater server int wins";
    EXPECT_EQ(std::get<std::string>(t.at("kept")), "local");
    EXPECT_FALSE(t.count("ignored"));
    // The elements stay the same, but the text is spaced the codec's way: [1,2] is held as [1, 2].
    EXPECT_EQ(std::get<SaveRawJson>(t.at("extra")).text, "[1, 2]") << "nested values are kept verbatim";
    bucket.HandleServerData("not json");  // ignored
    // The reference shows the live table, so this also proves that the unreadable text changed
    // nothing: "score_l1", "kept" and "extra" remain.
    EXPECT_EQ(t.size(), 3u);
}

}  // namespace
