#pragma once
// AndroidDeviceSettings: the device settings as the app's native class
// com.radozizedad.devicesettings.DeviceLocation answers them (through the
// engine's NativeBridge). Language tags become the framework's language
// codes: "pt-BR" -> "pt_BR", "sr-Latn-RS" -> "sr_Latn", "de" -> "de", any
// Chinese tag -> "zh_Hant" (traditional) or "zh_Hans". The class handles
// are made on first use and kept; the permissions class has its own handle.

#include <memory>
#include <string>
#include <string_view>

#include "core_framework/device_settings/device_settings.h"

namespace engine {
class NativeBridge;
class NativeClass;
}  // namespace engine

namespace BRCore::Utils {

class AndroidDeviceSettings : public DeviceSettings {
public:
    static constexpr std::string_view CHINESE = "zh";
    static constexpr std::string_view TRADITIONAL = "Hant";
    static constexpr std::string_view TRADITIONAL_CHINESE = "zh_Hant";
    static constexpr std::string_view SIMPLIFIED_CHINESE = "zh_Hans";

    explicit AndroidDeviceSettings(engine::NativeBridge& bridge) : m_bridge(bridge) {}

    std::vector<InstalledKeyboard> GetKeyboards() override;
    std::string GetLanguageCode() override;
    void RequestProductLocale(const std::string& productID) override;
    void RequestStoragePermision(const std::string& title, const std::string& body, const std::string& okay) override;
    bool HasStoragePermission() override;
    std::string GetRegion() override;

    // A native language tag as a language code (see above).
    static std::string LanguageCodeFromTag(std::string_view tag);
    // The own-language name of a culture tag's language ("fr-CA" ->
    // "français"); empty for a tag that names no known culture.
    static std::string NativeCultureName(std::string_view tag);

    // Null when the class is missing.
    engine::NativeClass* GetLocationClass();
    engine::NativeClass* GetPermissionsClass();

private:
    engine::NativeBridge& m_bridge;
    std::shared_ptr<engine::NativeClass> m_androidLocationCls;
    std::shared_ptr<engine::NativeClass> m_androidPermissionsCls;
    bool m_keyboardsRead = false;
};

}  // namespace BRCore::Utils
