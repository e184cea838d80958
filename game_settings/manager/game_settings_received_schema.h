#pragma once
// GameSettingsReceivedSchema: the closed analytics record
// "game_settings_received", sent after every successful settings answer:
// how long the settings took since the load gate started (pauses left
// out; 0 when the gate never started) and the install's boot count.

#include <string_view>

#include "core_framework/facades/service_modules.h"

namespace BRGameSettings::GameSettings {

class GameSettingsReceivedSchema : public BRCore::IAnalyticsEvent {
public:
    static constexpr std::string_view EVENT_NAME = "game_settings_received";

    GameSettingsReceivedSchema(float durationMs, int bootCount)
        : m_gameSettingsDuration(durationMs), m_gameBootCount(bootCount) {}
    std::string_view EventName() const override { return EVENT_NAME; }
    float GameSettingsDuration() const { return m_gameSettingsDuration; }  // "game_settings_duration", ms
    int GameBootCount() const { return m_gameBootCount; }                  // "game_boot_count"

private:
    float m_gameSettingsDuration;
    int m_gameBootCount;
};

}  // namespace BRGameSettings::GameSettings
