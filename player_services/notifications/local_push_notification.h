#pragma once
// LocalPushNotification: schedules the device's local notifications from
// the settings whenever the app goes to the background, and cancels them
// all when it comes back, so they only ever fire while the game is away.
//
//   Initialise               cancels whatever an earlier run left pending
//   OnApplicationPause(true) every record of the settings' notification list,
//                            in order: title and message are text keys,
//                            localised now; a missing record is skipped.
//                            Two pauses without a resume schedule twice.
//   OnApplicationPause(false) cancels all
//   SendLocalPushNotification(ms, title, body) -> id
//                            whole seconds (remainder dropped) after now;
//                            a delay of 0 or less posts nothing and answers
//                            -1; a delay past what the service can count
//                            (MAX_DELAY_SECONDS) is held at that limit
//                            rather than wrapping round to "at once".
// The service is engine::LocalNotifications (the phone's stand-in).

#include <cstdint>
#include <string>

#include "core_framework/facades/service_modules.h"

namespace engine {
class Engine;
class LocalNotifications;
}  // namespace engine

namespace BRCore::Utils {

class LocalPushNotification final : public BRCore::ILocalPushNotification {
public:
    static constexpr const char* CANCEL_KEY = "cancelkey";
    static constexpr int64_t MAX_DELAY_SECONDS = INT32_MAX;

    explicit LocalPushNotification(engine::Engine& engine);

    void Initialise() override;
    void OnApplicationPause(bool paused) override { DoOnApplicationPause(paused); }
    void DoOnApplicationPause(bool paused);

    int32_t SendLocalPushNotification(int64_t inMilisecons, const std::string& title, const std::string& messageBody,
                                      const std::string& cancelKey = {});
    void CreateLocalPushNotification(int64_t inMilliseconds, const std::string& title, const std::string& messageBody,
                                     const std::string& cancelKey) override {
        SendLocalPushNotification(inMilliseconds, title, messageBody, cancelKey);
    }
    void CancelLocalNotification(const std::string& cancelKey, int32_t cancelID);
    void CancelAllLocalNotifications();

private:
    engine::LocalNotifications& m_service;
};

}  // namespace BRCore::Utils
