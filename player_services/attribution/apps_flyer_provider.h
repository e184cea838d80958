#pragma once
// AppsFlyerProvider: drives the install-attribution library.
//
// It runs only on an installation that had attribution from its first boot
// ("migrated_to_appsflyer" in BUCKET_ATTRIBUTION) and while the install is
// younger than the settings' attribution window (2500 hours without the
// record). It hands the library the customer user id — {"vendorID", and
// "playerID" once the backend knows the player} — and starts it once per
// run unless consent applies, was answered and was refused; a refusal after
// the start stops it once the library has reported a response.
//
// The developer key is a build setting (WELLDRIVER_ATTRIBUTION_DEV_KEY) and
// is never logged.

#include <cstdint>
#include <string>
#include <string_view>
#include <functional>
#include <vector>

#include "engine/core/event.h"
#include "player_services/attribution/provider_base.h"

namespace engine {
class AttributionLibrary;
class Engine;
}  // namespace engine

namespace BRAttribution {

class AppsFlyerConversionValueManager;

class AppsFlyerProvider : public ProviderBase {
public:
    static constexpr int64_t DISABLE_AFTER_HOURS_DEFAULT = 2500;

    // The build's developer key; `developerKey` overrides it (tests).
    explicit AppsFlyerProvider(engine::Engine& engine, std::string developerKey = BuildDeveloperKey());
    ~AppsFlyerProvider() override;

    static std::string BuildDeveloperKey();

    void Initialise() override;
    void DoOnApplicationPause(bool paused) override {}
    void SetAppID(std::string appID) { m_appID = std::move(appID); }
    void SetCustomerUserID();
    void CheckGDPRState(bool canTrack);

    // Decides once per run whether the library may be initialised.
    bool ShouldInitialise();
    // The customer user id as handed to the library.
    static std::string CustomerUserID();

    bool Started() const { return m_appsFlyerStarted; }
    bool UserDeclined() const { return m_userDeclined; }

private:
    void StartAppsFlyer();
    void CheckUserDeclined();
    void OnAppsFlyerStarted(int status);
    void OnConversionDataSuccess(const std::string& data);
    void OnConversionDataFail(const std::string& error);
    void OnAppOpenAttributionSuccess(const std::string& data);
    void OnAppOpenAttributionFail(const std::string& error);
    engine::AttributionLibrary& Library();

    engine::Engine& m_engine;
    std::string m_developerKey;
    AppsFlyerConversionValueManager* m_appsFlyerConversionValueManager = nullptr;  // not made in this system
    bool m_userDeclined = false;
    bool m_appsFlyerStarted = false;
    bool m_appsFlyerStartCallbackCalled = false;
    std::string m_appID;
    std::vector<std::function<void()>> m_unlisten;
};

}  // namespace BRAttribution
