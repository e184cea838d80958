/*
 * Checks the device settings classes against a made-up device profile and the engine's native
 * bridge. Each test gets its own engine and starts with a Brazilian Portuguese profile; a test
 * that needs another device installs it before building the settings object. Native messages are
 * sent through the bridge by object and method name, and the engine is stepped before their
 * effects are compared. The events are static and outlive a test, so the tests that subscribe also
 * unsubscribe before they return.
 */
#include <gtest/gtest.h>

#include "core_framework/device_settings/android_device_settings.h"
#include "core_framework/device_settings/app_delegate_loudspeaker.h"
#include "core_framework/device_settings/device_settings_manager.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/platform/device.h"
#include "engine/platform/native_bridge.h"

using namespace BRCore::Utils;

namespace {

class DeviceSettingsTest : public ::testing::Test {
protected:
    // The fixture's members are already built when this runs, so the profile is installed after
    // the engine has been constructed.
    void SetUp() override { Device("pt-BR", "BR"); }
    // The profile is set through a static call and does not belong to the fixture, so it is
    // withdrawn here to keep it from reaching later tests.
    void TearDown() override { engine::Device::SetForTesting(std::nullopt); }
    void Device(std::string tag, std::string country, std::vector<std::string> keyboards = {}) {
        engine::DeviceProfile profile;
        profile.languageTag = std::move(tag);
        profile.country = std::move(country);
        profile.keyboards = std::move(keyboards);
        engine::Device::SetForTesting(profile);
    }
    engine::Engine m_engine;
    // Must stay below m_engine: members are initialised in declaration order, and this reference
    // is fetched from the engine.
    engine::NativeBridge& m_bridge = m_engine.GetSubsystem<engine::NativeBridge>();
};

TEST_F(DeviceSettingsTest, NativeLanguageTagsBecomeLanguageCodes) {
    // A script wins over a region: sr-Latn-RS becomes sr_Latn and zh-Hant-TW becomes zh_Hant.
    // Chinese without a script gets zh_Hans, while pt-BR and en-GB keep their region. An empty tag
    // stays empty and does not turn into a default language.
    const std::pair<const char*, const char*> cases[] = {
        {"pt-BR", "pt_BR"}, {"sr-Latn-RS", "sr_Latn"}, {"de", "de"},     {"zh-Hant-TW", "zh_Hant"},
        {"zh-CN", "zh_Hans"}, {"zh", "zh_Hans"},       {"en-GB", "en_GB"}, {"", ""},
    };
    for (const auto& [tag, code] : cases) {
        Device(tag, "");
        // Built anew for each case, after the profile has changed, so nothing an earlier object
        // may have kept can answer for this tag.
        AndroidDeviceSettings settings(m_bridge);
        EXPECT_EQ(settings.GetLanguageCode(), code) << tag;
    }
    // The last profile of the loop, with its empty tag, is still installed. The Android class
    // answered "" for it, whereas the base class answers en_GB.
    DeviceSettings base;
    EXPECT_EQ(base.GetLanguageCode(), "en_GB");
    EXPECT_EQ(base.GetRegion(), "");
    EXPECT_EQ(DeviceSettings::GetLanguageCodeFromSystemLanguage(SystemLanguage::Portuguese), "pt_BR");
    // Plain Chinese ends at the en_GB default here, although the tag "zh" above gives zh_Hans.
    EXPECT_EQ(DeviceSettings::GetLanguageCodeFromSystemLanguage(SystemLanguage::Chinese), "en_GB");
}

TEST_F(DeviceSettingsTest, KeyboardsOfKnownCulturesAreReadOnceAndKept) {
    // Five entries go in and three come out: the empty one and the unknown xx_YY are dropped and
    // the rest keep their order. The underscore turns into a hyphen, so en_US is reported as
    // en-US.
    Device("en-GB", "GB", {"en_US", "", "xx_YY", "fr_CA", "de"});
    AndroidDeviceSettings settings(m_bridge);
    const auto keyboards = settings.GetKeyboards();
    ASSERT_EQ(keyboards.size(), 3u);
    EXPECT_EQ(keyboards[0].languageID, "en-US");
    EXPECT_EQ(keyboards[0].languageDisplayName, "English");
    EXPECT_EQ(keyboards[1].languageID, "fr-CA");
    EXPECT_EQ(keyboards[1].languageDisplayName, "français");
    EXPECT_EQ(keyboards[2].languageDisplayName, "Deutsch");
    // Taken after the first read, so that only calls made by the second read could change the
    // count.
    const size_t calls = m_bridge.Calls().size();
    EXPECT_EQ(settings.GetKeyboards().size(), 3u);
    EXPECT_EQ(m_bridge.Calls().size(), calls) << "later requests answer the kept list";
}

TEST_F(DeviceSettingsTest, ThePermissionsClassHasAHandleOfItsOwn) {
    AndroidDeviceSettings settings(m_bridge);
    // ASSERT ends the test on a null class; the lines below dereference both pointers.
    ASSERT_NE(settings.GetLocationClass(), nullptr);
    ASSERT_NE(settings.GetPermissionsClass(), nullptr);
    EXPECT_EQ(settings.GetPermissionsClass()->Name(), engine::NativeBridge::DEVICE_PERMISSIONS);
    EXPECT_EQ(settings.GetLocationClass()->Name(), engine::NativeBridge::DEVICE_LOCATION)
        << "resolving the permissions class leaves the location calls where they were";
    EXPECT_EQ(settings.GetRegion(), "BR");
}

TEST_F(DeviceSettingsTest, TheManagerAnswersTheFacadeAndTakesItsNativeMessages) {
    engine::SceneObject& object = m_engine.CreateObject("DeviceSettingsManager");
    auto& manager = object.AddComponent<DeviceSettingsManager>();
    const BRCore::IDeviceSettings& facade = manager;
    EXPECT_EQ(facade.GetLanguageCode(), "pt_BR");
    EXPECT_EQ(facade.GetRegion(), "BR");
    EXPECT_TRUE(facade.HasStoragePermission());
    EXPECT_FALSE(facade.IsIDFAHardPopUpAvailable());

    std::vector<std::string> codes;
    auto token = DeviceSettings::Events::RecievedCountryCode.Add([&](const std::string& c) { codes.push_back(c); });
    // The profile's country answers this request, which gives the first code, BR. US comes from
    // the message sent by name, and the IDFA message must add no code, so two entries are
    // expected.
    manager.Settings()->RequestProductLocale("sku");
    m_bridge.SendMessage("DeviceSettingsManager", "_OnProductLocaleFetched", "US");  // nobody asked
    m_bridge.SendMessage("DeviceSettingsManager", "_OnIDFAReceived", "3");
    m_engine.Step();
    EXPECT_EQ(codes, (std::vector<std::string>{"BR", "US"}));
    // The listener writes to the local vector codes, so it has to be detached before that vector
    // goes away.
    DeviceSettings::Events::RecievedCountryCode.Remove(token);
}

TEST_F(DeviceSettingsTest, TheRelayRaisesOneEventPerNativeMessage) {
    engine::SceneObject& object = m_engine.CreateObject("AppDelegateLoudspeaker");
    auto& relay = object.AddComponent<AppDelegateLoudspeaker>();
    std::vector<std::string> raised;
    std::vector<std::function<void()>> removers;
    // Subscribes and stores the matching removal in one go. The remover copies the token but holds
    // the event by reference, which stays valid because the events passed in are static members of
    // the relay class.
    auto listenText = [&](auto& event, const char* name) {
        const engine::EventToken t =
            event.Add([&raised, name](const std::string& a) { raised.push_back(std::string(name) + "(" + a + ")"); });
        removers.push_back([&event, t] { event.Remove(t); });
    };
    auto listen = [&](auto& event, const char* name) {
        const engine::EventToken t = event.Add([&raised, name] { raised.push_back(name); });
        removers.push_back([&event, t] { event.Remove(t); });
    };
    // A message with nobody listening does nothing.
    m_bridge.SendMessage("AppDelegateLoudspeaker", "_BroadcastUIApplicationDidOpenURLx");
    m_bridge.SendMessage("AppDelegateLoudspeaker", "_BroadcastUIApplicationDidFinishLaunchingNotification");
    // Stepping before the first listener is attached lets these messages run out; one still
    // waiting would add an extra "launched" to the list below.
    m_engine.Step();

    listenText(AppDelegateLoudspeaker::RegisteredForRemoteNotifications, "token");
    listen(AppDelegateLoudspeaker::FailedToRegisterForRemoteNotifications, "failed");
    listenText(AppDelegateLoudspeaker::ReceivedRemoteNotification, "remote");
    listen(AppDelegateLoudspeaker::ReceivedLocalNotification, "local");
    listenText(AppDelegateLoudspeaker::OpenURL, "url");
    listen(AppDelegateLoudspeaker::ReceivedMemoryWarning, "memory");
    listen(AppDelegateLoudspeaker::SignificantTimeChange, "time");
    listen(AppDelegateLoudspeaker::WillChangeStatusBarFrame, "frame");
    listen(AppDelegateLoudspeaker::WillChangeStatusBarOrientation, "orientation");
    listen(AppDelegateLoudspeaker::ApplicationDidFinishLaunching, "launched");
    listen(AppDelegateLoudspeaker::ApplicationDidBecomeActive, "active");
    listen(AppDelegateLoudspeaker::ApplicationWillResignActive, "resign");
    listen(AppDelegateLoudspeaker::ApplicationWillTerminate, "terminate");
    listen(AppDelegateLoudspeaker::ApplicationReadyToRecieveMessages, "ready");

    const std::pair<const char*, const char*> messages[] = {
        {"DidRegisterForRemoteNotificationsNotification", "tok"},
        {"DidFailToRegisterForRemoteNotificationsNotification", ""},
        {"DidReceiveRemoteNotificationNotification", "{}"},
        {"DidReceiveLocalNotificationNotification", ""},
        {"DidOpenURL", "welldriver://x"},
        {"DidReceiveMemoryWarningNotification", ""},
        {"SignificantTimeChangeNotification", ""},
        {"WillChangeStatusBarFrameNotification", ""},
        {"WillChangeStatusBarOrientationNotification", ""},
        {"DidFinishLaunchingNotification", ""},
        {"DidBecomeActiveNotification", ""},
        {"WillResignActiveNotification", ""},
        {"WillTerminateNotification", ""},
    };
    for (const auto& [name, argument] : messages)
        m_bridge.SendMessage("AppDelegateLoudspeaker", std::string("_BroadcastUIApplication") + name, argument);
    m_engine.SendLowMemory();  // the platform's own warning arrives the same way
    m_engine.Step();
    // Called directly and not by message, which is why "ready" comes last, after the second
    // "memory". The same call leaves Broadcast.Start() as the bridge's latest call.
    relay.SetReadyForMessages();
    EXPECT_EQ(raised, (std::vector<std::string>{"token(tok)", "failed", "remote({})", "local", "url(welldriver://x)",
                                                "memory", "time", "frame", "orientation", "launched", "active",
                                                "resign", "terminate", "memory", "ready"}));
    EXPECT_EQ(m_bridge.Calls().back(), "Broadcast.Start()");
    // The listeners hold a reference to the local vector raised, so none may stay attached when
    // the test returns.
    for (auto& remove : removers) remove();
}

}  // namespace
