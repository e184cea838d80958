/*
 * Decides whether this run uses install attribution, starts the library, and stops it again after
 * a refusal. Conversion and app-open results travel from the library through a receiver without
 * state to the listener object, which sends them on as static events that the provider handles;
 * request responses reach the same object through the library's own event. The provider subscribes
 * and makes the listener before InitSDK, so an early callback finds both in place. Consent and
 * player events then drive it for the rest of its life.
 */
#include <algorithm>

#include "backend_client/events/backend_events.h"
#include "core_framework/facades/umbrella.h"
#include "core_framework/json/json_serializer.h"
#include "core_framework/save_data/core_buckets.h"
#include "core_framework/usage_stats/use_stats_manager.h"
#include "core_framework/utilities/time_utils.h"
#include "core_framework/utilities/vendor_id.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/platform/attribution_library.h"
#include "engine/platform/log.h"
#include "core_framework/facades/brelvo.h"
#include "game_settings/document/game_settings.h"
#include "player_services/analytics/closed_schemas.h"
#include "player_services/attribution/apps_flyer_conversion_data_listener.h"
#include "player_services/attribution/apps_flyer_provider.h"
#include "player_services/attribution/attribution_manager.h"
#include "player_services/consent/gdpr_events.h"

#ifndef WELLDRIVER_ATTRIBUTION_DEV_KEY
#define WELLDRIVER_ATTRIBUTION_DEV_KEY ""
#endif

namespace BRAttribution {

using BRCore::BucketAttribution;
using BRCore::Umbrella;

// ---- AttributionManager ----

void AttributionManager::CreateAttributionProvider(const void*) {
    // On a repeated call the assignment destroys the previous provider, whose destructor
    // unsubscribes it, before the new one subscribes in Initialise. Handlers of the two are thus
    // never registered together.
    m_providerBase = std::make_unique<AppsFlyerProvider>(m_engine);
    m_providerBase->Initialise();
}

// ---- AppsFlyerConversionDataListener ----

void AppsFlyerConversionDataListener::Initialise(engine::Engine& engine) {
    // The static pointer makes a second call harmless to the first object: no duplicate is
    // created, and no response is forwarded twice.
    if (s_instance) return;
    engine::SceneObject& object = engine.CreateObject(OBJECT_NAME);
    engine.KeepAcrossSceneLoads(object);
    s_instance = &object.AddComponent<AppsFlyerConversionDataListener>();
    s_instance->StartListening();
}

void AppsFlyerConversionDataListener::StartListening() {
    if (m_listening) return;
    m_listening = true;
    m_responseToken =
        GetEngine().GetSubsystem<engine::AttributionLibrary>().onRequestResponse.Add([this](int status) {
            AppsFlyerStarted(status);
        }, *this);
}

void AppsFlyerConversionDataListener::OnDestroyed() {
    // The token is only meaningful after StartListening, so removal depends on m_listening.
    if (m_listening) GetEngine().GetSubsystem<engine::AttributionLibrary>().onRequestResponse.Remove(m_responseToken);
    m_listening = false;
    // Clears the pointer only if it refers to this object, so destroying some other instance
    // leaves the registered one reachable.
    if (s_instance == this) s_instance = nullptr;
}

// ---- AppsFlyerProvider ----

std::string AppsFlyerProvider::BuildDeveloperKey() { return WELLDRIVER_ATTRIBUTION_DEV_KEY; }

AppsFlyerProvider::AppsFlyerProvider(engine::Engine& engine, std::string developerKey)
    : m_engine(engine), m_developerKey(std::move(developerKey)) {}

AppsFlyerProvider::~AppsFlyerProvider() {
    // The registered handlers hold a plain pointer to this provider, so they must be gone before
    // its members are.
    for (auto& unlisten : m_unlisten) unlisten();
}

engine::AttributionLibrary& AppsFlyerProvider::Library() { return m_engine.GetSubsystem<engine::AttributionLibrary>(); }

bool AppsFlyerProvider::ShouldInitialise() {
    Umbrella::CoreAccess* core = Umbrella::Core();
    BRCore::Stats::UseStatsManager* stats = core ? core->GetUseStats() : nullptr;
    if (!core || !stats) return false;
    const int boots = stats->GetNumberOfBoots();
    // On boot 1 the flag is absent and the check below passes; on boot 2 the stored flag lets it
    // pass again. An installation at boot 7 without the flag returns false before the write, so it
    // stays excluded in later runs as well.
    const bool migrated = core->GetBool(BucketAttribution::MIGRATED_TO_APPSFLYER, false);
    // An installation that ran before without attribution never gets it.
    if (boots > 1 && !migrated) return false;
    // Written before the age check, so the flag records eligibility even when the window has
    // already closed.
    core->SetBool(BucketAttribution::MIGRATED_TO_APPSFLYER, true);
    auto document = Brelvo::GetGameSettings<BRGameSettings::GameSettings::GameSettings>();
    const auto* record = document ? document->appsFlyerAttributionSettings.get() : nullptr;
    const int64_t hours = record ? static_cast<int64_t>(record->systemDisableAfterHours) : DISABLE_AFTER_HOURS_DEFAULT;
    // Needs 64 bits: the default 2500 hours gives 9,000,000,000 ms, more than a 32-bit integer
    // holds. An install exactly that old is already outside, as the comparison is strict.
    const int64_t windowMs = hours * 3'600'000;
    return BRCore::TimeUtils::GetEpochTimeMills() - stats->GetInstallTime() < windowMs;
}

std::string AppsFlyerProvider::CustomerUserID() {
    BRCore::JsonObject id;
    id.Set("vendorID", BRCore::JsonValue(BRCore::VendorID::Get()));
    Umbrella::ServerAccess* server = Umbrella::Server();
    // Until the backend has an authenticated player the id holds the vendor id alone; the player
    // events registered in Initialise send it again with the player id.
    if (server && server->GetHasAuthPlayer()) id.Set("playerID", BRCore::JsonValue(server->GetPlayerID()));
    return BRCore::JsonSerializer::JsonEncode(BRCore::JsonValue(std::move(id)), true).value_or("{}");
}

void AppsFlyerProvider::Initialise() {
    if (!ShouldInitialise()) return;
    SetCustomerUserID();
    using Listener = AppsFlyerConversionDataListener;
    // Subscribes and stores the matching removal in one step, so a handler added through this
    // helper cannot be missed by the destructor. The events have different argument types, which
    // is why both parameters are generic. The event is kept by reference and must outlive the
    // provider.
    auto listen = [this](auto& event, auto handler) {
        const engine::EventToken token = event.Add(std::move(handler));
        m_unlisten.push_back([&event, token] { event.Remove(token); });
    };
    listen(Listener::OnAppsFlyerStartedEvent, [this](int status) { OnAppsFlyerStarted(status); });
    listen(Listener::OnConversionDataSuccessEvent, [this](const std::string& d) { OnConversionDataSuccess(d); });
    listen(Listener::OnConversionDataFailEvent, [this](const std::string& e) { OnConversionDataFail(e); });
    listen(Listener::OnAppOpenAttributionSuccessEvent, [this](const std::string& d) { OnAppOpenAttributionSuccess(d); });
    listen(Listener::OnAppOpenAttributionFailEvent, [this](const std::string& e) { OnAppOpenAttributionFail(e); });
    Listener::Initialise(m_engine);

    if (m_developerKey.empty())
        engine::Log::Warning("attribution: this build has no developer key (WELLDRIVER_ATTRIBUTION_DEV_KEY)");
    // The receiver forwards to the listener object, which outlives the provider's run.
    engine::AttributionLibrary::Receiver receiver;
    // Looks the listener up at each callback and captures nothing, so a result that arrives after
    // the object was destroyed is dropped instead of reaching a dead pointer.
    receiver.onConversionDataSuccess = [](const std::string& d) {
        if (Listener* l = Listener::Instance()) l->onConversionDataSuccess(d);
    };
    receiver.onConversionDataFail = [](const std::string& e) {
        if (Listener* l = Listener::Instance()) l->onConversionDataFail(e);
    };
    receiver.onAppOpenAttribution = [](const std::string& d) {
        if (Listener* l = Listener::Instance()) l->onAppOpenAttribution(d);
    };
    receiver.onAppOpenAttributionFailure = [](const std::string& e) {
        if (Listener* l = Listener::Instance()) l->onAppOpenAttributionFailure(e);
    };
    Library().InitSDK(m_developerKey, m_appID, std::move(receiver));
    // Applies the consent state as it stands now; the subscription below only brings later
    // changes. It must follow InitSDK because it may start the library at once.
    CheckGDPRState(false);

    listen(BRGDPR::GDPREvents::GDPRCanTrackEvent, [this](bool canTrack) { CheckGDPRState(canTrack); });
    // The event's arguments are ignored, because CustomerUserID reads the player from the server
    // facade again.
    listen(BRServer::BackendEvents::NewPlayer, [this](auto&&...) { SetCustomerUserID(); });
    listen(BRServer::BackendEvents::GotPlayer, [this](auto&&...) { SetCustomerUserID(); });
}

void AppsFlyerProvider::SetCustomerUserID() { Library().SetCustomerUserId(CustomerUserID()); }

void AppsFlyerProvider::CheckGDPRState(bool) {
    Umbrella::GDPRAccess* gdpr = Umbrella::GDPR();
    const bool applies = gdpr && gdpr->DoesGDPRApply();
    const bool answered = gdpr && gdpr->HasAnsweredGDPR();
    const bool given = gdpr && gdpr->HasGivenConsent();
    // Only a known refusal holds the start back. If consent applies but is unanswered, the library
    // starts; if it applies, was answered and was not given, the refusal path runs. Without a
    // consent facade all three values are false, so it starts as well.
    if (!applies || !answered || given) {
        StartAppsFlyer();
        return;
    }
    m_userDeclined = true;
    CheckUserDeclined();
}

void AppsFlyerProvider::StartAppsFlyer() {
    // Consent events can arrive repeatedly; this keeps both StartSDK and the analytics record to
    // one per provider.
    if (m_appsFlyerStarted) return;
    Library().StartSDK();
    m_appsFlyerStarted = true;
    if (Umbrella::AnalyticsAccess* analytics = Umbrella::Analytics()) {
        Umbrella::CoreAccess* core = Umbrella::Core();
        // Stays empty when the usage statistics are unavailable, so the record does not claim a
        // boot count of 0.
        std::optional<int32_t> boots;
        if (core && core->GetUseStats()) boots = core->GetUseStats()->GetNumberOfBoots();
        analytics->AddEvent(std::make_shared<BRAnalytics::AppsFlyerStartCalledSchema>(boots));
    }
}

void AppsFlyerProvider::CheckUserDeclined() {
    // Called from both sides because either may come first: a refusal before the response waits
    // here, and the response then triggers the stop; a refusal after it stops the library at once.
    if (m_userDeclined && m_appsFlyerStartCallbackCalled) Library().StopSDK(true);
}

void AppsFlyerProvider::OnAppsFlyerStarted(int) {
    // Whatever the status, the response counts as the library having reported, which is what a
    // pending stop waits for.
    m_appsFlyerStartCallbackCalled = true;
    CheckUserDeclined();
}

void AppsFlyerProvider::OnConversionDataSuccess(const std::string& data) {
    Library().Log("onConversionDataSuccess", data);
    BRCore::JsonSerializer::JsonDecode(std::string_view(data));  // read, not used
}

void AppsFlyerProvider::OnConversionDataFail(const std::string& error) { Library().Log("onConversionDataFail", error); }

void AppsFlyerProvider::OnAppOpenAttributionSuccess(const std::string& data) {
    Library().Log("onAppOpenAttribution", data);
    BRCore::JsonSerializer::JsonDecode(std::string_view(data));
}

void AppsFlyerProvider::OnAppOpenAttributionFail(const std::string& error) {
    Library().Log("onAppOpenAttributionFailure", error);
}

}  // namespace BRAttribution
