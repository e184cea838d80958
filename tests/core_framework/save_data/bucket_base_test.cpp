#include "core_framework/save_data/bucket_base.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core_framework/save_data/bucket_codec.h"
#include "core_framework/utilities/application.h"
#include "engine/platform/log.h"
#include "engine/platform/preference_store.h"

using namespace BRCore;

namespace {

class BucketFixture final : public BucketBase {
public:
    static constexpr std::string_view BUCKET_KEY = "BUCKET_FIXTURE";
    std::string_view GetBucketKey() const override { return BUCKET_KEY; }
    std::vector<std::string_view> KeyNames() const override { return {"int_value"}; }
};

// The kept bytes were written with this build's version; the version is
// the envelope's only part that changes from build to build.
std::string WithThisVersion(std::string stored) {
    const std::string kept = "\"version\":\"0.0.1.0\"";
    const size_t at = stored.find(kept);
    EXPECT_NE(at, std::string::npos);
    return stored.replace(at, kept.size(),
                          "\"version\":\"" + std::string(Application::APPLICATION_VERSION) + "\"");
}

// What the bucket stores must be what a fresh write of its table gives.
void ExpectStoredIsAFreshWrite(const BucketBase& bucket, const engine::MemoryPreferenceStore& prefs,
                               const std::string& step) {
    const auto fresh = BucketCodec::EncodeEnvelope(bucket.GetData(), Application::APPLICATION_VERSION);
    ASSERT_TRUE(fresh) << step;
    EXPECT_EQ(prefs.GetString(bucket.GetBucketKey()), *fresh) << step;
    EXPECT_EQ(bucket.BuildDecompressedData(), BucketCodec::EncodeTable(bucket.GetData())) << step;
}

}  // namespace

// Stored buckets are read by older builds and the backend: a bucket saved,
// changed in every way (a value replaced, a kind changed, an entry deleted,
// entries added first, last and between, one added and deleted again) and
// saved again is stored as exactly these bytes each time. The compressed
// data is libdeflate's at level 6 of the table text above it.
TEST(BucketSaves, AFixtureBucketIsStoredAsTheKeptBytes) {
    struct Kept {
        const char* table;
        const char* stored;
    };
    const Kept kept[] = {
        {R"fx({"a_null":null, "bool_value":true, "float_value_big":1.00000002004088E+20, "float_value_l3":0.100000001490116, "int_value":-42, "int_value_l3":7, "key \"quoted\" \u20ac":"", "long_value":1700000000000, "raw_list":[1, 2.5, "x", {"k":null}], "string_value":"caf\u00e9 \"q\" \\ \n\t\u0001"})fx",
         R"fx({"version":"0.0.1.0", "compressed":true, "data":"H4sIAAAAAAAA/12PywrCMBBFf2W4W8cyifWVvV9hpESNUgwN1sQH4r9LraJ4F7M43Adzh6uaHAJMd5mwjjFUZxeyh0lt9kzYhehSz6p1vYdRhfTSIqXMZouBlj9fGMFIod4+Vc5FqQkT6iZ92oel/gWvyJQJB38ji2OOyW8tyGYtbgMDMCHEZv/Jq6l8xYTWXapQnxLMUjHpYsyEK5juOPTfPVZMOKW2/nZg43Y2i/h5N9mtWbKNTR0ThccT7gOtUB8BAAA="})fx"},
        {R"fx({"a_null":null, "aa_first":1, "float_value_big":1.00000002004088E+20, "float_value_l3":"now a text", "int_value":-42, "int_value_l3":8, "int_value_l4":9, "key \"quoted\" \u20ac":"", "long_value":1700000000000, "raw_list":[1, 2.5, "x", {"k":null}], "string_value":"caf\u00e9 \"q\" \\ \n\t\u0001", "zz_last":2.5})fx",
         R"fx({"version":"0.0.1.0", "compressed":true, "data":"H4sIAAAAAAAA/12PzU7DMBCEX2U1V0y0NqlIfecpMLKW4lRWLUekNi2t+u7IFNSfOexhdvSN5gjxuaYE264iiPgxztsCqxVhTJMU/yWpBv8e17C647MMc8/D8PJg+C6XnmCRpx0JlbAvUISY/56wj725Nn7Tw63Twy4VYRO+yeGzTiV8OJCrhmUFiwZMU17/E/UzX6QIs+x8im3Bq1ZkuoUi7KHoiM155elNEbZljhcGVjK6yhyWrbK1OXLZleaxbo2Hg0/SoKZbnH4ATUZJKDYBAAA="})fx"},
        {R"fx({"a_null":null, "aa_first":1, "float_value_big":1.00000002004088E+20, "float_value_l3":"now a text", "int_value":-43, "int_value_l3":8, "int_value_l4":9, "key \"quoted\" \u20ac":"", "long_value":1700000000000, "raw_list":[1, 2.5, "x", {"k":null}], "string_value":"caf\u00e9 \"q\" \\ \n\t\u0001", "zz_last":2.5})fx",
         R"fx({"version":"0.0.1.0", "compressed":true, "data":"H4sIAAAAAAAA/12PUU8CMRCE/8pmXq2XbTni0Xd/hTXNij3S0PTi0QpC+O+mokGYh32YnXyTOUF8rinBtqsIIn6M867AakUY0yTFf0qqwb/FDazu+CLD3PMwPD8YvsulBSzytCehEg4FihDz7xP2sV/8N37Sw63Tw64UYRu+yOGjTiW8O5CrhmUNiwZMU978EfUTX6UIs+x9im3Bi1ZkuqUiHKDohO1l5flVEXZljlcG1jK6yhxWrbK1OXLZleaxbo3Ho0/SoKZbnr8B1vyXAjYBAAA="})fx"},
    };
    engine::MemoryPreferenceStore prefs;
    BucketFixture bucket;
    const auto save = [&](BucketBase& saved, const Kept& k, const char* step) {
        EXPECT_TRUE(saved.SaveToDisk(prefs)) << step;
        EXPECT_EQ(saved.BuildDecompressedData(), std::string(k.table)) << step;
        EXPECT_EQ(prefs.GetString(BucketFixture::BUCKET_KEY), WithThisVersion(k.stored)) << step;
    };

    bucket.SetValue("int_value", int32_t{-42});
    bucket.SetValue("int_value_l3", int32_t{7});
    bucket.SetValue("float_value_l3", 0.1f);
    bucket.SetValue("float_value_big", 1e20f);
    bucket.SetValue("long_value", int64_t{1'700'000'000'000});
    bucket.SetValue("bool_value", true);
    bucket.SetValue("string_value", std::string("caf\xc3\xa9 \"q\" \\ \n\t\x01"));
    bucket.SetValue("key \"quoted\" \xe2\x82\xac", std::string(""));
    bucket.SetValue("raw_list", SaveRawJson{"[1, 2.5, \"x\", {\"k\": null}]"});
    bucket.SetValue("a_null", std::monostate{});
    save(bucket, kept[0], "first save");

    bucket.SetValue("int_value_l3", int32_t{8});
    bucket.SetValue("float_value_l3", std::string("now a text"));
    bucket.DeleteKey("bool_value");
    bucket.SetValue("aa_first", int32_t{1});
    bucket.SetValue("zz_last", 2.5f);
    bucket.SetValue("int_value_l4", int32_t{9});
    save(bucket, kept[1], "second save");

    bucket.SetValue("mid_added", int32_t{1});
    bucket.DeleteKey("mid_added");
    bucket.SetValue("int_value", int32_t{-43});
    save(bucket, kept[2], "third save");

    // Loaded into a new bucket, the same table is stored the same way.
    BucketFixture loaded;
    ASSERT_TRUE(loaded.LoadFromDisk(prefs));
    loaded.SetValue("int_value", int32_t{-43});
    save(loaded, kept[2], "after a load");
}

// A bucket writes again only the entries changed since its last save and
// copies the rest of its kept text: after any mix of changes the stored
// text is still a fresh write of the table. Random changes over a small set
// of names (plain ones and ones that need escapes), every kind of value, and
// saves in between; with deletes of the first and last entries, whole
// rewrites past the change limit, a table that cannot be written, a load,
// a server merge and a bucket emptied.
TEST(BucketSaves, KeptTextIsAFreshWriteAfterAnyChanges) {
    std::mt19937 random(20261227);
    const auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    std::vector<std::string> names;
    for (int i = 0; i < 150; ++i) names.push_back("entry_" + std::to_string(i * 7919 % 1000));
    names.insert(names.end(), {"", "a", "zzz_last", "q\"uote", "back\\slash", "caf\xc3\xa9", "tab\tname"});
    const auto value = [&]() -> SaveValue {
        switch (pick(8)) {
            case 0: return std::monostate{};
            case 1: return pick(2) == 0;
            case 2: return static_cast<int32_t>(random());
            case 3: return static_cast<int64_t>(random()) << 20;
            case 4: return static_cast<float>(pick(100000)) / 64.0f;
            case 5: return std::string("text ") + std::to_string(pick(100));
            case 6: return std::string("esc\"aped\n\xe2\x82\xac");
            default: return SaveRawJson{"[" + std::to_string(pick(10)) + ", {\"k\": true}]"};
        }
    };

    engine::MemoryPreferenceStore prefs;
    BucketFixture bucket;
    engine::LogCapture log;
    for (int step = 0; step < 400; ++step) {
        const std::string at = "step " + std::to_string(step);
        // A few changes between saves, sometimes many more than the bucket notes.
        const size_t changes = step % 50 == 25 ? 300 : pick(12);
        for (size_t c = 0; c < changes; ++c) {
            const std::string& name = names[pick(names.size())];
            if (pick(5) == 0) bucket.DeleteKey(name);
            else bucket.SetValue(name, value());
        }
        if (step % 40 == 10 && !bucket.GetData().empty()) {
            bucket.DeleteKey(bucket.GetData().begin()->first);
            bucket.DeleteKey(bucket.GetData().rbegin()->first);
        }
        if (step % 60 == 30) {
            // Not written: the save is refused and tried again once mended.
            bucket.SetValue("broken", SaveRawJson{"[1,"});
            EXPECT_FALSE(bucket.SaveToDisk(prefs)) << at;
            bucket.SetValue("broken", int32_t{1});
        }
        if (step % 70 == 35) {
            BucketFixture other;
            other.SetValue("from_server_" + std::to_string(step), int32_t{step});
            other.SetValue(bucket.GetData().empty() ? "a" : bucket.GetData().begin()->first, int32_t{-1});
            bucket.HandleServerData(*other.BuildCompressedData());
        }
        if (step % 90 == 45) bucket.SetValue("entry_again", int32_t{step});
        bucket.SaveToDisk(prefs);
        ExpectStoredIsAFreshWrite(bucket, prefs, at);
        if (step % 100 == 99) {
            ASSERT_TRUE(bucket.LoadFromDisk(prefs)) << at;
            bucket.SetValue("after_load", int32_t{step});
            bucket.SaveToDisk(prefs);
            ExpectStoredIsAFreshWrite(bucket, prefs, at + " after a load");
        }
        if (step == 200) {
            bucket.DeleteAll(prefs);
            bucket.SetValue("alone", int32_t{1});
            bucket.SaveToDisk(prefs);
            ExpectStoredIsAFreshWrite(bucket, prefs, "after DeleteAll");
        }
    }
}
