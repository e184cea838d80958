/*
 * Tests local notifications from a single post up to a full application start. Settings supply a
 * list of delays and text keys, a text stub resolves the keys, and the results are read back from
 * the engine's notification service. Pausing schedules the list and resuming cancels what is
 * pending. The first two tests call the notification class directly; the last starts the
 * application's bootstrap and sends pause and resume through the engine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_framework/startup/bootstrap.h"
#include "core_framework/startup/startup_modules.h"
#include "engine/core/scene_object.h"
#include "engine/platform/local_notifications.h"
#include "engine/platform/log.h"
#include "game_settings/document/game_settings.h"
#include "player_services/notifications/local_push_notification.h"
#include "player_services/register_types.h"
#include "tests/player_services/support/services_fixture.h"

using BRCore::Utils::LocalPushNotification;
using BRGameSettings::GameSettings::GameSettings;
using BRGameSettings::GameSettings::PushNotificationInfo;

namespace {

// Hands out the same document on each call, so a change a test makes to it is seen at the next
// pause.
struct Settings : BRCore::IGameSettingsManager {
    std::shared_ptr<GameSettings> document = std::make_shared<GameSettings>();
    std::shared_ptr<const BRCore::GameSettingsBase> GetGameSettings() override { return document; }
    void OnApplicationPause(bool) override {}
};

// Knows two keys. Another key gets the not-found text, which lets a test see that an unresolved
// key is still posted.
struct Texts : BRCore::ITextManager {
    std::string GetLocalisedString(const std::string& key) const override {
        return key == "Push.Title" ? "Your oil field misses you" : key == "Push.Body" ? "The truck is waiting" : "-KEY NOT FOUND-";
    }
};

// The title and body are text keys, not the words shown to the player.
std::shared_ptr<PushNotificationInfo> Info(int64_t ms, std::string title = "Push.Title", std::string body = "Push.Body") {
    auto info = std::make_shared<PushNotificationInfo>();
    info->timeInMilliSeconds = ms;
    info->title = std::move(title);
    info->message = std::move(body);
    return info;
}

struct NotificationTest : test::ServicesTest {
    Settings settings;
    Texts texts;
    // Fetched from the engine in the base class, which is constructed before this member.
    engine::LocalNotifications& service = engine.GetSubsystem<engine::LocalNotifications>();

    NotificationTest() {
        // The base constructor has already reset the facade and set the core part, so these calls
        // add to it.
        BRCore::Umbrella::InitialiseGameSettingsUmbrella(&settings);
        BRCore::Umbrella::InitialiseLocalisationUmbrella(&texts);
    }
    // "<delay>s <title> / <message>" of every pending notification.
    std::vector<std::string> Pending() const {
        std::vector<std::string> out;
        for (const auto& n : service.Pending())
            out.push_back(std::to_string(n.delaySeconds) + "s " + n.title + " / " + n.message);
        return out;
    }
};

TEST_F(NotificationTest, DelaysAreWholeSecondsAndNothingOrThePastPostsNothing) {
    LocalPushNotification notifications(engine);
    struct Case {
        int64_t ms;
        int32_t id;       // -1: nothing posted
        int64_t seconds;  // of the posted one
    };
    // Milliseconds are cut down to whole seconds: 1999 gives 1, and 500 gives 0 but is still
    // posted. Zero and negative times return -1 and use up no id, so the next post gets 3. Delays
    // too long for 32 bits are capped: 1'000'000'000'000'000 ms is 10^12 s and becomes INT32_MAX.
    const Case cases[] = {{1999, 1, 1}, {500, 2, 0}, {0, -1, 0}, {-5000, -1, 0},
                          {INT64_MAX, 3, INT32_MAX}, {1'000'000'000'000'000, 4, INT32_MAX}};
    for (const Case& c : cases) {
        engine::LogCapture log;
        EXPECT_EQ(notifications.SendLocalPushNotification(c.ms, "t", "m", "k"), c.id) << c.ms;
        if (c.id < 0) continue;
        // The newest notification is at the back, so this looks at the one just posted.
        EXPECT_EQ(service.Pending().back().delaySeconds, c.seconds) << c.ms;
        EXPECT_TRUE(service.Pending().back().silent);
        EXPECT_EQ(service.Pending().back().smallIconColour, (engine::Colour{0, 0, 0, 1}));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Set NOTIFICATION " + std::to_string(c.seconds))) << c.ms;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Notification Send with ID: " + std::to_string(c.id))) << c.ms;
    }
}

TEST_F(NotificationTest, PauseSchedulesTheListInOrderAndResumeCancelsAll) {
    // The null entry and the one with 0 ms are skipped without ending the loop. The others give
    // 3'600'000 / 1000 = 3600 s and 86'400'000 / 1000 = 86400 s, in list order.
    settings.document->pushNotificationInfos =
        std::vector<std::shared_ptr<PushNotificationInfo>>{Info(3'600'000), nullptr, Info(0), Info(86'400'000, "Push.Title", "Push.Missing")};
    LocalPushNotification notifications(engine);
    notifications.DoOnApplicationPause(true);
    const std::vector<std::string> once = {"3600s Your oil field misses you / The truck is waiting",
                                           "86400s Your oil field misses you / -KEY NOT FOUND-"};
    EXPECT_EQ(Pending(), once);
    notifications.DoOnApplicationPause(true);
    // Pausing doesn't clear earlier entries, so two lists of two make four.
    EXPECT_EQ(Pending().size(), 4u) << "a second pause without a resume schedules the list again";
    notifications.DoOnApplicationPause(false);
    EXPECT_TRUE(Pending().empty());

    // An optional without a value and one that holds an empty list are separate cases. The resume
    // above emptied the service, so anything pending here would come from this loop.
    for (auto list : {std::optional<std::vector<std::shared_ptr<PushNotificationInfo>>>{},
                      std::optional<std::vector<std::shared_ptr<PushNotificationInfo>>>{std::vector<std::shared_ptr<PushNotificationInfo>>{}}}) {
        settings.document->pushNotificationInfos = list;
        notifications.DoOnApplicationPause(true);
        EXPECT_TRUE(Pending().empty()) << "no list, or an empty one, schedules nothing";
    }
}

TEST_F(NotificationTest, StartUpCancelsWhatWasLeftAndTheAppsPauseAndResumeDriveIt) {
    settings.document->pushNotificationInfos = std::vector<std::shared_ptr<PushNotificationInfo>>{Info(7'200'000)};
    // Posted before start-up, to stand for a notification that a previous run left in the service.
    service.Send(60, "left", "from an earlier run", {}, 0, true);
    auto& modules = engine.GetSubsystem<BRCore::StartupModules>();
    BRServices::RegisterServiceModules(modules);
    // The factory has to return a manager that its caller owns, but the settings belong to the
    // fixture. Forward is the owned object and passes requests on through a plain pointer.
    modules.gameSettings = [this](BRCore::Bootstrap&) {
        struct Forward : BRCore::IGameSettingsManager {
            Settings* to;
            std::shared_ptr<const BRCore::GameSettingsBase> GetGameSettings() override { return to->GetGameSettings(); }
            void OnApplicationPause(bool) override {}
        };
        auto f = std::make_unique<Forward>();
        f->to = &settings;
        return f;
    };
    BRCore::Umbrella::Reset();  // start-up makes the facades itself
    auto& object = engine.CreateObject("Boot");
    // Kept inactive while the component is added, so that start-up happens at SetActive(true),
    // inside the log capture.
    object.SetActive(false);
    object.AddComponent<BRCore::Bootstrap>();
    {
        engine::LogCapture quiet;
        object.SetActive(true);
    }
    EXPECT_TRUE(service.Pending().empty()) << "start-up cancels every pending notification";
    // Sent to the engine and not to the notification class, so this passes only if start-up
    // connected the two. 7'200'000 ms make 7200 s.
    engine.SendApplicationPause(true);
    ASSERT_EQ(service.Pending().size(), 1u);
    EXPECT_EQ(service.Pending()[0].delaySeconds, 7200);
    engine.SendApplicationPause(false);
    EXPECT_TRUE(service.Pending().empty());
    // Destroyed while the fixture's settings still exist, since Forward points at them.
    engine.DestroyImmediate(object);
}

}  // namespace
