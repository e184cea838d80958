/*
 * Keeps scheduled notifications in a list rather than showing them: sending appends an entry under
 * a fresh id, cancelling erases by that id, and each of these calls adds a line to a log that
 * outlives the entries.
 */
#include "engine/platform/local_notifications.h"

#include <algorithm>

namespace engine {

int32_t LocalNotifications::Send(int32_t delaySeconds, std::string title, std::string message, Colour smallIconColour,
                                 int smallIcon, bool silent) {
    Notification n;
    n.id = m_nextId++;
    n.delaySeconds = delaySeconds;
    n.title = std::move(title);
    n.message = std::move(message);
    n.smallIconColour = smallIconColour;
    n.smallIcon = smallIcon;
    n.silent = silent;
    m_log.push_back("send " + std::to_string(n.id));
    m_pending.push_back(std::move(n));
    return m_pending.back().id;
}

void LocalNotifications::Cancel(int32_t id) {
    m_log.push_back("cancel " + std::to_string(id));
    // An id that matches nothing erases nothing, though its cancel line is logged all the same.
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(), [&](const auto& n) { return n.id == id; }),
                    m_pending.end());
}

void LocalNotifications::CancelAll() {
    m_log.push_back("cancel all");
    m_pending.clear();
}

}  // namespace engine
