#pragma once
// PerformanceEvents: the hub a profiling overlay listens to: start and stop
// collecting performance data (into a named file), switch the frame-rate
// display, and frame-rate readings. Nothing in the shipped game raises or
// listens to them.

#include <string>

#include "core_framework/events/hub_event.h"

namespace BRDebug::Performance {

class PerformanceEvents {
public:
    static inline BRCore::HubEvent<PerformanceEvents, const std::string&> StartPerformanceDataCollectionEvent;
    static inline BRCore::HubEvent<PerformanceEvents> StopPerformanceDataCollectionEvent;
    static inline BRCore::HubEvent<PerformanceEvents, bool> ActivateFPSEvent;
    static inline BRCore::HubEvent<PerformanceEvents, float> FPSValuesEvent;

    static void SendStartPerformanceDataCollectionEvent(const std::string& fileName) {
        StartPerformanceDataCollectionEvent.Send(fileName);
    }
    static void SendStopPerformanceDataCollectionEvent() { StopPerformanceDataCollectionEvent.Send(); }
    static void SendActivateFPSEvent(bool isFPSActivated) { ActivateFPSEvent.Send(isFPSActivated); }
    static void SendFPSValuesEvent(float fpsValue) { FPSValuesEvent.Send(fpsValue); }

    // Drops every listener of every event, so that a test starts clean.
    static void RemoveAllListenersForTesting() {
        StartPerformanceDataCollectionEvent.RemoveAll();
        StopPerformanceDataCollectionEvent.RemoveAll();
        ActivateFPSEvent.RemoveAll();
        FPSValuesEvent.RemoveAll();
    }
};

}  // namespace BRDebug::Performance
