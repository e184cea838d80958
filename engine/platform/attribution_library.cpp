/*
 * Stands in for an attribution service inside the process: calls are recorded as text in m_calls,
 * and a start is answered by a fixed organic result. InitSDK must come before StartSDK, which only
 * marks a response as pending; the next OnInput delivers it.
 */
#include "engine/platform/attribution_library.h"

#include "engine/platform/crypto.h"

namespace engine {

void AttributionLibrary::InitSDK(const std::string& developerKey, const std::string& appId, Receiver receiver) {
    m_developerKey = developerKey;
    m_appId = appId;
    m_receiver = std::move(receiver);
    m_initialised = true;
    // Records only the key's length, keeping the key itself out of the call list.
    m_calls.push_back("init(key: " + std::to_string(developerKey.size()) + " characters, app: \"" + appId + "\")");
}

void AttributionLibrary::StartSDK() {
    m_calls.push_back("start");
    // A start before InitSDK is recorded but not remembered, and a repeated start while running
    // queues no second response.
    if (!m_initialised || m_running) return;
    m_running = true;
    m_responsePending = true;
}

void AttributionLibrary::StopSDK(bool isSDKStopped) {
    m_calls.push_back(std::string("stop(") + (isSDKStopped ? "true" : "false") + ")");
    // Passing false only records the call; it does not restart anything.
    if (isSDKStopped) {
        m_running = false;
        m_responsePending = false;
    }
}

void AttributionLibrary::SetCustomerUserId(const std::string& id) {
    m_customerUserId = id;
    m_calls.push_back("customer user id " + id);
}

std::string AttributionLibrary::GetAppsFlyerId() const {
    // Stable for an app id on this machine, like the real library's install id.
    return m_initialised ? Md5Hex("attribution:" + m_appId).substr(0, 19) : std::string{};
}

void AttributionLibrary::Log(const std::string& tag, const std::string& text) {
    m_calls.push_back("log " + tag + ": " + text);
}

void AttributionLibrary::SendEvent(const std::string& name, const std::map<std::string, std::string>& parameters) {
    std::string call = "event " + name;
    // The map iterates in key order, so b=2 and a=1 are recorded as " a=1 b=2" whatever the
    // insertion order.
    for (const auto& [key, value] : parameters) call += " " + key + "=" + value;
    m_calls.push_back(call);
}

void AttributionLibrary::OnInput(Engine&) {
    if (!m_responsePending || !m_running) return;
    // Cleared before the callbacks, so a restart made inside one keeps its own pending response.
    m_responsePending = false;
    onRequestResponse.Send(200);
    if (m_receiver.onConversionDataSuccess) m_receiver.onConversionDataSuccess(ORGANIC_CONVERSION_DATA);
}

}  // namespace engine
