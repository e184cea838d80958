#pragma once
// Local notifications: PushNotificationInfo is one notification the game
// schedules when it goes to the background (the document's
// "pushNotificationInfos" list); PushNotificationSettings is the
// registration switch, filled and not read.

#include <cstdint>
#include <string>

#include "backend_client/requests/server_object_base.h"

namespace BRGameSettings::GameSettings {

class PushNotificationInfo : public BRServer::Requests::ServerObjectBase {
public:
    int64_t timeInMilliSeconds = 0;  // delay from scheduling
    std::string title;                // text key of the title
    std::string message;              // text key of the body

protected:
    void AddMappings() override {
        AddMapping("timeInMilliSeconds", timeInMilliSeconds);
        AddMapping("title", title);
        AddMapping("message", message);
    }
};

class PushNotificationSettings : public BRServer::Requests::ServerObjectBase {
public:
    bool registerForNotifications = false;
    int32_t bootsRequired = 0;
    int32_t sessionsRequired = 0;
    int32_t playsRequired = 0;

protected:
    void AddMappings() override {
        AddMapping("registerForNotifications", registerForNotifications);
        AddMapping("bootsRequired", bootsRequired);
        AddMapping("sessionsRequired", sessionsRequired);
        AddMapping("playsRequired", playsRequired);
    }
};

}  // namespace BRGameSettings::GameSettings
