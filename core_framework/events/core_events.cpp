/*
 * Empties the listener list of each event that CoreEvents declares; the list is written out by
 * hand, so a newly declared event needs its own line here.
 */
#include "core_framework/events/core_events.h"

namespace BRCore {

void CoreEvents::RemoveAllListenersForTesting() {
    SystemBackPressed.RemoveAll();
    PopupShown.RemoveAll();
    PopupClosed.RemoveAll();
    highPriorityOnApplicationPause.RemoveAll();
    lowPriorityOnApplicationPause.RemoveAll();
    highPriorityOnApplicationQuit.RemoveAll();
    lowPriorityOnApplicationQuit.RemoveAll();
    newPlayRecorded.RemoveAll();
    OnIDFACompleted.RemoveAll();
    OnSplashScreenCompleted.RemoveAll();
    OnCanvasChanged.RemoveAll();
}

}  // namespace BRCore
