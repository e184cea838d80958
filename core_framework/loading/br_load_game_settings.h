#pragma once
// BRLoadGameSettings: the load gate. It holds the loading screen until
// fresh game settings have arrived or a short wait has run out.
//
// On start it registers with the load manager, listens to
// GameSettingsUpdated and picks the wait: 2500 ms while the install has
// booted fewer than 2 times; later, the settings' loadGameSettings
// timeoutOnSubsequentBoots, or 1000 ms when the settings carry no such
// record (or there are no settings yet). The countdown runs on unscaled
// frame time, at most 1/30 s per frame, so one long frame cannot end it.
//
// Time-out (once): "game_loaded" with settings-received false, then
// OnTimerRunOut, then the gate lets go. Fresh settings (each time): "game_loaded"
// with true, and the gate lets go; the countdown goes on, so a later
// time-out still reports and raises OnTimerRunOut.

#include <cstdint>
#include <memory>
#include <string_view>

#include "core_framework/events/hub_event.h"
#include "core_framework/facades/service_modules.h"
#include "engine/core/component.h"

namespace BRGameCore::LoadGame {

// The settings document's loading record.
struct LoadGameSettings {
    int64_t timeoutOnSubsequentBoots = 1000;
};

// Implemented by the settings document that carries a loading record.
class ILoadGameSettingsSource {
public:
    virtual ~ILoadGameSettingsSource() = default;
    // Null when the document has no "loadGameSettings".
    virtual const LoadGameSettings* GetLoadGameSettings() const = 0;
};

// The "game_loaded" analytics record.
class GameLoadedSchema : public BRCore::IAnalyticsEvent {
public:
    GameLoadedSchema(int bootCount, bool settingsReceived)
        : m_gameBootCount(bootCount), m_gameSettingsReceived(settingsReceived) {}
    std::string_view EventName() const override { return "game_loaded"; }
    int GameBootCount() const { return m_gameBootCount; }            // "game_boot_count"
    bool GameSettingsReceived() const { return m_gameSettingsReceived; }  // "game_settings_received"

private:
    int m_gameBootCount;
    bool m_gameSettingsReceived;
};

class BRLoadGameSettings : public engine::Component {
public:
    static constexpr int64_t TIME_WAIT_MS_FIRST_BOOT = 2500;
    static constexpr int64_t TIME_WAIT_MS_OTHER_BOOT = 1000;
    static constexpr float LONGEST_FRAME_SECONDS = 1.0f / 30.0f;
    static constexpr float TIME_EPSILON_SECONDS = 1e-5f;

    // When the gate started (epoch ms); -1 until then.
    static inline int64_t LoadingStartTime = -1;
    static inline BRCore::HubEvent<BRLoadGameSettings> OnTimerRunOut;

    void OnFirstFrame() override;
    void OnUpdate() override;
    void OnDestroyed() override;

    void HandleGameSettingsUpdated();
    void TimeRanOut();
    void UnregisterObject();

    float TimeRemaining() const { return m_timeRemaining; }
    static void ResetForTesting();

private:
    static int64_t ChooseWaitMs();
    static void LogGameLoaded(bool settingsReceived);

    float m_timeRemaining = 0;
    engine::EventToken m_settingsToken{};
    bool m_listening = false;
};

}  // namespace BRGameCore::LoadGame
