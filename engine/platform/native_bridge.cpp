/*
 * Joins the program to the native side in both directions. Outgoing calls made through a
 * NativeClass handle all end in Answer, which records the call and replies with text that the
 * handle turns into a string, int or bool. Incoming messages and advertising-id requests wait in
 * two lists until DeliverMessages empties them. Handles keep a plain reference to the bridge, so
 * they must not outlive it.
 */
#include "engine/platform/native_bridge.h"

#include <charconv>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"

namespace engine {

namespace {
std::string ShortName(const std::string& className) {
    const size_t dot = className.rfind('.');
    return dot == std::string::npos ? className : className.substr(dot + 1);
}

// The whole text must be a number: "12" gives 12, while "12a" and "" give -1. A real -1 therefore
// looks like a failure, which suits callers that want only counts and indexes.
int ToInt(const std::string& text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : -1;
}
}  // namespace

std::string NativeClass::CallStaticString(std::string_view method, const std::vector<std::string>& args) const {
    return m_bridge.Answer(m_name, method, args);
}

int NativeClass::CallStaticInt(std::string_view method, const std::vector<std::string>& args) const {
    const std::string answer = m_bridge.Answer(m_name, method, args);
    const int value = ToInt(answer);
    // Text that is no number comes back as -1, so it ends as 0 here, as does a negative answer.
    return value < 0 ? 0 : value;
}

bool NativeClass::CallStaticBool(std::string_view method, const std::vector<std::string>& args) const {
    return m_bridge.Answer(m_name, method, args) == "true";
}

void NativeClass::CallStatic(std::string_view method, const std::vector<std::string>& args) const {
    m_bridge.Answer(m_name, method, args);
}

NativeBridge::NativeBridge(Engine& engine) : m_engine(engine) {
    m_lowMemoryToken = engine.lowMemory.Add([this] {
        SendMessage(std::string(MEMORY_WARNING_OBJECT), std::string(MEMORY_WARNING_METHOD));
    });
}

// The handler captured this bridge, so it must be gone from the event before the bridge is.
NativeBridge::~NativeBridge() { m_engine.lowMemory.Remove(m_lowMemoryToken); }

std::shared_ptr<NativeClass> NativeBridge::FindClass(std::string_view name) {
    if (name != DEVICE_LOCATION && name != DEVICE_PERMISSIONS && name != BROADCAST) return nullptr;
    return std::make_shared<NativeClass>(*this, std::string(name));
}

std::string NativeBridge::Answer(const std::string& className, std::string_view method,
                                 const std::vector<std::string>& args) {
    std::string call = ShortName(className) + "." + std::string(method) + "(";
    for (size_t i = 0; i < args.size(); ++i) call += (i ? ", " : "") + args[i];
    // Recorded before the method is looked up, so unknown methods show up in the list too.
    m_calls.push_back(call + ")");

    const DeviceProfile& device = Device::Current();
    if (className == DEVICE_LOCATION) {
        if (method == "GetLanguageCode") return device.languageTag;
        if (method == "GetCountry") return device.country;
        if (method == "GetNumKeyboards") return std::to_string(device.keyboards.size());
        if (method == "GetKeyboardLanguage") {
            // A missing or unreadable argument becomes -1, fails the range test below and gives an
            // empty string.
            const int index = args.empty() ? -1 : ToInt(args[0]);
            return index >= 0 && static_cast<size_t>(index) < device.keyboards.size()
                       ? device.keyboards[static_cast<size_t>(index)]
                       : std::string{};
        }
        if (method == "CheckWriteExternalPermission") return "true";
        if (method == "RequestWriteExternalStoragePermission") return {};
    } else if (className == BROADCAST) {
        if (method == "Start") return {};
    }
    // Reached when the class has no such method; for DEVICE_PERMISSIONS that is any method.
    Log::Error("native call " + ShortName(className) + "." + std::string(method) + ": no such method");
    return {};
}

void NativeBridge::SendMessage(std::string object, std::string method, std::string argument) {
    m_queue.push_back({std::move(object), std::move(method), std::move(argument)});
}

void NativeBridge::RequestAdvertisingIdentifier(AdvertisingIdCallback callback) {
    // An empty callback is dropped here, since calling an empty std::function throws.
    if (callback) m_advertisingIdRequests.push_back(std::move(callback));
}

void NativeBridge::DeliverMessages() {
    // A receiver may send or ask again: those wait for the next frame.
    std::vector<AdvertisingIdCallback> requests;
    // Swapping leaves the member list empty, so a callback that asks again cannot disturb the loop
    // over this one.
    requests.swap(m_advertisingIdRequests);
    for (const AdvertisingIdCallback& answer : requests) {
        const std::string id = Device::Current().advertisingId;
        // One character other than 0 or - is enough to turn tracking on; an empty id leaves it
        // off.
        const bool tracking = !id.empty() && id.find_first_not_of("0-") != std::string::npos;
        answer(id, tracking, {});
    }
    std::vector<Message> messages;
    messages.swap(m_queue);
    for (const Message& m : messages) {
        bool taken = false;
        if (SceneObject* object = m_engine.FindObject(m.object)) {
            // The call stands before "|| taken" so that a message already taken still reaches the
            // remaining receivers.
            for (NativeMessageReceiver* receiver : object->GetComponents<NativeMessageReceiver>())
                taken = receiver->ReceiveNativeMessage(m.method, m.argument) || taken;
        }
        if (!taken) Log::Warning("native message " + m.object + "." + m.method + " has no receiver");
    }
}

}  // namespace engine
