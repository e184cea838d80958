/*
 * Drives the consent manager through start-up, the advertising id answer, a settings update and
 * the backend's consent record, then compares broadcasts, stored values and sent messages with
 * what is expected. ServiceWorld supplies the engine, save store, settings and advertising id, and
 * Delegate supplies the policy version under which the answer is stored. An earlier answer has to
 * be in the store, and the CanTrackLog has to exist, before Initialise, because that call already
 * broadcasts. The advertising id arrives only with the first engine step after it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backend_client/schemas/gdpr_consent_record.h"
#include "core_framework/events/core_events.h"
#include "core_framework/events/game_settings_events.h"
#include "core_framework/save_data/core_buckets.h"
#include "core_framework/utilities/encryption.h"
#include "engine/platform/clock.h"
#include "player_services/consent/gdpr_events.h"
#include "player_services/consent/gdpr_manager.h"
#include "tests/player_services/support/service_world.h"

using BRCore::BucketGDPR;
using BRGDPR::GDPREvents;
using BRGDPR::GDPRManager;
using BRServer::Requests::GDPRConsentRecord;
using services_test::ServiceWorld;

namespace {

// The clock stands still at this value, so a stored or sent time can be compared exactly. It lies
// far above the times from 1 to 3000 used in the consent records, so the two kinds cannot be mixed
// up.
constexpr int64_t NOW = 1'800'000'000'000;
const std::string VERSION = "1.2";
// The tests expect tracking to be off for this id and on for the other one.
const std::string ZERO_ID = "00000000-0000-0000-0000-000000000000";

// Carries just the policy version, which is also the key of the stored answer. With no template to
// show, these tests ask IsItTimeForGPDR instead of looking for a pop-up.
struct Delegate : GDPRManager::IDelegate {
    std::shared_ptr<BRGDPR::GDPRData> data = [] {
        auto d = std::make_shared<BRGDPR::GDPRData>();
        d->version = VERSION;
        return d;
    }();
    std::shared_ptr<const BRGDPR::GDPRData> GetGDPRData() const override { return data; }
    std::shared_ptr<const engine::Template> GetGDPRPopUpTemplate() const override { return nullptr; }
};

// Every can-track broadcast, "now:" or "later:" with the value.
struct CanTrackLog {
    std::vector<std::string> lines;
    // Both handlers capture this and write to lines, so a log must stay where it was built. The
    // tokens are kept for the destructor.
    engine::EventToken now = GDPREvents::GDPRCanTrackEvent.Add([this](bool t) { lines.push_back(t ? "now:yes" : "now:no"); });
    engine::EventToken later =
        GDPREvents::DelayedGDPRCanTrackEvent.Add([this](bool t) { lines.push_back(t ? "later:yes" : "later:no"); });
    // The events are static and outlive the log. A handler left behind would write into a dead
    // object when the next case broadcasts.
    ~CanTrackLog() {
        GDPREvents::GDPRCanTrackEvent.Remove(now);
        GDPREvents::DelayedGDPRCanTrackEvent.Remove(later);
    }
};

class GDPRManagerTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Clock::SetForTesting(NOW); }
    void TearDown() override { engine::Clock::ResetToSystem(); }
};

TEST_F(GDPRManagerTest, CanTrackIsBroadcastOncePerSettlementAndAgainTwoSecondsLater) {
    struct Case {
        std::string region;
        std::string advertisingId;
        bool consented;
        std::vector<std::string> expected;  // after start-up, the ad-id answer and 2 s
    };
    // The "de" row, traced: start-up says no because no id is known yet, the id then turns it to
    // yes, and two seconds after each the same value comes again as "later:no" and "later:yes".
    // Its lower-case code also shows that case does not matter.
    const Case cases[] = {
        // Outside the region tracking is allowed at once, before any answer.
        {"US", ZERO_ID, false, {"now:yes", "now:yes", "later:yes", "later:yes"}},
        // Inside, consent and the device's tracking are both needed.
        {"de", "38400000-8cf0-11bd-b23e-10b96e40000d", true, {"now:no", "now:yes", "later:no", "later:yes"}},
        {"DE", ZERO_ID, true, {"now:no", "now:no", "later:no", "later:no"}},
        {"DE", "38400000-8cf0-11bd-b23e-10b96e40000d", false, {"now:no", "now:no", "later:no", "later:no"}},
        // An unknown region counts as inside.
        {"", "38400000-8cf0-11bd-b23e-10b96e40000d", false, {"now:no", "now:no", "later:no", "later:no"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("region \"" + c.region + "\", id " + c.advertisingId);
        ServiceWorld world(c.region, nullptr, c.advertisingId);
        // The stored answer is filed under the policy version, the same one Delegate reports, and
        // must be there before the manager starts.
        if (c.consented) world.store.SetBool(BucketGDPR::AGREED, true, VERSION);
        CanTrackLog log;
        Delegate delegate;
        GDPRManager manager(world.engine);
        manager.Initialise(&delegate);
        EXPECT_EQ(log.lines, std::vector<std::string>{c.expected[0]}) << "one broadcast at start-up";
        EXPECT_EQ(manager.DoesGDPRApply(), c.region != "US");
        world.engine.Step();  // the advertising id arrives
        EXPECT_EQ(log.lines.size(), 2u) << "one more with the advertising id";
        // At 60 steps a second the start-up repeat is due after 120 steps and the id's repeat one
        // step later. Here 1 + 118 = 119 have passed, so neither may show; three more make 122,
        // which covers both.
        world.engine.Step(118);
        EXPECT_EQ(log.lines.size(), 2u) << "the delayed broadcasts wait 2 s";
        world.engine.Step(3);
        EXPECT_EQ(log.lines, c.expected);
    }
}

TEST_F(GDPRManagerTest, TheAdvertisingIdSetsTrackingTheAnonymousIdAndTheStoredDeviceState) {
    for (const std::string& id : {ZERO_ID, std::string("38400000-8cf0-11bd-b23e-10b96e40000d")}) {
        ServiceWorld world("DE", nullptr, id);
        GDPRManager manager(world.engine);
        manager.Initialise(nullptr);
        world.engine.Step();
        const bool tracking = id != ZERO_ID;
        EXPECT_EQ(manager.TrackingEnabled(), tracking) << id;
        // Without tracking the anonymous id is the hash of the current time written as text, not
        // of the advertising id, so the fixed clock makes it predictable.
        const std::string hashed = tracking ? id : std::to_string(NOW);
        EXPECT_EQ(manager.GetAnonIDFA(), BRCore::Encryption::CalculateMD5Hash(hashed)) << id;
        // The default is the opposite of the expected value, so a state that was never stored
        // fails the check.
        EXPECT_EQ(world.store.GetBool(BucketGDPR::AGREED, !tracking, GDPRManager::DEVICE_CONSENT), tracking) << id;
        EXPECT_EQ(world.store.GetLong(BucketGDPR::TIME_AGREED, 0, GDPRManager::DEVICE_CONSENT), NOW) << id;
        // The same state again is not stored again.
        engine::Clock::SetForTesting(NOW + 5);
        // The clock has moved on by 5, so a second write would show up as NOW + 5 in the stored
        // time.
        manager.GotAdvertisingIdentifier(id, tracking, "");
        EXPECT_EQ(world.store.GetLong(BucketGDPR::TIME_AGREED, 0, GDPRManager::DEVICE_CONSENT), NOW) << id;
        // Put back for the next id, whose hash and stored time are again compared with NOW.
        engine::Clock::SetForTesting(NOW);
    }
}

TEST_F(GDPRManagerTest, WithoutADataAssetThereIsNoPopUpAndConsentCountsAsGiven) {
    ServiceWorld world;
    GDPRManager manager(world.engine);
    manager.Initialise(nullptr);
    EXPECT_TRUE(manager.HasGivenConsent());
    EXPECT_FALSE(manager.HasAnsweredGDPR());
    EXPECT_FALSE(manager.IsItTimeForGPDR());
    // Changed after Initialise, so the check also shows that HasGivenConsent follows the current
    // settings and not a value taken at start-up.
    world.settings.document->gdpr->enabled = false;
    EXPECT_FALSE(manager.HasGivenConsent()) << "consent switched off in the settings";
}

// The policy answer stored on this device against the backend's record:
// whichever side is newer wins, an administrator revocation clears the
// local answer. Every update the client sends is read back from the peer.
TEST_F(GDPRManagerTest, ConsentReconciliationTableAgainstTheBackend) {
    struct Element {
        std::string id, status;
        int64_t time;
    };
    struct Case {
        const char* name;
        // A row that expects answeredAfter needs a value here, because the broadcast check then
        // dereferences it.
        std::optional<bool> localAgreed;  // nullopt: never answered
        int64_t localTime;
        std::vector<Element> record;
        // Holds updates for ids other than the device's own; an empty list means the backend must
        // hear nothing about the policy.
        std::vector<std::string> sentForPolicy;  // "status@time"
        bool answeredAfter;
        bool deviceStateSentFromRecord;  // besides the one every settings update sends
    };
    // In the first row the local agreement of 2000 beats the refusal of 1000, so "consented@2000"
    // goes out. Where both sides agree nothing is sent, although the local time is newer. The
    // "bogus" status does not undo the "consented" before it, so that row sends nothing either. In
    // the last row the device's state already matches, and its old time of 1 does not cause
    // another update.
    const std::vector<Case> cases = {
        {"local agree newer than server refusal", true, 2000, {{VERSION, "refused", 1000}}, {"consented@2000"}, true, true},
        {"server refusal newer than local agree", true, 1000, {{VERSION, "refused", 2000}}, {}, true, true},
        {"local refusal newer than server consent", false, 2000, {{VERSION, "consented", 1000}}, {"refused@2000"}, true, true},
        {"both agree", true, 2000, {{VERSION, "consented", 1000}}, {}, true, true},
        {"server knows nothing of the policy", true, 2000, {{"0.9", "consented", 1000}}, {"consented@2000"}, true, true},
        {"later elements keep the earlier state", true, 3000,
         {{VERSION, "consented", 1000}, {VERSION, "bogus", 2000}}, {}, true, true},
        {"administrator revocation", true, 2000, {{VERSION, "admin_revoked", 3000}}, {}, false, true},
        {"device state already on the server", true, 2000,
         {{VERSION, "consented", 1000}, {std::string(GDPRManager::DEVICE_CONSENT), "consented", 1}}, {}, true, false},
    };
    peers::BackendPeer peer;
    ASSERT_TRUE(peer.Running());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One peer serves all rows and its list keeps growing, so this row's updates are those
        // from this index on.
        const size_t before = peer.ConsentElements().size();
        ServiceWorld world("DE", &peer);
        if (c.localAgreed) {
            world.store.SetBool(BucketGDPR::AGREED, *c.localAgreed, VERSION);
            world.store.SetLong(BucketGDPR::TIME_AGREED, c.localTime, VERSION);
        }
        CanTrackLog log;
        Delegate delegate;
        GDPRManager manager(world.engine);
        manager.Initialise(&delegate);
        world.engine.Step();  // tracking on, stored now
        // Sent and drained before the record is handed over, so this device update is always the
        // first of the one or two counted below.
        BRGameSettings::GameSettings::GameSettingsEvents::SendGameSettingsUpdatedEvent();
        ASSERT_TRUE(world.DrainBackend()) << "every settings update sends the device state";

        auto record = std::make_shared<GDPRConsentRecord>();
        // The list is optional and has to be created before elements can be added.
        record->consents.emplace();
        for (const Element& e : c.record) {
            auto element = std::make_shared<GDPRConsentRecord::Element>();
            element->consentID = e.id, element->status = e.status, element->deviceTime = e.time;
            record->consents->push_back(element);
        }
        // Drops the broadcasts of start-up and of the id, leaving what SetConsentRecord causes.
        log.lines.clear();
        manager.SetConsentRecord(record);
        EXPECT_EQ(log.lines, std::vector<std::string>{c.answeredAfter && *c.localAgreed ? "now:yes" : "now:no"})
            << "one broadcast for the reconciled state";
        // Updates travel to the peer asynchronously; reading its list before they have drained
        // could miss some.
        ASSERT_TRUE(world.DrainBackend());

        std::vector<std::string> policy;
        int deviceUpdates = 0;
        const std::vector<std::string> all = peer.ConsentElements();
        for (size_t i = before; i < all.size(); ++i) {
            const auto element = nlohmann::json::parse(all[i]);
            // Device and policy updates come in one list and are told apart by id. The device's
            // status is "consented" because tracking is on, with the time at which the id arrived.
            if (element["consent_id"] == GDPRManager::DEVICE_CONSENT) {
                EXPECT_EQ(element["status"], "consented");
                EXPECT_EQ(element["device_time"], NOW);
                ++deviceUpdates;
            } else {
                policy.push_back(element["status"].get<std::string>() + "@" +
                                 std::to_string(element["device_time"].get<int64_t>()));
            }
        }
        EXPECT_EQ(policy, c.sentForPolicy);
        // One update comes from the settings event, and a second follows when the record lacks the
        // device's state.
        EXPECT_EQ(deviceUpdates, c.deviceStateSentFromRecord ? 2 : 1);
        EXPECT_EQ(manager.HasAnsweredGDPR(), c.answeredAfter);
        if (!c.answeredAfter) {
            // Revocation writes a time of 0; the default of -1 would reveal a value that is merely
            // absent.
            EXPECT_EQ(world.store.GetLong(BucketGDPR::TIME_AGREED, -1, VERSION), 0);
            EXPECT_FALSE(manager.HasGivenConsent());
        }
    }
}

TEST_F(GDPRManagerTest, ARevokedAnswerMakesThePopUpDueAgain) {
    ServiceWorld world("FR");
    world.store.SetBool(BucketGDPR::AGREED, true, VERSION);
    world.store.SetLong(BucketGDPR::TIME_AGREED, 2000, VERSION);
    Delegate delegate;
    GDPRManager manager(world.engine);
    manager.Initialise(&delegate);
    // The splash has to be over, so that the stored answer is what keeps the pop-up from being due
    // and the revocation alone changes the result.
    BRCore::CoreEvents::SendOnSplashScreenCompleted();
    EXPECT_FALSE(manager.IsItTimeForGPDR()) << "answered";
    BRGameSettings::GameSettings::GameSettingsEvents::SendGameSettingsUpdatedEvent();
    auto record = std::make_shared<GDPRConsentRecord>();
    auto element = std::make_shared<GDPRConsentRecord::Element>();
    // Its time of 3000 is later than the local answer's 2000.
    element->consentID = VERSION, element->status = "admin_revoked", element->deviceTime = 3000;
    record->consents = std::vector<std::shared_ptr<GDPRConsentRecord::Element>>{element};
    manager.SetConsentRecord(record);
    EXPECT_FALSE(manager.HasAnsweredGDPR());
    EXPECT_TRUE(manager.IsItTimeForGPDR()) << "asked again";
}

}  // namespace
