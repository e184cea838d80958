#pragma once
// DeviceSettings: what the device tells about itself: language code,
// region, keyboards, storage permission, and the tracking-prompt hooks.
// This base answers as a device that tells nothing ("en_GB", region "");
// AndroidDeviceSettings asks the app's native classes.
//
// Its static events: RecievedCountryCode (a country code, from the product
// locale request or the native message), RecievedCountryCodeNetwork (never
// raised) and IDFAReceived (tracking enabled; never raised in this build,
// listened to by the player handler and the consent manager).

#include <string>
#include <vector>

#include "core_framework/events/hub_event.h"

namespace BRCore::Utils {

// The platform's system-language values, for GetLanguageCodeFromSystemLanguage.
enum class SystemLanguage {
    Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch, English,
    Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic, Indonesian, Italian,
    Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian, Russian, SerboCroatian,
    Slovak, Slovenian, Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese, ChineseSimplified,
    ChineseTraditional, Unknown,
};

class DeviceSettings {
public:
    struct InstalledKeyboard {
        std::string languageID;           // a culture tag, "en-US"
        std::string languageDisplayName;  // in its own language
    };

    static inline const std::vector<std::string> s_supportedLanguages{
        "en", "en-GB", "ja-JP", "it", "it-IT", "pt", "pt-BR", "ru-RU", "es", "es-ES", "fr", "fr-FR", "de",
        "de-DE", "ko-KR", "tr-TR", "ar", "zh-chs", "zh-cht", "zh-Hant", "nl", "an", "da", "pl", "sv"};

    struct Events {
        static inline BRCore::HubEvent<DeviceSettings, const std::string&> RecievedCountryCode;
        static inline BRCore::HubEvent<DeviceSettings, const std::string&> RecievedCountryCodeNetwork;
        static inline BRCore::HubEvent<DeviceSettings, bool> IDFAReceived;
    };
    static void SendRecievedCountryCode(const std::string& countryCode) { Events::RecievedCountryCode.Send(countryCode); }
    static void SendIDFAReceived(bool trackingEnabled) { Events::IDFAReceived.Send(trackingEnabled); }

    virtual ~DeviceSettings() = default;

    virtual std::vector<InstalledKeyboard> GetKeyboards();
    virtual std::string GetLanguageCode();
    virtual void RequestProductLocale(const std::string& productID);
    virtual void RequestCountryCodeFromNetwork() {}
    virtual void RequestStoragePermision(const std::string& title, const std::string& body, const std::string& okay) {}
    virtual void RequestIDFA() {}
    virtual void SetAdvertiserTrackingEnabled(bool enabled) {}
    virtual bool IsHardIDFAAvailable() { return false; }
    virtual bool IsSoftIDFAAvailable() { return false; }
    virtual bool HasStoragePermission() { return false; }
    virtual float OSVersionNumberAsFloat() { return 0.0f; }
    virtual std::string ShortOSVersionNumber() { return {}; }
    virtual std::string GetRegion() { return {}; }
    virtual void HandleIDFAResponseReceived(const std::string& status) {}

    static std::string GetLanguageCodeFromSystemLanguage(SystemLanguage language);

protected:
    std::vector<InstalledKeyboard> m_keyboards;
};

}  // namespace BRCore::Utils
