#pragma once
// FTUEController: the level's first-time tutorial. The stage's scene holds
// one, with its steps in order; each step names an item (FTUEItemBase) and
// the conditions under which its hint is due: areas built, areas upgraded,
// hoses connected, machine cycles finished.
//
// Machines, construction areas, producers and the back-pack report to the
// level's controller (GetLevelController; null when the stage has none, and
// once the stage that held it is unloaded, so callers check):
//   IncreaseConnections / IncreaseResourcesProduced /
//   IncreaseNumResourcesCollected (n)   add n, then check the steps
//   RegisterMachineBuilt / RegisterMachineUpgraded (area)
//                                       note the area once, then check
//
// Checking the steps (CheckFTUESteps), unless the stage is complete: for
// every step in order (several may show at once)
//   complete item                 HideFTUE(false): hint off, saved again
//   a condition fails             DisableObject on the item
//   all hold, item not showing    ShowFTUE(delayBeforeCameraMove, cb),
//                                 cb (only with focusCamera) raising
//                                 FocusCameraTargetEvent(item, before, after)
// The check runs from the first registration on, without waiting for the
// game-started event; after StageComplete nothing happens any more.
//
// Queries: AreAllStepsComplete (true without steps), IsFocusing (after the
// game started: some incomplete step with its builds and counts reached and
// focusCamera set), GetNextFtueItemTransform (the first incomplete step
// with its builds and counts reached). The last two ignore upgrades.
//
// A step's area reference that is empty in the scene data asks nothing.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace OilField {

class FTUEItemBase;
class IFTUEArea;

class FTUEController : public engine::Component {
public:
    struct FTUEStep {
        engine::Ref<FTUEItemBase> ftueItem;
        std::vector<engine::Ref<IFTUEArea>> requiredBuildsBeforeShow;
        std::vector<engine::Ref<IFTUEArea>> requiredUpgradesBeforeShow;  // may be absent
        int32_t minNumPipeConnectionsBeforeShow = 0;
        int32_t minNumResourcesProducedBeforeShow = 0;
        int32_t minNimResourcesCollectedBeforeShow = 0;  // spelled so in the scene data; no check reads it
        bool focusCamera = false;
        float delayBeforeCameraMove = 0;  // seconds before the hint shows (and again before the camera moves)
        float delayAfterCameraMove = 0;   // seconds the camera stays on the item
        void Reflect(engine::Fields& fields);
    };

    // The level's controller: the one created last that still exists.
    static FTUEController* GetLevelController();

    // Reports ------------------------------------------------------------------
    void IncreaseConnections(int n);
    void IncreaseResourcesProduced(int n);
    void IncreaseNumResourcesCollected(int n);
    void RegisterMachineBuilt(IFTUEArea& builtArea);
    void RegisterMachineUpgraded(IFTUEArea& upgradedArea);

    void CheckFTUESteps();

    // Queries ------------------------------------------------------------------
    bool AreAllStepsComplete() const;
    bool IsFocusing() const;
    // Null when no step is due.
    engine::Transform* GetNextFtueItemTransform() const;

    bool DoesStepHaveAllRequiredBuilds(const FTUEStep& step) const;
    bool DoesStepHaveAllRequiredUpgrades(const FTUEStep& step) const;
    bool DoesStepHaveEnoughConnections(const FTUEStep& step) const;
    bool DoesStepHaveEnoughResources(const FTUEStep& step) const;
    bool DoesHaveEnoughResourcesCollected(const FTUEStep& step) const;

    // Counters back to 0.
    void ClearAllData();

    std::vector<FTUEStep>& Steps() { return m_ftueSteps; }
    int32_t NumPipeConnections() const { return m_numPipeConnections; }
    int32_t NumResourcesProduced() const { return m_numResourcesProduced; }
    int32_t NumResourcesCollected() const { return m_numResourcesCollected; }
    bool IsLevelComplete() const { return m_levelComplete; }
    bool HasGameStarted() const { return m_gameStarted; }

    void OnCreated() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& fields) override;

private:
    static bool Contains(const std::vector<engine::Ref<IFTUEArea>>& list, const IFTUEArea* area);
    static void AddOnce(std::vector<engine::Ref<IFTUEArea>>& list, IFTUEArea& area);
    bool IsDue(const FTUEStep& step) const;  // builds and both counts; no upgrades

    std::vector<FTUEStep> m_ftueSteps;
    int32_t m_numPipeConnections = 0;
    int32_t m_numResourcesProduced = 0;
    int32_t m_numResourcesCollected = 0;
    bool m_levelComplete = false;
    bool m_gameStarted = false;
    std::vector<engine::Ref<IFTUEArea>> m_completeBuildings;
    std::vector<engine::Ref<IFTUEArea>> m_upgradedBuildings;

    engine::EventToken m_stageCompleteToken;
    engine::EventToken m_gameStartedToken;

    static inline engine::Ref<FTUEController> s_levelController;
};

}  // namespace OilField
