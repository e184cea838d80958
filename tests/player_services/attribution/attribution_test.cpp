/*
 * Checks when the AppsFlyer provider initialises, starts and stops the attribution library, and
 * what it hands over. A test builds a ServiceWorld, lets Boot set the stored boot data, the clock
 * and the consent answers, and only then creates the provider, because Initialise decides from
 * those. Consent events, backend events and engine steps drive what follows. The outcome is read
 * from the library's state and its list of calls, whose texts and order the tests rely on.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "backend_client/events/backend_events.h"
#include "core_framework/save_data/core_buckets.h"
#include "core_framework/utilities/vendor_id.h"
#include "engine/platform/attribution_library.h"
#include "engine/platform/clock.h"
#include "engine/platform/log.h"
#include "player_services/attribution/apps_flyer_conversion_data_listener.h"
#include "player_services/attribution/apps_flyer_provider.h"
#include "player_services/attribution/attribution_manager.h"
#include "player_services/consent/gdpr_events.h"
#include "tests/player_services/support/service_world.h"

using BRAttribution::AppsFlyerProvider;
using BRCore::BucketAttribution;
using BRCore::BucketUseStats;
using services_test::ServiceWorld;

namespace {

constexpr int64_t INSTALL = 1'700'000'000'000;
// The length matters: the last test expects the call list to say "22 characters", so a key of
// another length needs that text changed too.
const std::string KEY = "Kx7Qp2Lm9Vb4Ns6Dt8Rw3Z";  // 22 letters and digits

// A consent manager's answers, as the facade gives them.
struct Consent : BRCore::IGDPRManager {
    bool applies = false, answered = false, given = false;
    bool HasGivenConsent() const override { return given; }
    bool HasAnsweredGDPR() const override { return answered; }
    bool DoesGDPRApply() const override { return applies; }
    void SetConsentRecord(std::shared_ptr<const BRCore::ConsentRecordBase>) override {}
    void OnApplicationPause(bool) override {}
};

class AttributionTest : public ::testing::Test {
protected:
    // The test clock and the backend listeners are shared by the whole process, so what one test
    // leaves behind would reach the next.
    void TearDown() override {
        engine::Clock::ResetToSystem();
        BRServer::BackendEvents::RemoveAllListenersForTesting();
    }
    // A world whose install is `ageMs` old on boot `boots`.
    void Boot(ServiceWorld& world, int boots, int64_t ageMs, std::optional<bool> migrated = std::nullopt) {
        world.store.SetInt(BucketUseStats::BOOT_COUNT, boots);
        world.store.SetLong(BucketUseStats::INSTALL_TIME, INSTALL);
        // Without a value the key stays unwritten, which is a different state from a stored false:
        // it is how an install looks before the provider has first run.
        if (migrated) world.store.SetBool(BucketAttribution::MIGRATED_TO_APPSFLYER, *migrated);
        engine::Clock::SetForTesting(INSTALL + ageMs);
        BRCore::Umbrella::InitialiseGDPRUmbrella(&consent);
    }
    engine::AttributionLibrary& Library(ServiceWorld& world) {
        return world.engine.GetSubsystem<engine::AttributionLibrary>();
    }
    Consent consent;
};

TEST_F(AttributionTest, OnlyInstallsThatHadItFromTheFirstBootAndAreYoungEnoughInitialise) {
    struct Case {
        const char* name;
        int boots;
        std::optional<bool> migrated;
        std::optional<int32_t> hours;  // nullopt: no attribution record
        int64_t ageMs;
        bool initialises;
        bool migratedAfter;
    };
    // An hour is 3'600'000 ms, so 720 h end at 2'592'000'000: one millisecond earlier still
    // initialises, the exact end does not. With no record the window is 2500 h, or 9'000'000'000
    // ms. These products exceed a 32-bit int, so the age must be computed in 64 bits. A fresh
    // install is marked as migrated even when its window is over; an upgrade is not.
    const Case cases[] = {
        {"fresh install, 720 h window", 1, std::nullopt, 720, 2'591'999'999, true, true},
        {"fresh install at the window's end", 1, std::nullopt, 720, 2'592'000'000, false, true},
        {"1000 h window", 1, std::nullopt, 1000, 3'599'999'999, true, true},
        {"no record: 2500 h", 1, std::nullopt, std::nullopt, 8'999'999'999, true, true},
        {"no record, older than 2500 h", 1, std::nullopt, std::nullopt, 9'000'000'000, false, true},
        {"a zero window never runs", 1, std::nullopt, 0, 0, false, true},
        {"upgrade from a build without attribution", 3, std::nullopt, 720, 1000, false, false},
        {"a later boot of a migrated install", 3, true, 720, 1000, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServiceWorld world;
        Boot(world, c.boots, c.ageMs, c.migrated);
        if (c.hours) {
            world.settings.document->appsFlyerAttributionSettings =
                std::make_shared<BRGameSettings::GameSettings::AppsFlyerAttributionSettings>();
            world.settings.document->appsFlyerAttributionSettings->systemDisableAfterHours = *c.hours;
        }
        AppsFlyerProvider provider(world.engine, KEY);
        provider.Initialise();
        EXPECT_EQ(Library(world).IsInitialised(), c.initialises);
        EXPECT_EQ(provider.Started(), c.initialises) << "nothing stands in the way of the start here";
        // Read as an int with default -1 to tell three states apart: never written, false and
        // true. Where no migration is expected, the value from before Initialise must be
        // unchanged.
        const int stored = world.store.GetInt(BucketAttribution::MIGRATED_TO_APPSFLYER, -1);
        EXPECT_EQ(stored, c.migratedAfter ? 1 : (c.migrated ? int(*c.migrated) : -1));
    }
}

TEST_F(AttributionTest, StartsOnlyUnderTheConsentRuleOnceAndStopsOnARefusalAfterAResponse) {
    struct Case {
        bool applies, answered, given;
        bool starts;
    };
    const Case cases[] = {
        {false, false, false, true},  // consent does not apply here
        {true, false, false, true},   // not asked yet
        {true, true, true, true},     // given
        {true, true, false, false},   // refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.applies) + std::to_string(c.answered) + std::to_string(c.given));
        ServiceWorld world;
        Boot(world, 1, 1000);
        consent.applies = c.applies, consent.answered = c.answered, consent.given = c.given;
        AppsFlyerProvider provider(world.engine, KEY);
        provider.Initialise();
        // Both events are sent in every row to show that the consent manager's answers decide, not
        // the event's flag: true does not start a refused install, and false does not stop one
        // whose answers allow it. Two events must not start it twice either.
        BRGDPR::GDPREvents::SendGDPRCanTrackEvent(true);
        BRGDPR::GDPREvents::SendGDPRCanTrackEvent(false);
        const auto& calls = Library(world).Calls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "start"), c.starts ? 1 : 0);
        EXPECT_EQ(provider.UserDeclined(), !c.starts);
        world.engine.Step();  // the library's first response
        EXPECT_EQ(Library(world).IsRunning(), c.starts);
    }

    // Refused after the start: stopped once the library has answered.
    ServiceWorld world;
    Boot(world, 1, 1000);
    // The last row of the loop left a refusal in the shared object. Clearing it before Initialise
    // lets the library start, so there is something to stop.
    consent = {};
    AppsFlyerProvider provider(world.engine, KEY);
    provider.Initialise();
    consent.applies = consent.answered = true;
    // The refusal comes before the library's first response, so the stop has to wait: the last
    // call is still "start" until Step delivers the response.
    BRGDPR::GDPREvents::SendGDPRCanTrackEvent(false);
    EXPECT_EQ(Library(world).Calls().back(), "start") << "no response yet: not stopped";
    world.engine.Step();
    const auto& calls = Library(world).Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "stop(true)"), 1) << "stopped once the library answered";
    EXPECT_FALSE(Library(world).IsRunning());
    consent.given = true;
    BRGDPR::GDPREvents::SendGDPRCanTrackEvent(true);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "start"), 1) << "not started again in this run";
    EXPECT_FALSE(Library(world).IsRunning());
}

TEST_F(AttributionTest, TheCustomerUserIdCarriesThePlayerOnceTheBackendKnowsIt) {
    // Declared before the worlds so that it outlives the one that gets its address. The first
    // world runs without it, which gives the case where no player is known and only the vendor id
    // is sent.
    peers::BackendPeer peer;
    {
        ServiceWorld world;
        Boot(world, 1, 1000);
        AppsFlyerProvider provider(world.engine, KEY);
        provider.Initialise();
        EXPECT_EQ(Library(world).CustomerUserId(), "{\n   \"vendorID\": \"" + BRCore::VendorID::Get() + "\"\n}");
    }
    ServiceWorld world("DE", &peer);
    Boot(world, 1, 1000);
    AppsFlyerProvider provider(world.engine, KEY);
    provider.Initialise();
    const std::string withPlayer = Library(world).CustomerUserId();
    EXPECT_NE(withPlayer.find("\"playerID\": \"player-1\""), std::string::npos) << withPlayer;
    EXPECT_NE(withPlayer.find("\"vendorID\": \"" + BRCore::VendorID::Get() + "\""), std::string::npos);
    // Searching backwards from position 0 finds only a match at the very start, so this counts
    // calls by prefix. The event must add exactly one, however many Initialise made.
    const size_t sets = std::count_if(Library(world).Calls().begin(), Library(world).Calls().end(),
                                      [](const std::string& c) { return c.rfind("customer user id", 0) == 0; });
    BRServer::BackendEvents::SendGotPlayerEvent(nullptr);
    EXPECT_EQ(std::count_if(Library(world).Calls().begin(), Library(world).Calls().end(),
                            [](const std::string& c) { return c.rfind("customer user id", 0) == 0; }),
              static_cast<long>(sets + 1))
        << "set again when the backend reports the player";
}

TEST_F(AttributionTest, TheDeveloperKeyGoesToTheLibraryAndNowhereElse) {
    ServiceWorld world;
    Boot(world, 1, 1000);
    // Must exist before the provider, or lines logged while it is built and initialised would be
    // missed.
    engine::LogCapture log;
    AppsFlyerProvider provider(world.engine, KEY);
    provider.Initialise();
    world.engine.Step(2);  // responses and conversion data arrive
    for (const auto& line : log.Lines()) EXPECT_EQ(line.message.find(KEY), std::string::npos) << line.message;
    for (const std::string& call : Library(world).Calls()) EXPECT_EQ(call.find(KEY), std::string::npos) << call;
    // The user id has to be set before init, so the first two calls are checked by position.
    EXPECT_EQ(Library(world).Calls().front(), "customer user id " + AppsFlyerProvider::CustomerUserID());
    EXPECT_EQ(Library(world).Calls()[1], "init(key: 22 characters, app: \"\")");
    // The conversion callbacks reach the provider through the listener object.
    EXPECT_NE(world.engine.FindObject(BRAttribution::AppsFlyerConversionDataListener::OBJECT_NAME), nullptr);
    EXPECT_EQ(Library(world).Calls().back(),
              std::string("log onConversionDataSuccess: ") + engine::AttributionLibrary::ORGANIC_CONVERSION_DATA);
}

}  // namespace
