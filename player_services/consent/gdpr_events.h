#pragma once
// GDPREvents: whether tracking is allowed, each time the consent manager
// settles it (GDPRCanTrackEvent), and the same again 2 s of scaled time
// later (DelayedGDPRCanTrackEvent).

#include "core_framework/events/hub_event.h"

namespace BRGDPR {

class GDPRManager;

class GDPREvents {
public:
    static inline BRCore::HubEvent<GDPREvents, bool> GDPRCanTrackEvent;
    static inline BRCore::HubEvent<GDPREvents, bool> DelayedGDPRCanTrackEvent;

    static void SendGDPRCanTrackEvent(bool canTrack) { GDPRCanTrackEvent.Send(canTrack); }
    static void SendDelayedGDPRCanTrackEvent(bool canTrack) { DelayedGDPRCanTrackEvent.Send(canTrack); }
};

}  // namespace BRGDPR
