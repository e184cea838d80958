/*
 * Empties the hub's sixteen events one by one. They are static and outlive any single test, so an
 * event added to the hub needs its own line here, or its listeners carry over.
 */
#include "game/events/gameplay_events.h"

namespace OilField {

void GameplayEvents::RemoveAllListenersForTesting() {
    StartedCameraBlendingEvent.RemoveAll();
    FinishedCameraBlendingEvent.RemoveAll();
    TruckFullEvent.RemoveAll();
    PipeConnectedEvent.RemoveAll();
    ResourceCollectedEvent.RemoveAll();
    FocusCameraTargetEvent.RemoveAll();
    BagValueChangedEvent.RemoveAll();
    MachineConnectorFTUEEvent.RemoveAll();
    MachineUpgradeEvent.RemoveAll();
    IntroEvent.RemoveAll();
    LevelComplete.RemoveAll();
    StageComplete.RemoveAll();
    GameOver.RemoveAll();
    RestartedGame.RemoveAll();
    GameStarted.RemoveAll();
    LevelGeneratedEvent.RemoveAll();
}

}  // namespace OilField
