#pragma once
// AttributionLibrary: the install-attribution client library as the app
// sees it — initialise with a developer key, an app id and a receiver of
// its conversion callbacks; start; stop; set the customer user id; its own
// id; a request-response event; log; send an event with text parameters.
//
// This is the in-process stand-in: it records every call (Calls(), for
// tests) and answers as the real library would: once started it reports
// one request response on the next frame, followed by the conversion data
// of an organic install. The developer key is kept for the library and
// never appears in a record or a log line ("key: 22 characters").

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/subsystem.h"

namespace engine {

class Engine;

class AttributionLibrary final : public Subsystem {
public:
    // What the library calls back with its conversion and app-open data.
    struct Receiver {
        std::function<void(const std::string&)> onConversionDataSuccess;
        std::function<void(const std::string&)> onConversionDataFail;
        std::function<void(const std::string&)> onAppOpenAttribution;
        std::function<void(const std::string&)> onAppOpenAttributionFailure;
    };

    static constexpr const char* ORGANIC_CONVERSION_DATA = R"({"af_status":"Organic","is_first_launch":true})";

    explicit AttributionLibrary(Engine&) {}

    void InitSDK(const std::string& developerKey, const std::string& appId, Receiver receiver);
    void StartSDK();
    void StopSDK(bool isSDKStopped);
    void SetCustomerUserId(const std::string& id);
    // The library's own id of this install ("" before initialisation).
    std::string GetAppsFlyerId() const;
    void Log(const std::string& tag, const std::string& text);
    void SendEvent(const std::string& name, const std::map<std::string, std::string>& parameters);

    // Raised for each request the library completed (status code).
    Event<int> onRequestResponse;

    bool IsInitialised() const { return m_initialised; }
    bool IsRunning() const { return m_running; }
    const std::string& CustomerUserId() const { return m_customerUserId; }
    const std::vector<std::string>& Calls() const { return m_calls; }

    void OnInput(Engine&) override;

private:
    bool m_initialised = false;
    bool m_running = false;
    bool m_responsePending = false;
    std::string m_developerKey;
    std::string m_appId;
    std::string m_customerUserId;
    Receiver m_receiver;
    std::vector<std::string> m_calls;
};

}  // namespace engine
