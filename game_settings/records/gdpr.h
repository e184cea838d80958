#pragma once
// GDPR: the data-processing consent record. The consent manager asks for
// consent when `enabled` and the player's country is one of `euCountries`,
// after `bootsRequired` boots and `sessionsRequired` sessions; with
// `allowNoConsent` a refusal still lets the player in. The settings pop-up's
// privacy button opens `privacyPolicyLink`.
//
// The document holds one from construction, so a document without "gdpr"
// still answers the defaults below.

#include <cstdint>
#include <string>
#include <vector>

#include "backend_client/requests/server_object_base.h"

namespace BRGameSettings::GameSettings {

class GDPR : public BRServer::Requests::ServerObjectBase {
public:
    // The countries where consent is asked, until a document names others.
    static std::vector<std::string> DefaultEUCountries() {
        return {"GB", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HU", "IE", "IT",
                "LV", "LT", "LU", "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE", "CH", "AT"};
    }

    bool enabled = false;
    int32_t bootsRequired = 0;
    int32_t sessionsRequired = 0;
    bool allowNoConsent = false;
    BRServer::Requests::ServerArray<std::string> euCountries = DefaultEUCountries();
    bool useAltText = false;
    bool nativeRating = false;
    bool useOneTapGDPRPopUp = false;
    int32_t showGDPRReminderEveryX = 2;
    bool isReminderLocationTopOfScreen = false;
    bool isReminderLocationMiddleOfScreen = false;
    bool isGDPRReminderAutoClose = false;
    float gdprAutoCloseTimer = 0.0f;
    float interstitialGlobalCoolDownNoConsentMultiplier = 1.0f;
    std::string privacyPolicyLink;

protected:
    void AddMappings() override {
        AddMapping("enabled", enabled);
        AddMapping("bootsRequired", bootsRequired);
        AddMapping("sessionsRequired", sessionsRequired);
        AddMapping("allowNoConsent", allowNoConsent);
        AddMapping("euCountries", euCountries);
        AddMapping("useAltText", useAltText);
        AddMapping("nativeRating", nativeRating);
        AddMapping("useOneTapGDPRPopUp", useOneTapGDPRPopUp);
        AddMapping("showGDPRReminderEveryX", showGDPRReminderEveryX);
        AddMapping("isReminderLocationTopOfScreen", isReminderLocationTopOfScreen);
        AddMapping("isReminderLocationMiddleOfScreen", isReminderLocationMiddleOfScreen);
        AddMapping("isGDPRReminderAutoClose", isGDPRReminderAutoClose);
        AddMapping("gdprAutoCloseTimer", gdprAutoCloseTimer);
        AddMapping("interstitialGlobalCoolDownNoConsentMultiplier", interstitialGlobalCoolDownNoConsentMultiplier);
        AddMapping("privacyPolicyLink", privacyPolicyLink);
    }
};

}  // namespace BRGameSettings::GameSettings
