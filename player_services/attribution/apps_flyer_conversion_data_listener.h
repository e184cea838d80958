#pragma once
// AppsFlyerConversionDataListener: receives the attribution library's
// callbacks (on one object, "AppsFlyerConversionDataListener", kept across
// scene loads) and forwards them as static events; nothing happens while
// nobody listens.

#include <string>

#include "core_framework/events/hub_event.h"
#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {
class Engine;
}

namespace BRAttribution {

class AppsFlyerConversionDataListener : public engine::Component {
public:
    static constexpr const char* OBJECT_NAME = "AppsFlyerConversionDataListener";

    template <class... Args> using Callback = BRCore::HubEvent<AppsFlyerConversionDataListener, Args...>;
    // The library reported a request response (its status code).
    static inline Callback<int> OnAppsFlyerStartedEvent;
    static inline Callback<const std::string&> OnConversionDataSuccessEvent;
    static inline Callback<const std::string&> OnConversionDataFailEvent;
    static inline Callback<const std::string&> OnAppOpenAttributionSuccessEvent;
    static inline Callback<const std::string&> OnAppOpenAttributionFailEvent;

    // Makes the listener object once per run.
    static void Initialise(engine::Engine& engine);
    static AppsFlyerConversionDataListener* Instance() { return s_instance; }

    void StartListening();
    void OnDestroyed() override;

    void AppsFlyerStarted(int status) { OnAppsFlyerStartedEvent.Send(status); }
    void onConversionDataSuccess(const std::string& data) { OnConversionDataSuccessEvent.Send(data); }
    void onConversionDataFail(const std::string& error) { OnConversionDataFailEvent.Send(error); }
    void onAppOpenAttribution(const std::string& data) { OnAppOpenAttributionSuccessEvent.Send(data); }
    void onAppOpenAttributionFailure(const std::string& error) { OnAppOpenAttributionFailEvent.Send(error); }

private:
    static inline AppsFlyerConversionDataListener* s_instance = nullptr;
    engine::EventToken m_responseToken{};
    bool m_listening = false;
};

}  // namespace BRAttribution
