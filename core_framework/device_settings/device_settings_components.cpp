/*
 * Connects the two components to the native side. Native messages arrive as a method name and one
 * string; each receiver compares the name, calls a handler or raises a static event, and returns
 * false for a name it does not know. In the other direction, the manager creates the settings
 * object over the engine's bridge, and the loudspeaker tells a native class to start once
 * listeners have been told that messages may come.
 */
#include "core_framework/device_settings/app_delegate_loudspeaker.h"
#include "core_framework/device_settings/device_settings_manager.h"
#include "engine/core/engine.h"

namespace BRCore::Utils {

// The settings object stores a reference to the bridge, so the bridge must outlive it.
void DeviceSettingsManager::OnCreated() {
    m_settings = std::make_unique<AndroidDeviceSettings>(GetEngine().GetSubsystem<engine::NativeBridge>());
}

bool DeviceSettingsManager::ReceiveNativeMessage(std::string_view method, const std::string& argument) {
    if (method == "_OnProductLocaleFetched") _OnProductLocaleFetched(argument);
    else if (method == "_OnIDFAReceived") _OnIDFAReceived(argument);
    else return false;
    return true;
}

AppDelegateLoudspeaker::~AppDelegateLoudspeaker() {
    // The class handle belongs to the bridge of this component's engine.
    s_androidCls.reset();
}

// The ready event goes out first, so listeners can act before the native side is started. The
// handle is static and reused; if the class was not found, the next call searches again, and Start
// is skipped.
void AppDelegateLoudspeaker::SetReadyForMessages() {
    ApplicationReadyToRecieveMessages.Send();
    if (!s_androidCls) s_androidCls = GetEngine().GetSubsystem<engine::NativeBridge>().FindClass(engine::NativeBridge::BROADCAST);
    if (s_androidCls) s_androidCls->CallStatic("Start");
}

bool AppDelegateLoudspeaker::ReceiveNativeMessage(std::string_view method, const std::string& argument) {
    constexpr std::string_view PREFIX = "_BroadcastUIApplication";
    // substr clamps its length, so a name shorter than the prefix compares unequal instead of
    // throwing.
    if (method.substr(0, PREFIX.size()) != PREFIX) return false;
    // "_BroadcastUIApplicationDidOpenURL" leaves "DidOpenURL". The prefix alone leaves an empty
    // name, which matches nothing and returns false.
    const std::string_view name = method.substr(PREFIX.size());
    // Only the events declared with a string parameter pass the argument on; for the others it is
    // dropped.
    if (name == "DidRegisterForRemoteNotificationsNotification") RegisteredForRemoteNotifications.Send(argument);
    else if (name == "DidFailToRegisterForRemoteNotificationsNotification") FailedToRegisterForRemoteNotifications.Send();
    else if (name == "DidReceiveRemoteNotificationNotification") ReceivedRemoteNotification.Send(argument);
    else if (name == "DidReceiveLocalNotificationNotification") ReceivedLocalNotification.Send();
    else if (name == "DidOpenURL") OpenURL.Send(argument);
    else if (name == "DidReceiveMemoryWarningNotification") ReceivedMemoryWarning.Send();
    else if (name == "SignificantTimeChangeNotification") SignificantTimeChange.Send();
    else if (name == "WillChangeStatusBarFrameNotification") WillChangeStatusBarFrame.Send();
    else if (name == "WillChangeStatusBarOrientationNotification") WillChangeStatusBarOrientation.Send();
    else if (name == "DidFinishLaunchingNotification") ApplicationDidFinishLaunching.Send();
    else if (name == "DidBecomeActiveNotification") ApplicationDidBecomeActive.Send();
    else if (name == "WillResignActiveNotification") ApplicationWillResignActive.Send();
    else if (name == "WillTerminateNotification") ApplicationWillTerminate.Send();
    else return false;
    return true;
}

}  // namespace BRCore::Utils
