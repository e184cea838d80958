/*
 * Exercises small service components for ads, cross promotion and publishing by creating them on
 * scene objects, stepping frames and checking events, visibility and opened links. The fixture
 * registers a Settings object whose document the publishing tests edit before they create a
 * button. Components are likewise configured between AddComponent and the next frame, since their
 * start-up work happens in that frame. Handlers on static events are removed again within the test
 * that added them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/platform/url_opener.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game_settings/document/game_settings.h"
#include "player_services/ads/ads_manager.h"
#include "player_services/cross_promotion/cross_promotion.h"
#include "player_services/publishing/publish_button.h"
#include "player_services/web_cache/web_image.h"
#include "tests/peers/backend_peer.h"
#include "tests/player_services/support/services_fixture.h"
#include "tests/support/temp_folder.h"
#include "engine/platform/paths.h"

namespace {

// Hands out the very document the tests edit, so a change is visible at the next GetGameSettings
// without another registration.
struct Settings : BRCore::IGameSettingsManager {
    std::shared_ptr<BRGameSettings::GameSettings::GameSettings> document =
        std::make_shared<BRGameSettings::GameSettings::GameSettings>();
    std::shared_ptr<const BRCore::GameSettingsBase> GetGameSettings() override { return document; }
    void OnApplicationPause(bool) override {}
};

struct InertTest : test::ServicesTest {
    Settings settings;
    // The umbrella is given the address of a fixture member, and this happens before a test body
    // creates its first component.
    InertTest() { BRCore::Umbrella::InitialiseGameSettingsUmbrella(&settings); }
};

TEST_F(InertTest, RewardOffersAreCountedWhenStartedOrEnabledAsAsked) {
    auto& a = engine.CreateObject("OfferA").AddComponent<BRAds::RewardAdOfferedTrigger>();
    engine.CreateObject("OfferB").AddComponent<BRAds::RewardAdOfferedTrigger>();
    auto& onEnable = engine.CreateObject("OfferC").AddComponent<BRAds::RewardAdOfferedTrigger>();
    // Changed before the first frame, so the start trigger has not fired yet and can still be
    // turned off.
    onEnable.m_triggerOnStart = false;
    onEnable.m_triggerOnEnable = true;
    Frames(1);
    // A and B count with their default flags; C has been told not to count at its start.
    EXPECT_EQ(analytics.events.size(), 2u) << "two started triggers";
    // Switching off and on again is what counts as an enable. C adds the third event, while A has
    // already started and adds none.
    onEnable.GetObject().SetActive(false);
    onEnable.GetObject().SetActive(true);
    a.GetObject().SetActive(false);
    a.GetObject().SetActive(true);
    EXPECT_EQ(analytics.events, (std::vector<std::string>(3, "reward ad offered"))) << "only the enable trigger counts again";
}

TEST_F(InertTest, ANewClearInterstitialClosesTheOldAndStaysCurrentAfterTheOldIsGone) {
    auto& first = engine.CreateObject("First").AddComponent<BRAds::ClearInterstitialPopUp>();
    // A pop-up is current as soon as the component is added, without waiting for a frame.
    EXPECT_EQ(BRAds::ClearInterstitialPopUp::Current(), &first);
    auto& second = engine.CreateObject("Second").AddComponent<BRAds::ClearInterstitialPopUp>();
    EXPECT_EQ(BRAds::ClearInterstitialPopUp::Current(), &second);
    // The first one is destroyed later than the second became current, so its clean-up must not
    // clear the pointer that now belongs to the second.
    Frames(2);  // the first one's deferred destruction
    EXPECT_EQ(engine.FindObject("First"), nullptr);
    EXPECT_EQ(BRAds::ClearInterstitialPopUp::Current(), &second) << "the old one's end leaves the new one current";
    second.OnClosePressed();
    // Closing clears the current pop-up at once, before its object is destroyed.
    EXPECT_EQ(BRAds::ClearInterstitialPopUp::Current(), nullptr);
    Frames(2);
}

TEST_F(InertTest, ASkipCounterCountsDownThenSwapsItsLabelForTheButton) {
    auto& root = engine.CreateObject("Skip");
    auto& label = engine.CreateObject("Label", &root.GetTransform());
    auto& text = label.AddComponent<engine::TextLabel>();
    auto& sprite = engine.CreateObject("Sprite", &root.GetTransform());
    auto& fill = sprite.AddComponent<engine::Image>();
    auto& button = engine.CreateObject("Button", &root.GetTransform());
    button.AddComponent<engine::Button>();
    // Starts hidden, so that its being active at the end is the work of the counter.
    button.SetActive(false);
    auto& counter = root.AddComponent<BRXPromo::SkipCounterController>();
    counter.m_timerText = engine::Ref<engine::SceneObject>(label);
    counter.m_timerSprite = engine::Ref<engine::SceneObject>(sprite);
    counter.m_button = engine::Ref<engine::SceneObject>(button);
    Frames(1);
    counter.StartTimer();
    std::vector<std::string> shown;
    // Allows 11 s for a 10 s countdown, so a timer that never stops ends the loop and fails the
    // checks below.
    for (int i = 0; i < 11 * 60 && counter.IsRunning(); ++i) {
        Frames(1);
        // Keeps a text only when it differs from the last, which turns about 60 frames of the same
        // number into one entry.
        if (shown.empty() || shown.back() != text.Text()) shown.push_back(text.Text());
        // At i = 300 there have been 301 frames, or about 5.02 s of 10, so a fill of 0.498 or
        // 0.502 is within the tolerance.
        if (i == 5 * 60) EXPECT_NEAR(fill.FillAmount(), 0.5f, 0.01f);
    }
    // "0" must not appear: the label gives way to the button when the last second runs out.
    EXPECT_EQ(shown, (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1"}));
    EXPECT_FALSE(label.ActiveSelf());
    EXPECT_TRUE(button.ActiveSelf());
    int skips = 0;
    auto token = BRXPromo::XPromoDisplayDriverEvents::OnSkipButtonPressedEvent.Add([&] { ++skips; });
    // Fires the click directly, with no pointer or canvas needed; the counter has to pass it on as
    // the skip event.
    button.GetComponent<engine::Button>()->onClick.Send();
    EXPECT_EQ(skips, 1);
    BRXPromo::XPromoDisplayDriverEvents::OnSkipButtonPressedEvent.Remove(token);
}

TEST_F(InertTest, TheDisplayDriverFinishesAtOnceAndTheSmallControllersFlip) {
    BRXPromo::DisplayDriverManager driver;
    std::vector<std::string> heard;
    driver.DisplayCrossPromo("ad", [&] { heard.push_back("failed"); }, [&] { heard.push_back("skipped"); },
                             [&] { heard.push_back("finished"); }, [&] { heard.push_back("clicked"); });
    // Compared right after the call, with no frame between, so the callback has to run inside
    // DisplayCrossPromo. The other three stay silent.
    EXPECT_EQ(heard, (std::vector<std::string>{"finished"}));
    EXPECT_TRUE(driver.IsReady());

    auto& on = engine.CreateObject("On");
    auto& off = engine.CreateObject("Off");
    auto& audio = engine.CreateObject("Audio").AddComponent<BRXPromo::AdAudioController>();
    audio.m_AudioOnGB = engine::Ref<engine::SceneObject>(on);
    audio.m_AudioOffGB = engine::Ref<engine::SceneObject>(off);
    std::vector<bool> sent;
    auto token = BRXPromo::XPromoDisplayDriverEvents::OnAudioButtonClickedEvent.Add([&](bool v) { sent.push_back(v); });
    // Audio counts as on at first, so this toggle sends false and shows the off object; the second
    // one reverses both.
    audio.ToggleAudio();
    EXPECT_FALSE(on.ActiveSelf());
    EXPECT_TRUE(off.ActiveSelf());
    audio.ToggleAudio();
    EXPECT_TRUE(on.ActiveSelf());
    EXPECT_FALSE(off.ActiveSelf());
    EXPECT_EQ(sent, (std::vector<bool>{false, true}));
    BRXPromo::XPromoDisplayDriverEvents::OnAudioButtonClickedEvent.Remove(token);
}

TEST_F(InertTest, ThePublishButtonHidesWithoutALinkAndOpensOnlySafeLinks) {
    engine::ClearRequestedUrls();
    auto& hidden = engine.CreateObject("NoLink").AddComponent<BRCore::PublishButton>();
    // The button hides itself during its first frame, while the settings still have no link.
    Frames(1);
    EXPECT_FALSE(hidden.GetObject().ActiveSelf());

    settings.document->links = std::make_shared<BRGameSettings::GameSettings::Links>();
    for (const char* link : {"https://publisher.example/games?from=welldriver", "javascript:alert(1)",
                             "file:///etc/passwd", "https://x.example/a b; rm -rf ~"}) {
        // Set before the button of this round is made. The Links object is shared and changed in
        // place, so the earlier buttons see the new link too.
        settings.document->links->publishingLink = link;
        auto& object = engine.CreateObject("Publish");
        object.AddComponent<engine::Button>();
        auto& button = object.AddComponent<BRCore::PublishButton>();
        Frames(1);
        EXPECT_TRUE(object.ActiveSelf());
        object.GetComponent<engine::Button>()->onClick.Send();
        (void)button;
    }
    // A request is recorded even when it is refused: four clicks give four requests, but one
    // opened link. The last address is refused although it begins with https, as it contains
    // spaces.
    EXPECT_EQ(engine::RequestedUrls().size(), 4u);
    EXPECT_EQ(engine::OpenedUrls(), (std::vector<std::string>{"https://publisher.example/games?from=welldriver"}));
    engine::ClearRequestedUrls();
}

TEST_F(InertTest, ThePublishBannerComesThroughTheWebImageCache) {
    test_support::TempFolder folder;
    // Keeps the cache in this test's own folder. Together with the reset it ensures that the
    // picture cannot come from an earlier run.
    engine::SetCacheFolderOverride(folder.Path());
    BRCore::Utils::WebImage::ResetForTesting();
    engine::PixelImage picture;
    picture.width = 2;
    picture.height = 2;
    // Two by two pixels of four bytes each make 16, all of them opaque white.
    picture.rgba.assign(16, 255);
    ASSERT_TRUE(picture.WritePng(folder.Path() / "b.png"));
    peers::BackendPeer peer;
    peer.ServeFile("banners/b.png", test_support::ReadFile(folder.Path() / "b.png"));
    settings.document->links = std::make_shared<BRGameSettings::GameSettings::Links>();
    settings.document->links->publishingLink = "https://publisher.example/";
    // A relative path, which is completed with m_imageHost and so leads to the local peer.
    settings.document->links->publishingBannerURI = "banners/b.png";
    auto& object = engine.CreateObject("Publish");
    auto& banner = engine.CreateObject("Banner").AddComponent<engine::Image>();
    auto& button = object.AddComponent<BRCore::PublishButton>();
    // Both fields have to be set before the first frame, in which the button starts its work.
    button.m_banner = engine::Ref<engine::Image>(banner);
    button.m_imageHost = peer.BaseUrl();
    // The download runs in real time and not in engine time, so each frame is followed by a 1 ms
    // sleep. That gives it at least 3 s before the test gives up.
    for (int i = 0; i < 3000 && !banner.Picture(); ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(banner.Picture());
    EXPECT_EQ(banner.Picture()->width, 2);
    Frames(3);
    // Clears the image cache and the folder override while the folder and the peer still exist, so
    // that later tests do not inherit either.
    BRCore::Utils::WebImage::ResetForTesting();
    engine::SetCacheFolderOverride({});
}

}  // namespace
