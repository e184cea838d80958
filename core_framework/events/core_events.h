#pragma once
// CoreEvents: the framework's cross-cutting notifications: the hardware
// back button, pop-ups shown and closed, the two priorities of application
// pause and quit, a new play, the tracking prompt and the splash finishing,
// and a new core canvas. Raised and handled on the main thread.

#include "core_framework/events/hub_event.h"

namespace BRCore {
namespace UI {
class PopUpBase;
}

class CoreEvents {
public:
    static inline HubEvent<CoreEvents> SystemBackPressed;
    static inline HubEvent<CoreEvents, UI::PopUpBase&> PopupShown;
    static inline HubEvent<CoreEvents, UI::PopUpBase&> PopupClosed;
    // true when pausing, false when resuming.
    static inline HubEvent<CoreEvents, bool> highPriorityOnApplicationPause;
    static inline HubEvent<CoreEvents, bool> lowPriorityOnApplicationPause;
    static inline HubEvent<CoreEvents> highPriorityOnApplicationQuit;
    static inline HubEvent<CoreEvents> lowPriorityOnApplicationQuit;
    static inline HubEvent<CoreEvents> newPlayRecorded;
    static inline HubEvent<CoreEvents> OnIDFACompleted;
    static inline HubEvent<CoreEvents> OnSplashScreenCompleted;
    static inline HubEvent<CoreEvents> OnCanvasChanged;

    static void SendSystemBackPressedEvent() { SystemBackPressed.Send(); }
    static void SendPopupShownEvent(UI::PopUpBase& popUpBase) { PopupShown.Send(popUpBase); }
    static void SendPopupClosedEvent(UI::PopUpBase& popUpBase) { PopupClosed.Send(popUpBase); }
    static void SendHighPriorityOnApplicationPauseEvent(bool pause) { highPriorityOnApplicationPause.Send(pause); }
    static void SendLowPriorityOnApplicationPauseEvent(bool pause) { lowPriorityOnApplicationPause.Send(pause); }
    static void SendHighPriorityOnApplicationQuitEvent() { highPriorityOnApplicationQuit.Send(); }
    static void SendLowPriorityOnApplicationQuitEvent() { lowPriorityOnApplicationQuit.Send(); }
    static void SendNewPlayRecordedEvent() { newPlayRecorded.Send(); }
    static void SendOnIDFACompleted() { OnIDFACompleted.Send(); }
    static void SendOnSplashScreenCompleted() { OnSplashScreenCompleted.Send(); }
    static void SendOnCanvasChangedEvent() { OnCanvasChanged.Send(); }

    // Drops every listener of every event, so that a test starts clean.
    static void RemoveAllListenersForTesting();
};

}  // namespace BRCore
