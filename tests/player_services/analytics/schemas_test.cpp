// The event records: each live record's whole table, decoded from the JSON
// a provider sends and compared as a map with its golden table; the typed
// parameter rules; the generic event; join ids.

#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "player_services/analytics/analytics_fixture.h"
#include "core_framework/utilities/time_utils.h"
#include "player_services/analytics/closed_schemas.h"
#include "player_services/analytics/generic_event.h"
#include "player_services/analytics/offered_schemas.h"
#include "player_services/analytics/open_schemas.h"

using namespace BRAnalytics;
using nlohmann::json;
using P = AnalyticParameterTypes;

namespace {

// Gives fixed answers, so that Common can write down what the records take from the server. The
// player id can be changed, because one test learns it between creating a record and sending it.
class FakeServer : public BRCore::IServer {
public:
    void SetupForcedABMode() override {}
    bool IsForcedABMode() const override { return false; }
    void WriteOutCache() override {}
    std::string GetPlayerID() const override { return player; }
    std::string GetInstallID() const override { return "install-1"; }
    std::string GetPlatformID() const override { return "android"; }
    bool GetIsLiveEnvironment() const override { return true; }
    void OnApplicationPause(bool) override {}
    void OnApplicationQuit() override {}
    std::string player = "p1";
};

class SchemaTest : public analytics_test::AnalyticsFixture {
protected:
    // The umbrella gets the address of m_fake, which belongs to the test object, so the
    // registration is good only while this test runs. SESSION_ID is static and would keep an
    // earlier test's value, so it is set each time.
    void SetUp() override {
        AnalyticsFixture::SetUp();
        BRCore::Umbrella::InitialiseServerUmbrella(&m_fake, nullptr, nullptr);
        AnalyticsManager::SESSION_ID = "SESSION-A";
    }
    // The keys every record carries here, with its name.
    json Common(const std::string& name) const {
        // The time zone offset differs between machines, so it is asked for at run time. The
        // submission time T0 + 5 belongs to the five seconds in Sent: change one and the other
        // must follow.
        return {{"event_info_created", analytics_test::T0},
                {"event_info_timezone_offset", BRCore::TimeUtils::GetUTCOffsetHours()},
                {"app_session_id", BaseSchema::AppSessionNumber()},
                {"game_session_id", "SESSION-A"},
                {"game_info_id", "welldriver"},
                {"game_player_id", "p1"},
                {"app_install_id", "install-1"},
                {"game_device_platform", "android"},
                {"game_vendor_id", analytics_test::VENDOR},
                {"event_info_type", name},
                {"event_info_submitted", analytics_test::T0 + 5}};
    }
    // Turns a record into the JSON that goes out. The submission time is stamped inside
    // GetDataDictionaryAsJson, so the clock moves on before that call. It moves back afterwards so
    // that the next record is again created at T0.
    static json Sent(BaseSchema& record) {
        engine::Clock::AdvanceForTesting(5);  // submitted later than created
        json decoded = json::parse(record.GetDataDictionaryAsJson());
        engine::Clock::AdvanceForTesting(-5);
        return decoded;
    }
    FakeServer m_fake;
};

struct Golden {
    const char* name;
    std::function<std::shared_ptr<BaseSchema>()> make;
    json keys;  // the record's own keys (they replace common ones of the same name)
};

}  // namespace

// Comparing whole maps makes an unexpected extra key fail just as a missing one does, so a key
// added to a live record also needs an entry in its rows here.
TEST_F(SchemaTest, EveryLiveRecordSendsItsGoldenTable) {
    using Level = GameLevelProgressSchema::LevelProgressState;
    using Action = PlayerInteractionSchema::InteractionAction;
    // The fractions are ones a binary float holds exactly: 1.5f and 0.25f widen to the doubles 1.5
    // and 0.25, while 0.1f would not equal 0.1. The rows with zeros show that a 0 is sent and not
    // taken for a missing value.
    const std::vector<Golden> table = {
        {"player_install", [] { return std::make_shared<PlayerInstallSchema>(); },
         {{"game_device_platform", "android"}, {"game_device_version", "0.0.1.0"}}},
        {"app_session", [] { return std::make_shared<SessionSchema>(SessionSchema::SessionState::STARTED); },
         {{"app_action_context", "STARTED"}}},
        {"app_session", [] { return std::make_shared<SessionSchema>(SessionSchema::SessionState::ENDED); },
         {{"app_action_context", "ENDED"}}},
        {"game_settings_received", [] { return std::make_shared<GameSettingsReceivedSchema>(1.5f, 3); },
         {{"game_settings_duration", 1.5}, {"game_boot_count", 3}}},
        {"game_loaded", [] { return std::make_shared<GameLoadedSchema>(4, true); },
         {{"game_boot_count", 4}, {"game_settings_received", true}}},
        {"game_level_progress", [] { return std::make_shared<GameLevelProgressSchema>(2, 1, Level::START); },
         {{"game_level_value", 2}, {"game_stage_value", 1}, {"game_stage_context", "start"}}},
        {"game_level_progress", [] { return std::make_shared<GameLevelProgressSchema>(2, 3, Level::COMPLETE); },
         {{"game_level_value", 2}, {"game_stage_value", 3}, {"game_stage_context", "complete"}}},
        {"game_level_progress", [] { return std::make_shared<GameLevelProgressSchema>(0, 0, Level::FAIL); },
         {{"game_level_value", 0}, {"game_stage_value", 0}, {"game_stage_context", "fail"}}},
        {"game_item", [] { return std::make_shared<GameItemSchema>("hat_red", 2, "shop"); },
         {{"game_item_context", "shop"}, {"game_item_type", "hat_red"}, {"game_item_value", 2}}},
        {"player_interaction", [] { return std::make_shared<PlayerInteractionSchema>("Audio Music", Action::TOGGLED, 1); },
         {{"app_action_context", "Audio Music"}, {"app_action_type", "TOGGLED"}, {"app_action_value", 1}}},
        {"player_interaction", [] { return std::make_shared<PlayerInteractionSchema>("Offline", "CUSTOM", 0); },
         {{"app_action_context", "Offline"}, {"app_action_type", "CUSTOM"}, {"app_action_value", 0}}},
        {"hashed_ad_id", [] { return std::make_shared<AdvertisingIDSchema>("ABC"); }, {{"game_advertiser_id", "ABC"}}},
        {"game_appsflyer_start_called", [] { return std::make_shared<AppsFlyerStartCalledSchema>(7); },
         {{"game_boot_count", 7}}},
        {"game_appsflyer_start_called", [] { return std::make_shared<AppsFlyerStartCalledSchema>(); }, json::object()},
        {"player_popup",
         [] {
             auto p = std::make_shared<PlayerPopupSchema>("PopUpSettings");
             p->SetCloseType("Agree");
             p->SetValue(2);
             p->SetAppActionID("id-9");
             return p;
         },
         {{"app_action_type", "PopUpSettings"}, {"app_action_context", "Agree"}, {"app_action_value", 2},
          {"app_action_id", "id-9"}}},
        {"ad_reward_offered",
         [] {
             auto r = std::make_shared<RewardAdOfferedSchema>();
             r->IncreaseOfferedCount();
             r->IncreaseOfferedCount();
             return r;
         },
         {{"app_ad_value", 2}}},
        {"dig",
         [] {
             // The key is built from the value's type and the index, so SetIntParam(0, 3) becomes
             // generic_int_0 with 3. Slots that were not set, such as index 3, must not be sent.
             auto g = std::make_shared<GenericEvent>("dig");
             g->SetIntParam(0, 3);
             g->SetStringParam(1, "Stage_A");
             g->SetFloatParam(2, 0.25f);
             g->SetBoolParam(4, true);
             return g;
         },
         {{"generic_int_0", 3}, {"generic_string_1", "Stage_A"}, {"generic_float_2", 0.25}, {"generic_bool_4", true}}},
    };
    for (const Golden& g : table) {
        std::shared_ptr<BaseSchema> record = g.make();
        EXPECT_EQ(record->EventName(), g.name);
        json expected = Common(g.name);
        for (auto& [k, v] : g.keys.items()) expected[k] = v;
        // nlohmann compares numbers by value, so 2 equals 2.0, but a bool does not equal a number:
        // a flag sent as 1 fails against true. The dumped keys tell rows with the same name apart.
        EXPECT_EQ(Sent(*record), expected) << g.name << " " << g.keys.dump();
    }
}

TEST_F(SchemaTest, PlayerCreatedCarriesTheDeviceAndItsSizeRule) {
    PlayerCreatedSchema::Device device{"Pixel 7", "Android OS 14", 400.0f, 1080, 2340, 7680, "ARM64"};
    PlayerCreatedSchema record("GB", std::vector<std::string>{"a", "b"}, device, "af-1");
    json sent = Sent(record);
    // Ends the test if the key is missing; operator[] would otherwise insert a null, and
    // get<double> on a null throws.
    ASSERT_TRUE(sent.contains("game_device_screen_size"));
    // The size is the diagonal in pixels over the density: the root of 1080 * 1080 + 2340 * 2340
    // is about 2577, and 2577 / 400 is about 6.44 inches.
    EXPECT_NEAR(sent["game_device_screen_size"].get<double>(), 6.44, 0.005);
    EXPECT_NEAR(sent["game_device_screen_dpi"].get<double>(), 400.0, 1e-6);
    sent.erase("game_device_screen_size");
    sent.erase("game_device_screen_dpi");
    json expected = Common("player_created");
    // Two values are derived: the segments a and b are joined to "a,b", and 6.44 inches is small
    // enough for MOBILE.
    const json own = {{"game_device_platform", "android"}, {"game_device_version", "0.0.1.0"},
                              {"game_device_model", "Pixel 7"}, {"game_device_os", "Android OS 14"},
                              {"game_device_screen_height", 2340}, {"game_device_screen_width", 1080},
                              {"game_device_system_memory", 7680}, {"game_device_processor_type", "ARM64"},
                              {"game_device_country", "GB"}, {"game_segment_id", "a,b"},
                      {"game_device_type", "MOBILE"}, {"game_appsflyer_id", "af-1"}};
    for (auto& [k, v] : own.items()) expected[k] = v;
    EXPECT_EQ(sent, expected);

    // No country, no segments, no attribution id.
    PlayerCreatedSchema bare("", std::nullopt, device);
    EXPECT_FALSE(bare.Table().Contains("game_device_country"));
    EXPECT_FALSE(bare.Table().Contains("game_appsflyer_id"));
    // The extra parentheses keep the macro from reading the comma between the template arguments
    // as a separator of its own.
    EXPECT_EQ((bare.GetDictValue<P::GameSegmentId, std::string>()), "");
}

TEST(PlayerCreatedRules, ScreenSizeDeviceTypeAndSegments) {
    struct Case { int w, h; float dpi; float inches; const char* type; };
    // One diagonal of about 2577 pixels at three densities: 2577 / 400 gives 6.44 and MOBILE, 2577
    // / 300 gives 8.59 and TABLET. A density of 0 must give size 0 instead of a division by zero,
    // and size 0 counts as MOBILE.
    for (const Case& c : {Case{1080, 2340, 400, 6.44f, "MOBILE"}, Case{1080, 2340, 300, 8.59f, "TABLET"},
                          Case{1080, 2340, 0, 0.0f, "MOBILE"}}) {
        float size = PlayerCreatedSchema::ScreenSizeInches(c.w, c.h, c.dpi);
        EXPECT_NEAR(size, c.inches, 0.005) << c.dpi;
        EXPECT_EQ(PlayerCreatedSchema::DeviceType(size), c.type) << c.dpi;
    }
    // The limit belongs to MOBILE: exactly 6.75 inches is not yet a TABLET. A float holds 6.75
    // exactly, so the check really lands on the limit.
    EXPECT_EQ(PlayerCreatedSchema::DeviceType(6.75f), "MOBILE");
    EXPECT_EQ(PlayerCreatedSchema::DeviceType(6.7501f), "TABLET");
    EXPECT_EQ(PlayerCreatedSchema::SegmentList(std::vector<std::string>{"a", "b"}), "a,b");
    EXPECT_EQ(PlayerCreatedSchema::SegmentList(std::vector<std::string>{}), "");
    EXPECT_EQ(PlayerCreatedSchema::SegmentList(std::nullopt), "");
}

// The setter compares the value's C++ type with the key's type and drops a mismatch without an
// error or a conversion. A caller who passes a 32-bit int to a 64-bit key therefore loses the
// value silently.
TEST_F(SchemaTest, ValuesOfAnotherTypeOrNullAreNotStored) {
    GenericEvent e("typed");
    e.SetDictValue<P::GameStageDuration>(int32_t{5});      // int to a 64-bit key
    e.SetDictValue<P::AppAdPublisherRevenue>(1.5f);        // float to a double key
    // The cast matters: a bare nullptr has the type std::nullptr_t, and the case wanted here is a
    // null text pointer.
    e.SetDictValue<P::GameLevelId>(static_cast<const char*>(nullptr));
    e.SetDictValue<P::GameStageScore>(std::optional<int32_t>{});
    for (const char* key : {"game_stage_duration", "app_ad_publisher_revenue", "game_level_id", "game_stage_score"})
        EXPECT_FALSE(e.Table().Contains(key)) << key;

    // The same keys take values of the exact type, so the refusals above were about the type and
    // not the key.
    e.SetDictValue<P::GameStageDuration>(int64_t{5});
    e.SetDictValue<P::AppAdPublisherRevenue>(1.5);
    e.SetDictValue<P::GameLevelId>("L1");
    EXPECT_EQ((e.GetDictValue<P::GameStageDuration, int64_t>()), 5);
    EXPECT_EQ((e.GetDictValue<P::AppAdPublisherRevenue, double>()), 1.5);
    EXPECT_EQ((e.GetDictValue<P::GameLevelId, std::string>()), "L1");
    // Read as another type, or missing: the default.
    EXPECT_EQ((e.GetDictValue<P::GameStageDuration, int32_t>()), 0);
    // The empty optional stored nothing, so this reads 0. A caller cannot tell that from a stored
    // 0; Table().Contains can.
    EXPECT_EQ((e.GetDictValue<P::GameStageScore, int32_t>()), 0);
    EXPECT_FALSE((e.GetDictValue<P::AppAdNoFill, bool>()));
}

TEST_F(SchemaTest, GenericParametersTakeIndicesZeroToFour) {
    GenericEvent e("g");
    e.SetIntParam(5, 1);
    e.SetIntParam(-1, 1);
    e.SetBoolParam(2, true);
    json sent = Sent(e);
    EXPECT_FALSE(sent.contains("generic_int_5"));
    EXPECT_FALSE(sent.contains("generic_int_-1"));
    EXPECT_EQ(sent["generic_bool_2"], true);
    // The expected text is the key itself, spelling included, so tidying it would rename the key.
    // A double falls under this name, while a float has its own word.
    EXPECT_EQ(P::GenericParameter3<double>::Key(), "generic_unkown_3");
    EXPECT_EQ(P::GetParameterType<P::GenericParameter1<float>>().Name(), "generic_float_1");
    // Compares addresses: repeated calls return the same object, so a reference to it can be kept,
    // as the next test does.
    EXPECT_EQ(&P::GetParameterType<P::GameDeviceScreenWidth>(), &P::GetParameterType<P::GameDeviceScreenWidth>());
}

TEST(ParameterCatalogue, KeysAreUniqueAndTheRenamedClassesKeepTheirKeys) {
    std::map<std::string, AnalyticValueType> seen;
    // The second part of emplace's result is false when the key is already there, even if the
    // types agree. The filled map is used again below.
    for (const auto& entry : P::Catalogue())
        EXPECT_TRUE(seen.emplace(std::string(entry.key), entry.type).second) << "twice: " << entry.key;
    struct Case { const P::BaseParameterType& p; const char* key; AnalyticValueType type; };
    // In some rows the key does not follow from the class name, as with GameBundleName and
    // bundle_id, so keys cannot be derived from class names. The other rows pin the value type.
    const Case cases[] = {
        {P::GetParameterType<P::EventJointID>(), "event_join_id", AnalyticValueType::String},
        {P::GetParameterType<P::GameBundleName>(), "bundle_id", AnalyticValueType::String},
        {P::GetParameterType<P::GameSecretHash>(), "hash", AnalyticValueType::String},
        {P::GetParameterType<P::AppAdBid>(), "app_ad_bid_usd", AnalyticValueType::Float},
        {P::GetParameterType<P::AppAttributionCummulative>(), "app_attribution_cummulative", AnalyticValueType::Float},
        {P::GetParameterType<P::AppAdPublisherRevenue>(), "app_ad_publisher_revenue", AnalyticValueType::Double},
        {P::GetParameterType<P::GameStageDuration>(), "game_stage_duration", AnalyticValueType::Long},
        {P::GetParameterType<P::GameStageRewardUsed>(), "game_stage_reward_used", AnalyticValueType::Bool},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.p.Name(), c.key);
        EXPECT_EQ(c.p.Type(), c.type) << c.key;
        EXPECT_EQ(seen.at(c.key), c.type) << c.key;
    }
}

TEST_F(SchemaTest, JoinKeysAndJoinIds) {
    // Made without a name, so the first SetEventName supplies both the name and the join key. The
    // second call replaces only the name.
    GenericEvent named;
    named.SetEventName("first");
    named.SetEventName("second");
    EXPECT_EQ(named.GetUniqueKeyForJoin(), "first");
    EXPECT_EQ(named.EventName(), "second");

    // Two pop-ups of one type share the id of the later one.
    PlayerPopupSchema a("PopUpShop"), b("PopUpShop");
    a.SetAsNewInstance();
    // Kept as a copy, because b's SetAsNewInstance replaces the PopUpShop entry in this static
    // map.
    std::string firstId = OpenSchema::s_jointKeys.at("PopUpShop");
    b.SetAsNewInstance();
    std::string secondId = OpenSchema::s_jointKeys.at("PopUpShop");
    EXPECT_NE(firstId, secondId);
    // The record a was opened before the second id existed and still sends it, so the id depends
    // on the pop-up type and not on the moment that record was opened.
    EXPECT_EQ(Sent(a)["event_join_id"], secondId);
    EXPECT_EQ(Sent(b)["event_join_id"], secondId);
    // This is the length of a UUID as text: 32 hexadecimal digits and 4 hyphens. The positions of
    // the hyphens are not checked.
    EXPECT_EQ(secondId.size(), 36u);
    EXPECT_EQ(secondId.find_first_not_of("0123456789abcdef-"), std::string::npos);

    // The offered-ad count never carries one.
    RewardAdOfferedSchema offered;
    offered.SetAsNewInstance();
    EXPECT_FALSE(Sent(offered).contains("event_join_id"));
}

TEST_F(SchemaTest, SubmissionStampsThePlayerKnownThen) {
    // The id is stamped twice: at creation, where an unknown player is stored as empty text, and
    // again when the JSON is made. A record created before the player is known thus still goes out
    // with the id.
    m_fake.player = "";
    GameLoadedSchema early(1, false);
    EXPECT_EQ(early.Table().Find("game_player_id")->AsString(), "");
    m_fake.player = "p-late";
    EXPECT_EQ(Sent(early)["game_player_id"], "p-late");
}

// The offered records (sent by nothing in this game yet): their own keys,
// with the rules that shape them.
TEST_F(SchemaTest, OfferedRecordsSetTheirKeys) {
    using Currency = CurrencyTransactionSchema::CurrencyType;
    // Reverses the merge of the table test. A common key is removed only while it has its common
    // value, so one that the record has overwritten stays visible. A common key that is absent
    // goes unnoticed here.
    auto own = [&](BaseSchema& r) {
        json sent = Sent(r);
        const json common = Common(std::string(r.EventName()));
        for (auto& [k, v] : common.items())
            if (sent.contains(k) && sent[k] == v) sent.erase(k);
        return sent;
    };
    // For HARD the currency name is not used: "gems" appears nowhere in the expected keys.
    CurrencyTransactionSchema hard(Currency::HARD, "gems", -5, 10, "shop");
    EXPECT_EQ(own(hard), (json{{"game_currency_type", "hard_currency"}, {"game_currency_adjustment", -5},
                               {"game_currency_balance", 10}, {"game_currency_context", "shop"}}));
    // For SOFT a name is appended after an underscore, and an empty name leaves plain
    // soft_currency.
    CurrencyTransactionSchema soft(Currency::SOFT, "", 1, 2, "c"), named(Currency::SOFT, "oil", 1, 2, "c");
    EXPECT_EQ(own(soft)["game_currency_type"], "soft_currency");
    EXPECT_EQ(own(named)["game_currency_type"], "soft_currency_oil");

    // The empty first argument adds no key, so the expected map has nothing for it.
    GameOverStatsSchema over("", 3, "s2", 1);
    over.SetOutcome(GameOverStatsSchema::CompletedStatus::RETRY);
    over.SetStageDuration(int64_t{9000});
    over.SetRewardUsed(true);
    over.SetEnvObjectDamage(4);
    EXPECT_EQ(over.GetEnvObjectDamage(), 4);
    EXPECT_EQ(own(over), (json{{"game_stage_id", "s2"}, {"game_level_value", 3}, {"game_stage_value", 1},
                               {"game_stage_outcome", "retry"}, {"game_stage_duration", 9000},
                               {"game_stage_reward_used", true}, {"game_stage_env_object_damage", 4}}));

    PlayerNotificationSchema rejected(PlayerNotificationSchema::PushNotificationAcceptance::REJECTED);
    EXPECT_EQ(own(rejected), (json{{"app_action_context", "rejected"}}));

    AdRewardSchema reward("max", "shop");
    reward.SetInteractionRewarded();
    reward.SetAdUniqueID("");
    reward.SetBidUSD(0.5f);
    EXPECT_EQ(own(reward), (json{{"app_ad_context", "max"}, {"app_ad_location", "shop"}, {"app_ad_type", "rewarded"},
                                 {"app_ad_bid_usd", 0.5}}));

    // Only two fields are filled in and only those two may arrive: fields left at their defaults
    // add no key.
    AdImpressionSchema::Impression i;
    i.adUnitId = "unit";
    i.publisherRevenue = 0.25;
    AdImpressionLoadedSchema loaded(i);
    EXPECT_EQ(loaded.EventName(), "ad_impression_loaded");
    EXPECT_EQ(own(loaded), (json{{"app_ad_unit_id", "unit"}, {"app_ad_publisher_revenue", 0.25}}));

    TenjinConversionSchema tenjin("install");
    tenjin.SetCummulativeValue(1.5f);
    EXPECT_EQ(own(tenjin), (json{{"app_attribution_type", "install"}, {"app_attribution_cummulative", 1.5}}));
}
