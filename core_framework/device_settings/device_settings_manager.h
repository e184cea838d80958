#pragma once
// DeviceSettingsManager: the scene component (on the object
// "DeviceSettingsManager") that owns the device settings and answers the
// core facade's language and region. Native messages to its object:
//   "_OnProductLocaleFetched" (country code) raises RecievedCountryCode,
//   asked for or not;
//   "_OnIDFAReceived" (status) goes to the settings, which do nothing.

#include <memory>

#include "core_framework/device_settings/android_device_settings.h"
#include "core_framework/facades/service_modules.h"
#include "engine/core/component.h"
#include "engine/platform/native_bridge.h"

namespace BRCore::Utils {

class DeviceSettingsManager : public engine::Component,
                              public BRCore::IDeviceSettings,
                              public engine::NativeMessageReceiver {
public:
    void OnCreated() override;

    // Made with the component; null only before it was created.
    DeviceSettings* Settings() const { return m_settings.get(); }

    std::string GetLanguageCode() const override { return m_settings ? m_settings->GetLanguageCode() : std::string{}; }
    std::string GetRegion() const override { return m_settings ? m_settings->GetRegion() : std::string{}; }
    bool IsIDFAHardPopUpAvailable() const override { return m_settings && m_settings->IsHardIDFAAvailable(); }
    bool IsIDFASoftPopUpAvailable() const override { return m_settings && m_settings->IsSoftIDFAAvailable(); }
    bool HasStoragePermission() const override { return m_settings && m_settings->HasStoragePermission(); }

    bool ReceiveNativeMessage(std::string_view method, const std::string& argument) override;
    void _OnProductLocaleFetched(const std::string& countryCode) { DeviceSettings::SendRecievedCountryCode(countryCode); }
    void _OnIDFAReceived(const std::string& status) {
        if (m_settings) m_settings->HandleIDFAResponseReceived(status);
    }

private:
    // The settings' answers change nothing of the component, so the const
    // facade calls may ask them.
    std::unique_ptr<DeviceSettings> m_settings;
};

}  // namespace BRCore::Utils
