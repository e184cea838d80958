/*
 * Decides whether tracking is allowed and when the player has to be asked for consent. The region,
 * the device's tracking state and the player's answer come from separate sources and meet in
 * UpdateConsent, which broadcasts the result. The pop-up writes its answer to the save bucket, and
 * the manager reads it back from there when the pop-up closes. The backend's consent record and
 * the game settings may arrive in either order, so comparing the two sides waits until both have
 * come. Initialise has to run first, since it makes the subscriptions and fetches the consent
 * data.
 */
#include "player_services/consent/gdpr_manager.h"

#include <algorithm>
#include <cctype>

#include "backend_client/features/request_builders.h"
#include "backend_client/schemas/gdpr_consent_record.h"
#include "backend_client/server/server.h"
#include "core_framework/device_settings/device_settings.h"
#include "core_framework/events/core_events.h"
#include "core_framework/events/game_settings_events.h"
#include "core_framework/facades/brelvo.h"
#include "core_framework/facades/umbrella.h"
#include "core_framework/save_data/core_buckets.h"
#include "core_framework/usage_stats/use_stats_manager.h"
#include "core_framework/utilities/encryption.h"
#include "core_framework/utilities/routine_runner.h"
#include "core_framework/utilities/time_utils.h"
#include "engine/core/engine.h"
#include "engine/platform/native_bridge.h"
#include "engine/routines/routine.h"
#include "game_settings/document/game_settings.h"
#include "player_services/consent/gdpr_events.h"
#include "player_services/consent/pop_up_gdpr.h"

namespace BRGDPR {

using BRCore::BucketGDPR;
using BRCore::Umbrella;
using SettingsDocument = BRGameSettings::GameSettings::GameSettings;

namespace {

// Takes the value by copy and holds no pointer to the manager, so it can finish after the manager
// is gone. Two settlements within two seconds give two delayed events, each with the value of its
// own settlement.
engine::Routine DelayedCanTrack(bool canTrack) {
    co_await engine::Seconds{2.0f};
    GDPREvents::SendDelayedGDPRCanTrackEvent(canTrack);
}

// Null when there is no server access or when the server behind it is of another type; callers
// must check.
BRServer::Server* BackendServer() {
    Umbrella::ServerAccess* access = Umbrella::Server();
    return access ? dynamic_cast<BRServer::Server*>(access->Server()) : nullptr;
}

std::string Upper(std::string text) {
    // The lambda takes unsigned char because std::toupper is undefined for negative values, which
    // a plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

}  // namespace

GDPRManager::GDPRManager(engine::Engine& engine) : m_engine(engine) {}

GDPRManager::~GDPRManager() {
    *m_alive = false;
    BRGameSettings::GameSettings::GameSettingsEvents::GameSettingsUpdated.Remove(m_settingsToken);
    BRCore::Utils::DeviceSettings::Events::IDFAReceived.Remove(m_idfaToken);
    // The splash handler unsubscribes itself after its first run, so the token is removed here
    // only while the flag says it is still registered.
    if (m_listeningToSplash) BRCore::CoreEvents::OnSplashScreenCompleted.Remove(m_splashToken);
}

// Never returns null, so callers read fields without a check. They should hold the returned
// pointer while they use references into the record.
std::shared_ptr<const BRGameSettings::GameSettings::GDPR> GDPRManager::Settings() const {
    // Before any settings document: the record's defaults (consent not enabled).
    static const auto s_defaults = std::make_shared<const BRGameSettings::GameSettings::GDPR>();
    auto document = Brelvo::GetGameSettings<SettingsDocument>();
    if (document && document->gdpr) return document->gdpr;
    return s_defaults;
}

// ---- saved answers ----

bool GDPRManager::StoredAgreed(std::string_view consentID) const {
    // A missing answer and a stored refusal both read as false here; HasAnsweredGDPR tells them
    // apart.
    Umbrella::CoreAccess* core = Umbrella::Core();
    return core && core->GetBool(BucketGDPR::AGREED, false, consentID);
}

int64_t GDPRManager::StoredTime(std::string_view consentID) const {
    Umbrella::CoreAccess* core = Umbrella::Core();
    return core ? core->GetLong(BucketGDPR::TIME_AGREED, 0, consentID) : 0;
}

bool GDPRManager::HasGivenConsent() const {
    // The enabled check comes first, so with consent disabled the result is false even if an
    // agreement is stored or there is no consent data.
    if (!Settings()->enabled) return false;
    if (!m_data) return true;
    return StoredAgreed(m_data->version);
}

bool GDPRManager::HasAnsweredGDPR() const {
    Umbrella::CoreAccess* core = Umbrella::Core();
    if (!m_data || !core) return false;
    // The default of -1 marks a missing entry. A stored refusal reads as something else and so
    // counts as answered.
    return core->GetInt(BucketGDPR::AGREED, -1, m_data->version) != -1;
}

// ---- start-up ----

void GDPRManager::Initialise(IDelegate* gdprInterface) {
    // The delegate is kept as a raw pointer and used again by CheckGdpr, so it must stay valid as
    // long as the manager can be resumed.
    m_delegate = gdprInterface;
    m_settingsToken = BRGameSettings::GameSettings::GameSettingsEvents::GameSettingsUpdated.Add(
        [this] { HandleGameSettingsUpdated(); });
    m_idfaToken = BRCore::Utils::DeviceSettings::Events::IDFAReceived.Add([this](bool) { RequestAdvertisingIdentifier(); });
    // The region has to be known before SetGDPRData below, because that call ends in
    // UpdateConsent, which reads m_euCountry.
    CheckEUCountry();
    RequestAdvertisingIdentifier();
    // Without a delegate the settings and advertising-id subscriptions stay active, but no consent
    // data is loaded and the splash is not awaited.
    if (!m_delegate) return;
    SetGDPRData(m_delegate->GetGDPRData());
    m_splashToken = BRCore::CoreEvents::OnSplashScreenCompleted.Add([this] { OnSplashScreenFinished(); });
    m_listeningToSplash = true;
}

void GDPRManager::SetGDPRData(std::shared_ptr<const GDPRData> data) {
    m_data = std::move(data);
    if (m_data) m_consentGiven = StoredAgreed(m_data->version);
    UpdateConsent();
}

void GDPRManager::RequestAdvertisingIdentifier() {
    // The callback holds a weak pointer because a shared one would keep the flag alive itself, and
    // the expiry check could then never fail.
    std::weak_ptr<bool> alive = m_alive;
    m_engine.GetSubsystem<engine::NativeBridge>().RequestAdvertisingIdentifier(
        [this, alive](const std::string& id, bool tracking, const std::string& error) {
            if (!alive.expired()) GotAdvertisingIdentifier(id, tracking, error);
        });
}

// Broadcasts nothing itself; the new value counts from the next UpdateConsent. It runs again when
// settings arrive, since the country list comes from them.
void GDPRManager::CheckEUCountry() {
    std::string region;
    if (Umbrella::CoreAccess* core = Umbrella::Core()) region = core->DeviceGetRegion().value_or("");
    if (region.empty()) {
        m_euCountry = true;
        return;
    }
    const auto settings = Settings();
    const auto& countries = settings->euCountries;
    // Only the device's region is converted, so list entries must be upper case: "de" becomes "DE"
    // and matches "DE" but not "de". A missing list means outside the region.
    const std::string upper = Upper(region);
    m_euCountry = countries && std::find(countries->begin(), countries->end(), upper) != countries->end();
}

void GDPRManager::UpdateConsent() {
    // Inside the region, tracking on with consent missing gives false; outside it, both flags are
    // ignored. The result is sent even if it equals the last one, so listeners must accept
    // repeats.
    const bool canTrack = !m_euCountry || (m_trackingEnabled && m_consentGiven);
    GDPREvents::SendGDPRCanTrackEvent(canTrack);
    BRCore::RoutineRunner::Run(DelayedCanTrack(canTrack));
    // The engine's own analytics, device-statistics, limit-user-tracking and
    // performance-reporting switches do not exist on this platform.
}

void GDPRManager::GotAdvertisingIdentifier(const std::string& advertisingId, bool, const std::string&) {
    // An id that is empty or made up of only zeros and dashes means tracking is off; one other
    // character is enough to turn it on. The callback's own tracking flag and error text are not
    // used.
    m_trackingEnabled = advertisingId.find_first_not_of("0-") != std::string::npos;
    // With tracking off the hash is taken from the current time, so the anonymous id then differs
    // between answers that arrive at different milliseconds.
    const std::string id = m_trackingEnabled ? advertisingId : std::to_string(BRCore::TimeUtils::GetEpochTimeMills());
    m_anonymous_idfa = Upper(BRCore::Encryption::CalculateMD5Hash(id));
    if (Umbrella::CoreAccess* core = Umbrella::Core()) {
        const bool known = core->GetInt(BucketGDPR::AGREED, -1, DEVICE_CONSENT) != -1;
        // Saving only a first or changed state keeps the stored time at the last change, not the
        // last check. UpdateConsentRecord compares that time with the backend's.
        if (!known || StoredAgreed(DEVICE_CONSENT) != m_trackingEnabled) {
            core->SetBool(BucketGDPR::AGREED, m_trackingEnabled, DEVICE_CONSENT);
            core->SetLong(BucketGDPR::TIME_AGREED, BRCore::TimeUtils::GetEpochTimeMills(), DEVICE_CONSENT);
            core->SaveBucketData();
        }
    }
    UpdateConsent();
}

// ---- the pop-up ----

bool GDPRManager::HasMetBootAndSessionRequirements() const {
    Umbrella::CoreAccess* core = Umbrella::Core();
    BRCore::Stats::UseStatsManager* stats = core ? core->GetUseStats() : nullptr;
    // Missing statistics count as zero, which passes only if the settings require no boots or
    // sessions. With 2 boots and 1 session required, 2 boots and 1 session are enough once the
    // splash has finished.
    const int boots = stats ? stats->GetNumberOfBoots() : 0;
    const int sessions = stats ? stats->GetNumberOfSessions() : 0;
    const auto settings = Settings();
    return boots >= settings->bootsRequired && sessions >= settings->sessionsRequired && m_splashScreenFinished;
}

bool GDPRManager::IsItTimeForGPDR() const {
    return !m_popupShown && m_data && Settings()->enabled && m_euCountry && HasMetBootAndSessionRequirements() &&
           !HasAnsweredGDPR();
}

void GDPRManager::CheckGdpr() {
    if (!IsItTimeForGPDR() || !m_delegate || !m_data) return;
    std::shared_ptr<const engine::Template> popupTemplate = m_delegate->GetGDPRPopUpTemplate();
    // Leaving here or after a failed ShowPopup keeps m_popupShown false, so the next resume tries
    // again.
    if (!popupTemplate) return;
    std::weak_ptr<bool> alive = m_alive;
    PopUpGDPR* popup = BRCore::UI::PopUpBase::ShowPopup<PopUpGDPR>(*popupTemplate, [this, alive] {
        if (!alive.expired()) PopupClosed();
    });
    if (!popup) return;
    popup->Configure(m_data);
    m_popupShown = true;
}

void GDPRManager::OnSplashScreenFinished() {
    // Set before the call below, because the boot and session check reached through CheckGdpr
    // requires it.
    m_splashScreenFinished = true;
    HandleLoadScreenClosedEvent();
}

void GDPRManager::HandleLoadScreenClosedEvent() {
    auto document = Brelvo::GetGameSettings<SettingsDocument>();
    const auto* idfa = document ? document->idfaSettings.get() : nullptr;
    // The check is put off only when the idfa settings are both enabled and set to delay it. It
    // then happens on the next resume, which does not look at that delay.
    if (!document || !idfa || !idfa->enabled || !idfa->delayGDPRshow) CheckGdpr();
    if (m_listeningToSplash) {
        BRCore::CoreEvents::OnSplashScreenCompleted.Remove(m_splashToken);
        m_listeningToSplash = false;
    }
}

void GDPRManager::PopupClosed() {
    // Reads what PopUpGDPR::OnAgreePressed saved, so the answer has to be in the bucket before the
    // pop-up closes. Closing without an answer leaves the stored state as it was.
    m_consentGiven = m_data && StoredAgreed(m_data->version);
    UpdateConsent();
}

void GDPRManager::DoOnApplicationPause(bool paused) {
    if (paused || !m_delegate) return;
    RequestAdvertisingIdentifier();
    CheckGdpr();
}

// ---- reconciliation with the backend ----

void GDPRManager::SetConsentRecord(std::shared_ptr<const BRCore::ConsentRecordBase> record) {
    // A null record or one of another type leaves m_record null. If the settings are already in,
    // UpdateRecord then sends both local answers without comparing.
    m_record = std::dynamic_pointer_cast<const BRServer::Requests::GDPRConsentRecord>(record);
    if (m_hasGameSettings) UpdateRecord();
}

void GDPRManager::HandleGameSettingsUpdated() {
    // The device's state is sent on each settings update, whether or not a record has arrived.
    UpdateGDPRAgreed(std::string(DEVICE_CONSENT), m_trackingEnabled, StoredTime(DEVICE_CONSENT));
    CheckEUCountry();
    m_hasGameSettings = true;
    if (m_record) UpdateRecord();
}

void GDPRManager::UpdateRecord() {
    if (!m_data) return;
    m_consentGiven = StoredAgreed(m_data->version);
    const int64_t policyTime = StoredTime(m_data->version);
    const int64_t deviceTime = StoredTime(DEVICE_CONSENT);
    UpdateConsentRecord(m_consentGiven, policyTime, m_data->version);
    // A revocation of the device entry clears the stored answer but not m_trackingEnabled; the
    // next advertising-id answer then stores the state afresh.
    UpdateConsentRecord(m_trackingEnabled, deviceTime, std::string(DEVICE_CONSENT));
    m_consentGiven = StoredAgreed(m_data->version);  // a revocation above clears it
    UpdateConsent();
}

void GDPRManager::UpdateConsentRecord(bool agreed, int64_t timeStamp, const std::string& consentID) {
    if (!m_record) {
        UpdateGDPRAgreed(consentID, agreed, timeStamp);
        return;
    }
    bool serverConsented = false;
    bool matched = false;
    // A record without a consent list is treated as an empty one, so nothing matches and the local
    // answer is sent after the loop.
    for (const auto& element : m_record->consents.value_or(std::vector<std::shared_ptr<BRServer::Requests::GDPRConsentRecord::Element>>{})) {
        if (!element || element->consentID != consentID) continue;
        matched = true;
        if (element->status == CONSENTED) {
            serverConsented = true;
        } else if (element->status == REFUSED) {
            serverConsented = false;
        } else if (element->status == ADMIN_REVOKED) {
            // The answer is cleared, not stored as a refusal: a stored
            // "false" would count as answered and the pop-up would never
            // ask again.
            if (Umbrella::CoreAccess* core = Umbrella::Core()) {
                core->DeleteKey(BucketGDPR::AGREED, consentID);
                core->SetLong(BucketGDPR::TIME_AGREED, 0, consentID);
                core->SaveBucketData();
            }
            serverConsented = false;
            agreed = false;
        }
        // Sends only a differing local answer that is newer. With a local agreement at 2000, a
        // backend refusal at 1000 leads to a send, while a refusal at 3000 does not. After a
        // revocation both sides are false, so this entry sends nothing.
        if (serverConsented != agreed && element->deviceTime < timeStamp) UpdateGDPRAgreed(consentID, agreed, timeStamp);
    }
    if (!matched) UpdateGDPRAgreed(consentID, agreed, timeStamp);
}

void GDPRManager::UpdateGDPRAgreed(const std::string& consentID, bool agreed, int64_t timeStamp) {
    BRServer::Server* server = BackendServer();
    if (!server) return;  // no backend in this run: nothing to tell
    BRServer::Requests::GDPRServer(*server).UpdateGDPRAgreed(consentID, agreed, timeStamp);
}

}  // namespace BRGDPR
