/*
 * Gives fixed British answers for a device with no native source and maps platform languages to
 * framework codes. The product locale request still answers through the country code event, as the
 * Android override does, so listeners work the same with both.
 */
#include "core_framework/device_settings/device_settings.h"

namespace BRCore::Utils {

std::vector<DeviceSettings::InstalledKeyboard> DeviceSettings::GetKeyboards() {
    return {InstalledKeyboard{"en_GB", "English"}};
}

std::string DeviceSettings::GetLanguageCode() { return "en_GB"; }

void DeviceSettings::RequestProductLocale(const std::string&) { SendRecievedCountryCode("GB"); }

// Needs no device, hence static. The results use the underscore form that GetLanguageCode returns.
std::string DeviceSettings::GetLanguageCodeFromSystemLanguage(SystemLanguage language) {
    switch (language) {
        case SystemLanguage::Arabic: return "ar";
        case SystemLanguage::Danish: return "da";
        case SystemLanguage::Dutch: return "nl";
        case SystemLanguage::French: return "fr";
        case SystemLanguage::German: return "de";
        case SystemLanguage::Italian: return "it";
        case SystemLanguage::Japanese: return "ja";
        case SystemLanguage::Korean: return "ko";
        case SystemLanguage::Polish: return "pl";
        // The platform has a single Portuguese value, so it always maps to the Brazilian code.
        case SystemLanguage::Portuguese: return "pt_BR";
        case SystemLanguage::Russian: return "ru";
        case SystemLanguage::Spanish: return "es";
        case SystemLanguage::Swedish: return "sv";
        case SystemLanguage::Turkish: return "tr";
        case SystemLanguage::ChineseSimplified: return "zh_Hans";
        case SystemLanguage::ChineseTraditional: return "zh_Hant";
        // Languages without a case, such as Norwegian, and Unknown fall back to British English.
        default: return "en_GB";
    }
}

}  // namespace BRCore::Utils
