#pragma once
// NetworkSettingsManager decides when play needs a connection: while the
// device is offline and the settings' force-connection record asks for it
// (after enough plays, boots and sessions), it shows the force-connection
// pop-up instead of letting play start.
//
// NetworkSettings answers whether the device is in airplane mode (the
// internet not reachable). Its reachability comes from the device service
// through SetReachability; until one is installed the device counts as
// online.

#include <functional>
#include <memory>
#include <optional>

#include "core_framework/facades/service_modules.h"
#include "core_framework/ui/core_ui.h"

namespace BRCore::UI {

// The force-connection record of the game settings, as this manager reads
// it. The settings document offers it by also deriving from
// IForceConnectionSettingsSource.
struct ForceConnectionSettings {
    bool enabled = false;
    int showAfterXGames = 0;
    int showAfterXBoots = 0;
    int showAfterXSessions = 0;
};

class IForceConnectionSettingsSource {
public:
    virtual ~IForceConnectionSettingsSource() = default;
    // None when the document has no such record.
    virtual std::optional<ForceConnectionSettings> GetForceConnectionSettings() const = 0;
};

class NetworkSettings {
public:
    virtual ~NetworkSettings() = default;
    virtual bool IsAirplaneMode() const;

    // True while the internet is reachable. Null restores "always online".
    static void SetReachability(std::function<bool()> reachable);
};

class NetworkSettingsManager : public BRCore::INetworkSettings {
public:
    void Initialise(CoreUI::IDelegate* delegate, std::unique_ptr<NetworkSettings> settings = nullptr);
    NetworkSettings* Settings() const { return m_settings.get(); }

    bool IsInAirplaneMode() const { return m_settings && m_settings->IsAirplaneMode(); }
    // True when play may go on; false when the force-connection pop-up was shown.
    bool CheckCanPlay(Callback closedCallback);

    void CheckForConnectionToPlay(Callback closedCallback) override { CheckCanPlay(std::move(closedCallback)); }
    bool IsAirplaneMode() const override { return IsInAirplaneMode(); }

private:
    std::unique_ptr<NetworkSettings> m_settings;
    CoreUI::IDelegate* m_delegate = nullptr;
};

}  // namespace BRCore::UI
