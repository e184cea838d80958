/*
 * Runs the consent pop-up with its real asset, template and texts, presses its buttons and checks
 * what is shown, stored, sent and broadcast. Building a ConsentRun plays the boot as far as the
 * end of the splash, so the pop-up, if due, is already there when the constructor returns. The
 * tests then find its parts by object name and step the engine wherever an effect needs frames,
 * such as the id answer, the removal of labels or the closing.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core_framework/events/core_events.h"
#include "core_framework/facades/umbrella.h"
#include "core_framework/save_data/core_buckets.h"
#include "engine/core/scene_object.h"
#include "engine/platform/clock.h"
#include "engine/platform/url_opener.h"
#include "engine/ui/button.h"
#include "engine/ui/text_label.h"
#include "player_services/consent/gdpr_events.h"
#include "player_services/consent/gdpr_interface.h"
#include "player_services/consent/gdpr_manager.h"
#include "player_services/consent/pop_up_gdpr.h"
#include "player_services/localisation/text_manager.h"
#include "tests/player_services/support/service_world.h"

using BRCore::BucketGDPR;
using BRGDPR::GDPRManager;
using BRGDPR::PopUpGDPR;
using services_test::ServiceWorld;

namespace {

// Agreeing must store and send exactly this time, which works because the fixture stops the clock
// here.
constexpr int64_t NOW = 1'800'000'000'000;

// The boot scene's consent interface with the shipped asset and template,
// the English texts, and a consent manager that has seen the splash end.
struct ConsentRun {
    // The order matters: settings and texts have to be ready before the manager starts, and the
    // splash event comes last because it can bring up the pop-up at once.
    explicit ConsentRun(int bootsRequired, bool allowNoConsent, peers::BackendPeer* peer = nullptr)
        : world("DE", peer) {
        world.settings.document->gdpr->bootsRequired = bootsRequired;
        world.settings.document->gdpr->allowNoConsent = allowNoConsent;
        text.Initialise();
        BRCore::Umbrella::InitialiseLocalisationUmbrella(&text);
        auto& gdprInterface = world.engine.CreateObject("GDPR").AddComponent<BRGDPR::GDPRInterface>();
        gdprInterface.Set(engine::Resources::LoadAsset<BRGDPR::GDPRData>("Configs/GDPR/GDPRData"),
                          engine::Resources::LoadTemplate("Prefabs/Popups/PopUpGDPR"));
        data = gdprInterface.GetGDPRData();
        manager.Initialise(&gdprInterface);
        BRCore::CoreEvents::SendOnSplashScreenCompleted();
    }
    PopUpGDPR* PopUp() const { return world.engine.FindFirst<PopUpGDPR>(true); }
    // The pop-up's object of that name, active or not.
    engine::SceneObject* Object(const char* name) const {
        PopUpGDPR* popup = PopUp();
        return popup ? Walk(popup->GetTransform(), name) : nullptr;
    }
    // Searches depth first and returns the first match, or null when the name is nowhere below t.
    static engine::SceneObject* Walk(engine::Transform& t, std::string_view name) {
        if (t.GetObject().Name() == name) return &t.GetObject();
        for (engine::Transform* child : t.Children())
            if (engine::SceneObject* hit = Walk(*child, name)) return hit;
        return nullptr;
    }
    std::string Text(const char* key) const { return text.Get(key); }

    // Declared first because the manager is built from its engine. Members are destroyed in
    // reverse order, so the manager also goes before the world it uses.
    ServiceWorld world;
    BRLocalisation::TextManager text;
    GDPRManager manager{world.engine};
    std::shared_ptr<const BRGDPR::GDPRData> data;
};

class PopUpGDPRTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Clock::SetForTesting(NOW); }
    // Runs after the test's ConsentRun is gone. The core events are static, so listeners still
    // registered would be called by the next test's splash event.
    void TearDown() override {
        engine::Clock::ResetToSystem();
        BRCore::CoreEvents::RemoveAllListenersForTesting();
    }
};

TEST_F(PopUpGDPRTest, ShowsAfterTheSplashOnceTheBootsAreMet) {
    {
        // Has its own scope so that this run ends before the next begins. Each run has a fresh
        // store and counts as a first boot: one boot is too few for 2 but enough for 1.
        ConsentRun firstBoot(/*bootsRequired=*/2, false);
        EXPECT_EQ(firstBoot.PopUp(), nullptr) << "not on the first boot";
    }
    ConsentRun run(1, false);
    PopUpGDPR* popup = run.PopUp();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(run.manager.PopupShown());
    // Coming back from a pause must not bring up a second pop-up beside the open one.
    run.manager.DoOnApplicationPause(false);
    EXPECT_EQ(run.world.engine.FindAll<PopUpGDPR>(true).size(), 1u) << "at most once per run";

    EXPECT_EQ(run.Object("Title")->GetComponent<engine::TextLabel>()->Text(), run.Text("GDPR.Title"));
    // Two body paragraphs and one link, each with its English text.
    std::vector<std::string> texts;
    // Texts() yields the link and the purposes, in that order; the first paragraph sits in the
    // separate Body label checked next.
    for (engine::TextLabel* label : popup->Texts()) texts.push_back(label->Text());
    EXPECT_EQ(texts, (std::vector<std::string>{run.Text("GDPR.Link"), run.Text("GDPR.Purposes")}));
    EXPECT_EQ(run.Object("Body")->GetComponent<engine::TextLabel>()->Text(), run.Text("GDPR.Body"));
    // Follows from allowNoConsent being false; the next test passes true and expects the button to
    // show.
    EXPECT_FALSE(run.Object("NoThanks")->ActiveSelf()) << "no playing without consent";
    EXPECT_FALSE(run.Object("Footer")->ActiveSelf());

    // The list is shared by the whole process, so older entries would break the exact comparison.
    engine::ClearRequestedUrls();
    ASSERT_TRUE(run.Object("Link")->GetComponent<engine::Button>()->Press());
    EXPECT_EQ(engine::RequestedUrls(), std::vector<std::string>{"https://welldriver.example/privacy"});
}

TEST_F(PopUpGDPRTest, TheTickGatesAcceptAndAgreeingStoresSendsAndShowsTheRevokeText) {
    peers::BackendPeer peer;
    ConsentRun run(0, true, &peer);
    PopUpGDPR* popup = run.PopUp();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(run.Object("NoThanks")->ActiveSelf());
    auto* ok = run.Object("Ok")->GetComponent<engine::Button>();
    EXPECT_FALSE(ok->Interactable());
    EXPECT_FALSE(ok->Press()) << "the tick is not shown yet";
    ASSERT_TRUE(run.Object("TickBox")->GetComponent<engine::Button>()->Press());
    EXPECT_TRUE(ok->Interactable());
    // The caption is the first child of the button and must be opaque white once the tick is set.
    EXPECT_EQ(run.Object("Ok")->GetTransform().Children()[0]->GetObject().GetComponent<engine::TextLabel>()->GetColour(),
              (engine::Colour{1, 1, 1, 1}));

    std::vector<bool> canTrack;
    // Added after start-up, so the list starts with the id's broadcast. The handler refers to a
    // local vector and has to be removed before the test ends.
    auto token = BRGDPR::GDPREvents::GDPRCanTrackEvent.Add([&](bool t) { canTrack.push_back(t); });
    // In this region consent alone is not enough: without the id answer, tracking would still
    // count as off and closing could not broadcast true.
    run.world.engine.Step();  // tracking answer arrives
    ASSERT_TRUE(ok->Press());
    // The answer is stored by the press itself, before the pop-up closes.
    EXPECT_TRUE(run.world.store.GetBool(BucketGDPR::AGREED, false, run.data->version));
    EXPECT_EQ(run.world.store.GetLong(BucketGDPR::TIME_AGREED, 0, run.data->version), NOW);
    EXPECT_EQ(run.Object("Body")->GetComponent<engine::TextLabel>()->Text(), run.Text("GDPR.AndroidRevokeConsent"));
    EXPECT_TRUE(run.Object("RevokeGroup")->ActiveSelf());
    EXPECT_FALSE(run.Object("AcceptGroup")->ActiveSelf());
    // The labels are gone only after another step, so the lookup waits for it.
    run.world.engine.Step();
    EXPECT_TRUE(popup->Texts().empty());
    EXPECT_EQ(run.Object("Link"), nullptr) << "the link labels go";

    ASSERT_TRUE(run.Object("Close")->GetComponent<engine::Button>()->Press());
    ASSERT_TRUE(run.world.DrainBackend());
    // Closing takes some frames; 30 is the allowance.
    for (int i = 0; i < 30; ++i) run.world.engine.Step();
    EXPECT_EQ(run.PopUp(), nullptr);
    EXPECT_EQ(canTrack.back(), true) << "closing settles consent";
    bool sent = false;
    for (const std::string& e : peer.ConsentElements()) {
        const auto element = nlohmann::json::parse(e);
        // The peer also receives updates under other ids, which are passed over. If the policy
        // appears more than once, the last one decides.
        if (element["consent_id"] == run.data->version)
            sent = element["status"] == "consented" && element["device_time"] == NOW;
    }
    EXPECT_TRUE(sent);
    BRGDPR::GDPREvents::GDPRCanTrackEvent.Remove(token);
}

TEST_F(PopUpGDPRTest, DecliningStoresTheRefusalAndCloses) {
    ConsentRun run(0, true);
    ASSERT_NE(run.PopUp(), nullptr);
    ASSERT_TRUE(run.Object("NoThanks")->GetComponent<engine::Button>()->Press());
    // A refusal is an answer too, so the question counts as answered while consent does not.
    EXPECT_TRUE(run.manager.HasAnsweredGDPR());
    EXPECT_FALSE(run.manager.HasGivenConsent());
    for (int i = 0; i < 30; ++i) run.world.engine.Step();
    EXPECT_EQ(run.PopUp(), nullptr);
}

}  // namespace
