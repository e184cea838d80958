#pragma once
// UIEvents: the live pop-up count after a pop-up was shown or closed.

#include <cstdint>
#include <functional>

#include "core_framework/events/hub_event.h"

namespace BRCore {

class UIEvents {
public:
    using BasicEvent = std::function<void()>;
    using BasicEvent1ArgInt = std::function<void(int32_t)>;

    // The number of live pop-ups after the change.
    static inline HubEvent<UIEvents, int32_t> PopUpShown;
    static inline HubEvent<UIEvents, int32_t> PopUpClosed;

    static void SendPopUpShownEvent(int32_t totalActivePopUps) { PopUpShown.Send(totalActivePopUps); }
    static void SendPopUpClosedEvent(int32_t totalActivePopUps) { PopUpClosed.Send(totalActivePopUps); }

    static void RemoveAllListenersForTesting() {
        PopUpShown.RemoveAll();
        PopUpClosed.RemoveAll();
    }
};

}  // namespace BRCore
