#pragma once
// GDPRManager: the player's data-processing consent.
//
// Consent applies when the device's region is one of the settings'
// `gdpr.euCountries` (or is unknown). The consent pop-up is shown at most
// once per run, after the splash and on each resume, while consent applies,
// is enabled, the boot and session counts are met and this policy version
// was not answered. Answers are stored in the bucket "GDPR" under the
// policy version ("agreed_", "time_agreed_"), the device's tracking state
// under "device_constent"; both are reconciled with the backend's consent
// record of the player document: a newer local answer is sent again, an
// administrator revocation clears the local answer so the pop-up is due
// again. Every settlement broadcasts GDPREvents::GDPRCanTrackEvent once
// (and the delayed event 2 s later): tracking is allowed outside the region,
// or with both the device's tracking and the player's consent.
//
// The delegate (the scene's GDPRInterface) hands over the data asset and the
// pop-up template; without it there is no pop-up and HasGivenConsent
// answers true.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core_framework/facades/service_modules.h"
#include "engine/core/event.h"
#include "player_services/consent/gdpr_data.h"

namespace engine {
class Engine;
class Template;
}  // namespace engine
namespace BRServer::Requests {
class GDPRConsentRecord;
}
namespace BRGameSettings::GameSettings {
class GDPR;
}

namespace BRGDPR {

class GDPRManager : public BRCore::IGDPRManager {
public:
    static constexpr std::string_view DEVICE_CONSENT = "device_constent";
    static constexpr std::string_view CONSENTED = "consented";
    static constexpr std::string_view REFUSED = "refused";
    static constexpr std::string_view ADMIN_REVOKED = "admin_revoked";

    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual std::shared_ptr<const GDPRData> GetGDPRData() const = 0;
        virtual std::shared_ptr<const engine::Template> GetGDPRPopUpTemplate() const = 0;
    };

    explicit GDPRManager(engine::Engine& engine);
    ~GDPRManager() override;

    void Initialise(IDelegate* gdprInterface);

    bool HasGivenConsent() const override;
    bool HasAnsweredGDPR() const override;
    bool DoesGDPRApply() const override { return m_euCountry; }
    void SetConsentRecord(std::shared_ptr<const BRCore::ConsentRecordBase> record) override;
    void OnApplicationPause(bool paused) override { DoOnApplicationPause(paused); }
    void DoOnApplicationPause(bool paused);
    const std::string& GetAnonIDFA() const { return m_anonymous_idfa; }

    // The engine's advertising-id answer.
    void GotAdvertisingIdentifier(const std::string& advertisingId, bool trackingEnabled, const std::string& error);
    bool IsItTimeForGPDR() const;
    bool TrackingEnabled() const { return m_trackingEnabled; }
    bool PopupShown() const { return m_popupShown; }

private:
    void SetGDPRData(std::shared_ptr<const GDPRData> data);
    void CheckEUCountry();
    void UpdateConsent();
    bool HasMetBootAndSessionRequirements() const;
    void CheckGdpr();
    void HandleLoadScreenClosedEvent();
    void OnSplashScreenFinished();
    void PopupClosed();
    void HandleGameSettingsUpdated();
    void UpdateRecord();
    void UpdateConsentRecord(bool agreed, int64_t timeStamp, const std::string& consentID);
    void UpdateGDPRAgreed(const std::string& consentID, bool agreed, int64_t timeStamp);
    void RequestAdvertisingIdentifier();
    bool StoredAgreed(std::string_view consentID) const;
    int64_t StoredTime(std::string_view consentID) const;
    std::shared_ptr<const BRGameSettings::GameSettings::GDPR> Settings() const;

    engine::Engine& m_engine;
    IDelegate* m_delegate = nullptr;
    std::shared_ptr<const GDPRData> m_data;
    std::shared_ptr<const BRServer::Requests::GDPRConsentRecord> m_record;
    bool m_popupShown = false;
    bool m_trackingEnabled = false;
    bool m_consentGiven = false;
    bool m_euCountry = false;
    bool m_hasGameSettings = false;
    std::string m_anonymous_idfa;
    bool m_splashScreenFinished = false;

    engine::EventToken m_settingsToken{};
    engine::EventToken m_idfaToken{};
    engine::EventToken m_splashToken{};
    bool m_listeningToSplash = false;
    // Answers that arrive after the manager is gone find this expired.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace BRGDPR
