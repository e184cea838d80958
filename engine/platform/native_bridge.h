#pragma once
// NativeBridge: the seam between the program and the phone's side of the
// app: static calls on named native classes, and messages the native side
// sends to a scene object by object name and method name.
//
// On the desktop the app's native classes are in-process stand-ins that
// answer as the phone's would, from the device profile (engine/platform/
// device.h), and record every call they get (Calls(), for tests):
//
//   com.radozizedad.devicesettings.DeviceLocation
//       GetLanguageCode -> the profile's language tag ("pt-BR")
//       GetCountry -> the profile's country ("BR")
//       GetNumKeyboards, GetKeyboardLanguage(i) -> the profile's keyboards
//       CheckWriteExternalPermission -> true (a desktop app may write)
//       RequestWriteExternalStoragePermission(title, body, okay) -> nothing
//   com.radozizedad.devicesettings.DevicePermissions (no methods)
//   com.radozizedad.apploudspeaker.Broadcast
//       Start -> nothing (the desktop has no queued notifications)
//
// FindClass answers null for any other name, as a missing class would. A
// call of an unknown method is logged and answers the neutral value.
//
// Messages (SendMessage) are queued and delivered on the main thread at the
// start of the next frame, to every component of the named object that is
// a NativeMessageReceiver, in component order; a message nobody takes is
// logged. The advertising-identifier request is answered the same way, on
// the next frame: the profile's id, tracking on unless it is the all-zero
// id. The engine's low-memory warning reaches the app as the native
// side sends it: a memory-warning message to "AppDelegateLoudspeaker".

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/subsystem.h"

namespace engine {

class Engine;
class NativeBridge;

// A component that takes native messages.
class NativeMessageReceiver {
public:
    virtual ~NativeMessageReceiver() = default;
    // True when the method is one of this receiver's.
    virtual bool ReceiveNativeMessage(std::string_view method, const std::string& argument) = 0;
};

// A handle to one native class.
class NativeClass {
public:
    NativeClass(NativeBridge& bridge, std::string name) : m_bridge(bridge), m_name(std::move(name)) {}
    const std::string& Name() const { return m_name; }

    std::string CallStaticString(std::string_view method, const std::vector<std::string>& args = {}) const;
    int CallStaticInt(std::string_view method, const std::vector<std::string>& args = {}) const;
    bool CallStaticBool(std::string_view method, const std::vector<std::string>& args = {}) const;
    void CallStatic(std::string_view method, const std::vector<std::string>& args = {}) const;

private:
    NativeBridge& m_bridge;
    std::string m_name;
};

class NativeBridge final : public Subsystem {
public:
    static constexpr std::string_view DEVICE_LOCATION = "com.radozizedad.devicesettings.DeviceLocation";
    static constexpr std::string_view DEVICE_PERMISSIONS = "com.radozizedad.devicesettings.DevicePermissions";
    static constexpr std::string_view BROADCAST = "com.radozizedad.apploudspeaker.Broadcast";
    static constexpr std::string_view MEMORY_WARNING_OBJECT = "AppDelegateLoudspeaker";
    static constexpr std::string_view MEMORY_WARNING_METHOD =
        "_BroadcastUIApplicationDidReceiveMemoryWarningNotification";

    explicit NativeBridge(Engine& engine);
    ~NativeBridge() override;

    // A new handle to the class, or null when there is no such class.
    std::shared_ptr<NativeClass> FindClass(std::string_view name);

    // Queues a message from the native side.
    void SendMessage(std::string object, std::string method, std::string argument = {});
    // Delivers the queued messages and advertising-id answers now (the
    // frame does this first thing).
    void DeliverMessages();

    using AdvertisingIdCallback =
        std::function<void(const std::string& advertisingId, bool trackingEnabled, const std::string& error)>;
    void RequestAdvertisingIdentifier(AdvertisingIdCallback callback);

    // Every call made so far, as "Class.Method(arg, arg)" with the short
    // class name ("DeviceLocation.GetCountry()").
    const std::vector<std::string>& Calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }

    void OnInput(Engine&) override { DeliverMessages(); }

private:
    friend class NativeClass;
    // The stand-in's answer as text ("" for a void or unknown method).
    std::string Answer(const std::string& className, std::string_view method, const std::vector<std::string>& args);

    struct Message {
        std::string object, method, argument;
    };
    Engine& m_engine;
    std::vector<Message> m_queue;
    std::vector<AdvertisingIdCallback> m_advertisingIdRequests;
    std::vector<std::string> m_calls;
    EventToken m_lowMemoryToken{};
};

}  // namespace engine
