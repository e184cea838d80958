/*
 * Turns the notification records of the game settings into pending device notifications.
 * DoOnApplicationPause passes each record to SendLocalPushNotification, which checks and converts
 * the delay before calling the engine's service. Settings and texts are looked up again at each
 * pause, so they follow the settings and language of that moment.
 */
#include "player_services/notifications/local_push_notification.h"

#include <algorithm>

#include "core_framework/facades/umbrella.h"
#include "engine/core/engine.h"
#include "engine/platform/local_notifications.h"
#include "engine/platform/log.h"
#include "game_settings/document/game_settings.h"

namespace BRCore::Utils {

// The service is kept by reference, so it has to outlive this object.
LocalPushNotification::LocalPushNotification(engine::Engine& engine)
    : m_service(engine.GetSubsystem<engine::LocalNotifications>()) {}

void LocalPushNotification::Initialise() { m_service.CancelAll(); }

void LocalPushNotification::DoOnApplicationPause(bool paused) {
    if (!paused) {
        m_service.CancelAll();
        return;
    }
    auto* access = Umbrella::GameSettings();
    auto settings = access ? std::dynamic_pointer_cast<const BRGameSettings::GameSettings::GameSettings>(
                                 access->GetGameSettings())
                           : nullptr;
    // Settings that are absent, of another type or without a list all end here, and the pause
    // schedules nothing.
    if (!settings || !settings->pushNotificationInfos) return;
    auto* text = Umbrella::Localisation();
    // Without a localisation service the key itself is shown.
    auto localise = [&](const std::string& key) { return text ? text->GetLocalisedString(key) : key; };
    for (const auto& info : *settings->pushNotificationInfos) {
        if (!info) continue;
        SendLocalPushNotification(info->timeInMilliSeconds, localise(info->title), localise(info->message));
    }
}

int32_t LocalPushNotification::SendLocalPushNotification(int64_t inMilisecons, const std::string& title,
                                                         const std::string& messageBody, const std::string&) {
    // Nothing to wait for, or a time already past: a notification now would
    // reach a player who is still in the game.
    if (inMilisecons <= 0) return -1;
    // 90500 ms becomes 90 seconds, and 1 to 999 ms become 0. The upper limit makes the value fit
    // the 32-bit cast below.
    const int64_t seconds = std::min(inMilisecons / 1000, MAX_DELAY_SECONDS);
    engine::Log::Warning("Set NOTIFICATION " + std::to_string(seconds));
    const int32_t id = m_service.Send(static_cast<int32_t>(seconds), title, messageBody,
                                      engine::Colour{0, 0, 0, 1}, 0, true);
    engine::Log::Warning("Notification Send with ID: " + std::to_string(id));
    return id;
}

void LocalPushNotification::CancelLocalNotification(const std::string&, int32_t cancelID) { m_service.Cancel(cancelID); }

void LocalPushNotification::CancelAllLocalNotifications() { m_service.CancelAll(); }

}  // namespace BRCore::Utils
