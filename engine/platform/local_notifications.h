#pragma once
// LocalNotifications: the phone's local-notification service, as this
// desktop build has it. It keeps what was scheduled, answers ids as the
// service does (from 1 up), and cancels one or all; nothing is shown on
// the desktop. Tests read Pending() and Log(). One per engine.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/subsystem.h"
#include "engine/math/colour.h"

namespace engine {

class Engine;

class LocalNotifications final : public Subsystem {
public:
    struct Notification {
        int32_t id = 0;
        int32_t delaySeconds = 0;
        std::string title;
        std::string message;
        Colour smallIconColour;
        int smallIcon = 0;  // index into the app's small icons (0: the bell)
        bool silent = false;
    };

    explicit LocalNotifications(Engine&) {}

    int32_t Send(int32_t delaySeconds, std::string title, std::string message, Colour smallIconColour, int smallIcon,
                 bool silent);
    void Cancel(int32_t id);
    void CancelAll();

    const std::vector<Notification>& Pending() const { return m_pending; }
    // "send <id>", "cancel <id>", "cancel all", in order.
    const std::vector<std::string>& Log() const { return m_log; }

private:
    int32_t m_nextId = 1;
    std::vector<Notification> m_pending;
    std::vector<std::string> m_log;
};

}  // namespace engine
