#pragma once
// AppDelegateLoudspeaker: relays the app-lifecycle and notification
// messages the native side sends to the object "AppDelegateLoudspeaker" as
// static events, one per message (see ReceiveNativeMessage for the
// names). SetReadyForMessages (start-up, once the component exists) raises
// ApplicationReadyToRecieveMessages, then tells the native class
// com.radozizedad.apploudspeaker.Broadcast to Start.

#include <memory>
#include <string>

#include "core_framework/events/hub_event.h"
#include "core_framework/facades/service_modules.h"
#include "engine/core/component.h"
#include "engine/platform/native_bridge.h"

namespace BRCore::Utils {

class AppDelegateLoudspeaker : public engine::Component,
                               public BRCore::IAppLifecycleRelay,
                               public engine::NativeMessageReceiver {
public:
    template <class... Args> using RelayEvent = BRCore::HubEvent<AppDelegateLoudspeaker, Args...>;
    static inline RelayEvent<const std::string&> RegisteredForRemoteNotifications;
    static inline RelayEvent<> FailedToRegisterForRemoteNotifications;
    static inline RelayEvent<const std::string&> ReceivedRemoteNotification;
    static inline RelayEvent<> ReceivedLocalNotification;
    static inline RelayEvent<const std::string&> OpenURL;
    static inline engine::Event<> ReceivedMemoryWarning;
    static inline RelayEvent<> SignificantTimeChange;
    static inline RelayEvent<> WillChangeStatusBarFrame;
    static inline RelayEvent<> WillChangeStatusBarOrientation;
    static inline RelayEvent<> ApplicationDidFinishLaunching;
    static inline RelayEvent<> ApplicationDidBecomeActive;
    static inline RelayEvent<> ApplicationWillResignActive;
    static inline RelayEvent<> ApplicationWillTerminate;
    static inline RelayEvent<> ApplicationReadyToRecieveMessages;

    ~AppDelegateLoudspeaker() override;

    // Start-up calls it through IAppLifecycleRelay once the component exists.
    void SetReadyForMessages() override;
    engine::Event<>& MemoryWarning() override { return ReceivedMemoryWarning; }

    bool ReceiveNativeMessage(std::string_view method, const std::string& argument) override;

private:
    static inline std::shared_ptr<engine::NativeClass> s_androidCls;
};

}  // namespace BRCore::Utils
