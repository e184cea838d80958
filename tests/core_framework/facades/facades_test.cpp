/*
 * Tests the static Umbrella facade and the Brelvo shortcuts built on it. An Initialise call
 * creates an access around the manager pointers it is given, null ones included; the tests then
 * check that calls answer with defaults when no manager is there, or reach the store, audio or
 * text object supplied. Tests with saved values put a SaveDataManager over an in-memory preference
 * store and initialise it before handing it to Umbrella. The accesses are static, so the fixture
 * resets them around each test.
 */
#include <gtest/gtest.h>

#include "core_framework/facades/brelvo.h"
#include "core_framework/facades/umbrella.h"
#include "core_framework/progress/progress_manager.h"
#include "core_framework/save_data/save_data_manager.h"
#include "engine/platform/preference_store.h"
#include "tests/core_framework/facades/fake_audio.h"

using BRCore::Umbrella;

namespace {

// Played clips as "clip@channel", one-shots marked "one:".
struct FakeAudio : test::FakeAudio {
    void Play(const std::string& clip, float, bool, bool, BRCore::Callback, int channel, float) override {
        played.push_back(clip + "@" + std::to_string(channel));
    }
    // The base fake logs both kinds of playback alike; the prefix lets a test tell which function
    // was called.
    void PlayOneShot(const std::string& clip, float, int channel, float) override {
        played.push_back("one:" + clip + "@" + std::to_string(channel));
    }
};

struct FakeText : BRCore::ITextManager {
    std::string GetLocalisedString(const std::string& key) const override {
        // {1:n0} asks for a number with grouped thousands, and {2} is there to be left without an
        // argument. Any other key gives "?".
        return key == "Level" ? "Level {0} of {1:n0}, {2}" : "?";
    }
};

class FacadeTest : public ::testing::Test {
protected:
    void SetUp() override { Umbrella::Reset(); }
    // The managers are locals of the test and are gone by now, so the accesses that still point to
    // them must be dropped.
    void TearDown() override { Umbrella::Reset(); }
};

// Every access created, none with a manager behind it.
void InitialiseEverythingEmpty() {
    // The first of the nine is the save data manager; other tests fill in that one and leave the
    // rest null.
    Umbrella::InitialiseCoreUmbrella(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    Umbrella::InitialiseGameCoreUmbrella(nullptr);
    Umbrella::InitialiseServerUmbrella(nullptr, nullptr, nullptr);
    Umbrella::InitialiseAnalyticsUmbrella(nullptr);
    Umbrella::InitialiseAudioUmbrella(nullptr);
    Umbrella::InitialiseGDPRUmbrella(nullptr);
    Umbrella::InitialiseGameSettingsUmbrella(nullptr);
    Umbrella::InitialiseHapticsUmbrella(nullptr);
    Umbrella::InitialiseLocalisationUmbrella(nullptr);
    Umbrella::InitialiseAdsUmbrella();
    Umbrella::InitialiseCrossPromotionUmbrella();
    Umbrella::InitialiseMarketUmbrella();
    Umbrella::InitialiseRatingUmbrella();
}

TEST_F(FacadeTest, AccessesWithoutManagersAnswerNeutrally) {
    // Before start-up the access itself is null. After the next line it exists and only its
    // managers are missing, which is the state the rest of the test looks at.
    EXPECT_EQ(Umbrella::Core(), nullptr) << "nothing exists before start-up";
    InitialiseEverythingEmpty();
    auto& core = *Umbrella::Core();
    // Without a store this write is lost: the read below gets its own default, 7, and not 3.
    core.SetInt("stats_boot_count", 3);
    int callbacks = 0;
    core.CheckForConnectionToPlay([&] { ++callbacks; });
    core.TryShowIDFAPopUp([&] { ++callbacks; });
    core.ShowPopUpInfo([&] { ++callbacks; });  // no pop-up to wait for: at once

    // The ok values are worked out while this array is built, so the three calls above must come
    // first and must run their callbacks before returning for the count to be 3.
    struct Case {
        const char* what;
        bool ok;
    } cases[] = {
        {"GetInt default", core.GetInt("stats_boot_count", 7) == 7},
        {"GetLong default", core.GetLong("stats_install_time", 9) == 9},
        {"GetString default", core.GetString("vendor_id", "d") == "d"},
        {"GetList empty", core.GetList<int>("unlocked_items").empty()},
        {"GetDictionary empty", (core.GetDictionary<std::string, int>("unlocked_items").empty())},
        {"no use stats", core.GetUseStats() == nullptr},
        {"no language", !core.DeviceGetLanguageCode()},
        {"no canvas", core.GetCanvas() == nullptr},
        {"not airplane mode", !core.IsAirplaneMode()},
        {"no touches", !core.GetMouseButton(0) && !core.GetMouseButtonDown(0) && !core.GetMouseButtonUp(0)},
        {"nothing cached", !core.IsResourceCached("u") && !core.GetCachedResource("u")},
        {"waiting callbacks finish at once", callbacks == 3},
        {"progress reads 0", Umbrella::GameCore()->ProgressManager().GetCurrentLevel() == 0},
        {"completing without a level size", !Umbrella::GameCore()->ProgressManager().CompleteStage(0)},
        {"no consent", !Umbrella::GDPR()->HasGivenConsent() && !Umbrella::GDPR()->DoesGDPRApply()},
        {"no settings", Umbrella::GameSettings()->GetGameSettings() == nullptr},
        {"no player", !Umbrella::Server()->GetHasAuthPlayer() && Umbrella::Server()->GetPlayerID().empty()},
        {"no analytics key", Umbrella::Analytics()->AddEventWithKey(nullptr) == 0},
        {"haptics unsupported", !Umbrella::Haptics()->GetSupported()},
        {"inert adverts", !Umbrella::Ads()->CanShowRewardAd("x") && !Umbrella::Ads()->IsAdShowing()},
        {"inert store", Umbrella::Market()->GetBalanceForCurrency("c") == 0 &&
                            Umbrella::Market()->GetProductWithCode("p") == nullptr &&
                            Umbrella::Market()->Deprecated().GetInventoryCategoryCode("c").empty()},
        {"inert cross promotion", !Umbrella::CrossPromotion()->TryShowCrossPromotionBootInterstitial()},
    };
    for (const auto& c : cases) EXPECT_TRUE(c.ok) << c.what;
    // There is no result to compare for these two calls; they only have to return with no manager
    // behind them.
    Umbrella::Ads()->SetBannerAdsEnabled(true);
    Umbrella::Rating()->TryShowRatingPopUp();
}

TEST_F(FacadeTest, AdvertsReportSuccessBeforeReturning) {
    InitialiseEverythingEmpty();
    std::vector<std::string> log;
    // The log is compared with no engine step in between, so each callback has to run inside its
    // call. Umbrella reports a VideoResult, logged as its number 3, while Brelvo splits the
    // outcome into two callbacks, of which "fail" must stay out of the log.
    Umbrella::Ads()->ShowRewardAd("shop", [&](BRCore::VideoResult r) { log.push_back("umbrella " + std::to_string(int(r))); });
    Umbrella::Ads()->ShowInterstitialAd("end", [&] { log.push_back("interstitial"); });
    Brelvo::ShowRewardAd("shop", [&] { log.push_back("brelvo success"); }, [&] { log.push_back("fail"); });
    Brelvo::ShowInterstitialAd("end", [&] { log.push_back("brelvo finished"); });
    EXPECT_EQ(log, (std::vector<std::string>{"umbrella 3", "interstitial", "brelvo success", "brelvo finished"}));
}

TEST_F(FacadeTest, FirstManagerStays) {
    FakeAudio first, second;
    Umbrella::InitialiseAudioUmbrella(&first);
    auto* access = Umbrella::Audio();
    // A second initialisation changes nothing: the access keeps its address, and all the sounds
    // below go to the first fake.
    Umbrella::InitialiseAudioUmbrella(&second);
    EXPECT_EQ(Umbrella::Audio(), access);
    Brelvo::PlaySFX("Click");
    Brelvo::PlayMusic("Theme");
    // With a single clip the random choice is predictable. The empty list on the next line must
    // play nothing, so three entries are expected: effects on channel 2 and music on channel 1.
    Brelvo::PlayRandomOneShotSFX({"Only"});
    Brelvo::PlayRandomOneShotSFX({});
    EXPECT_EQ(first.played, (std::vector<std::string>{"Click@2", "Theme@1", "one:Only@2"}));
    EXPECT_TRUE(second.played.empty());
}

TEST_F(FacadeTest, BrelvoSavedValuesGoThroughTheStore) {
    // Before start-up: defaults, and writes go nowhere.
    EXPECT_EQ(Brelvo::IncrementAndSetInt("best_score", 0, "", 1), 1);
    // The increment just above returned 0 + 1 = 1 but had nowhere to store it, so this read falls
    // back to its own default.
    EXPECT_EQ(Brelvo::GetInt("best_score", 5), 5);

    engine::MemoryPreferenceStore prefs;
    // Built on prefs, which is declared first and therefore destroyed last.
    BRCore::SaveDataManager store(prefs);
    ASSERT_TRUE(store.Initialise(nullptr));
    Umbrella::InitialiseCoreUmbrella(&store, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Nothing is stored under this sub-key yet, so the default 0 plus 1 gives 1. The next call
    // starts from that stored 1 and adds 2, giving 3.
    EXPECT_EQ(Brelvo::IncrementAndSetInt("stats_boot_count", 0, "_x", 1), 1);
    EXPECT_EQ(Brelvo::IncrementAndSetInt("stats_boot_count", 0, "_x", 2), 3);
    // Too large for 32 bits, so a value cut down to an int on the way would show in the text read
    // back below.
    Brelvo::SetLong("stats_install_time", 1'620'000'000'000);
    Brelvo::SetList<std::string>("vendor_id", {"a", "b"});
    EXPECT_EQ(store.GetString("stats_install_time"), "1620000000000") << "longs are stored as decimal text";
    EXPECT_EQ(Brelvo::GetList<std::string>("vendor_id"), (std::vector<std::string>{"a", "b"}));
    Brelvo::Save();
    // Exactly one save also proves that neither starting the store nor setting values saves by
    // itself.
    EXPECT_EQ(prefs.SaveCount(), 1u);
    EXPECT_TRUE(prefs.HasKey("BUCKET_USE_STATS"));
}

TEST_F(FacadeTest, DeletingAKeyLeavesNoPlainPreferenceToComeBackFrom) {
    engine::MemoryPreferenceStore prefs;
    prefs.SetInt("stats_boot_count", 9);  // an older build's plain value
    BRCore::SaveDataManager store(prefs);
    ASSERT_TRUE(store.Initialise(nullptr));
    Umbrella::InitialiseCoreUmbrella(&store, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    for (const char* subKey : {"", "_x"}) {
        // Put back on each pass, because the delete of the pass before has removed it.
        prefs.SetInt("stats_boot_count", 9);
        Umbrella::Core()->SetInt("stats_boot_count", 4, subKey);
        Umbrella::Core()->DeleteKey("stats_boot_count", subKey);
        // The three values tell the outcomes apart: 4 would mean that the store kept the entry, 9
        // that the plain preference came back, and -1 that both are gone.
        EXPECT_EQ(Umbrella::Core()->GetInt("stats_boot_count", -1, subKey), -1) << '"' << subKey << '"';
        // The plain preference has to disappear for "_x" too, although its own name carries no
        // sub-key.
        EXPECT_FALSE(prefs.HasKey("stats_boot_count")) << '"' << subKey << '"';
    }
}

TEST_F(FacadeTest, LocalisedTextFormatsItsPlaceholders) {
    EXPECT_EQ(Brelvo::GetLocalisedText("Level"), "Level") << "without localisation the key shows";
    FakeText text;
    Umbrella::InitialiseLocalisationUmbrella(&text);
    // "1,000" is already grouped and stays as it is, while the plain 1234567 of the next case
    // becomes 1,234,567. With two arguments given, {2} is left in the text untouched.
    EXPECT_EQ(Brelvo::GetLocalisedText("Level", {"3", "1,000"}), "Level 3 of 1,000, {2}");
    EXPECT_EQ(Brelvo::GetLocalisedText("Level", {"3", "1234567"}), "Level 3 of 1,234,567, {2}");
}

TEST_F(FacadeTest, GameCoreAccessReadsProgressFromTheStore) {
    engine::MemoryPreferenceStore prefs;
    BRCore::SaveDataManager store(prefs);
    ASSERT_TRUE(store.Initialise(nullptr));
    // Written straight to the store under the keys that progress reads, before the game core
    // access is created, so the 4 and 2 read below can only come from there.
    store.SetInt("progress_manager_level_index", 4);
    store.SetInt("progress_manager_stage_index", 2);
    Umbrella::InitialiseCoreUmbrella(&store, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    Umbrella::InitialiseGameCoreUmbrella(nullptr);
    auto& progress = Umbrella::GameCore()->ProgressManager();
    EXPECT_EQ(progress.GetCurrentLevel(), 4);
    EXPECT_EQ(progress.GetCurrentStage(), 2);
    // The store answers 7 right after this call, with no separate save step.
    progress.OverrideStage(7);
    EXPECT_EQ(store.GetInt("progress_manager_stage_index"), 7);
}

}  // namespace
