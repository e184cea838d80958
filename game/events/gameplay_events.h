#pragma once
// GameplayEvents: the static hub through which the game's components
// announce gameplay moments (a truck is full, a hose is plugged in, an item
// was collected, the stage is complete, ...) without knowing who listens.
//
// Each event is a BRCore::HubEvent: listeners Add (ideally with themselves
// as owner, so a destroyed listener is skipped even mid-send) and Remove by
// token; only the hub raises, through its Send... operation, which does
// nothing without listeners. A send walks a snapshot of the listeners, and
// an event raised from inside another event's listener runs its own
// listeners at once (nested), before the outer send goes on.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "core_framework/events/hub_event.h"
#include "game/events/game_types.h"

namespace engine {
class Transform;
}

namespace OilField {

class GameplayEvents {
public:
    // Callback types.
    using BasicDelegate = std::function<void()>;
    using CameraTypeDelegate = std::function<void(VirtualCameraType camera)>;
    using TransformFloatDelegate = std::function<void(engine::Transform* trans, float valueA, float valueB)>;
    using BagValueDelegate = std::function<void(int currentBagTotal, int maxCapacity, ResourceType type)>;
    using MachineConnectorFTUEDelegate =
        std::function<void(MachineType machineType, PipelineConnectorType pipelineType)>;
    using MachineUpgradeDelegate = std::function<void(MachineType machineType)>;
    using IntDelegate = std::function<void(int integer)>;
    using StringDelegate = std::function<void(const std::string& text)>;
    using BoolDelegate = std::function<void(bool boolean)>;
    using FloatDelegate = std::function<void(float floatValue)>;
    using LongDelegate = std::function<void(int64_t longInteger)>;

    template <class... Args> using Event = BRCore::HubEvent<GameplayEvents, Args...>;

    // The events, in the hub's order.
    static inline Event<VirtualCameraType> StartedCameraBlendingEvent;   // the rig starts a blend
    static inline Event<VirtualCameraType> FinishedCameraBlendingEvent;  // the blend is over
    static inline Event<> TruckFullEvent;                                // the truck's last row is filled
    static inline Event<> PipeConnectedEvent;                            // a hose was plugged into a machine
    static inline Event<> ResourceCollectedEvent;                        // the back-pack picked something up
    // Target, delay before the camera moves, delay after it arrives (seconds).
    static inline Event<engine::Transform*, float, float> FocusCameraTargetEvent;
    // Count of one type in the back-pack, its capacity, that type.
    static inline Event<int, int, ResourceType> BagValueChangedEvent;
    static inline Event<MachineType, PipelineConnectorType> MachineConnectorFTUEEvent;  // the player grabbed a hose
    static inline Event<MachineType> MachineUpgradeEvent;  // a machine switched to an upgrade
    static inline Event<> IntroEvent;                      // the start screen's fade-out ended
    static inline Event<> LevelComplete;                   // the last stage of a level is complete
    static inline Event<> StageComplete;                   // after every completed stage
    static inline Event<> GameOver;
    static inline Event<> RestartedGame;                   // the next stage was started
    static inline Event<> GameStarted;                     // play officially started
    static inline Event<> LevelGeneratedEvent;

    static void SendStartedCameraBlendingEvent(VirtualCameraType camera) { StartedCameraBlendingEvent.Send(camera); }
    static void SendFinishedCameraBlendingEvent(VirtualCameraType camera) { FinishedCameraBlendingEvent.Send(camera); }
    static void SendTruckFullEvent() { TruckFullEvent.Send(); }
    static void SendPipeConnectedEvent() { PipeConnectedEvent.Send(); }
    static void SendResourceCollectedEvent() { ResourceCollectedEvent.Send(); }
    static void SendFocusCameraTargetEvent(engine::Transform* newTarget, float delayBeforeMove, float delayAfterMove) {
        FocusCameraTargetEvent.Send(newTarget, delayBeforeMove, delayAfterMove);
    }
    static void SendBagValueChangedEvent(int newAmount, int maxAmount, ResourceType type) {
        BagValueChangedEvent.Send(newAmount, maxAmount, type);
    }
    static void SendMachineConnectorFTUEEvent(MachineType machineType, PipelineConnectorType pipelineType) {
        MachineConnectorFTUEEvent.Send(machineType, pipelineType);
    }
    static void SendMachineUpgradeEvent(MachineType machineType) { MachineUpgradeEvent.Send(machineType); }
    static void SendIntroEvent() { IntroEvent.Send(); }
    static void SendLevelCompleteEvent() { LevelComplete.Send(); }
    static void SendStageCompleteEvent() { StageComplete.Send(); }
    static void SendGameOverEvent() { GameOver.Send(); }
    static void SendRestartGameEvent() { RestartedGame.Send(); }
    static void SendGameStartedEvent() { GameStarted.Send(); }
    static void SendLevelGeneratedEvent() { LevelGeneratedEvent.Send(); }

    // Drops every listener of every event; for tests that share the process.
    static void RemoveAllListenersForTesting();
};

}  // namespace OilField
