/*
 * Decides which tutorial hints are on screen. Progress arrives as counts and as areas built or
 * upgraded; each such report, like the start of the game, runs CheckFTUESteps, which goes through
 * the whole list and hides, disables or shows each step's item. Steps do not wait for one another,
 * so several hints can show at once, and list order matters mainly to GetNextFtueItemTransform.
 * The controller created last is the one GetLevelController returns.
 */
#include "game/tutorial/ftue_controller.h"

#include "engine/content/fields.h"
#include "game/events/gameplay_events.h"
#include "game/tutorial/ftue_area.h"
#include "game/tutorial/ftue_item_base.h"

namespace OilField {

void FTUEController::FTUEStep::Reflect(engine::Fields& f) {
    f("ftueItem", ftueItem);
    f("requiredBuildsBeforeShow", requiredBuildsBeforeShow);
    f("requiredUpgradesBeforeShow", requiredUpgradesBeforeShow);
    f("minNumPipeConnectionsBeforeShow", minNumPipeConnectionsBeforeShow);
    f("minNumResourcesProducedBeforeShow", minNumResourcesProducedBeforeShow);
    f("minNimResourcesCollectedBeforeShow", minNimResourcesCollectedBeforeShow);
    f("focusCamera", focusCamera);
    f("delayBeforeCameraMove", delayBeforeCameraMove);
    f("delayAfterCameraMove", delayAfterCameraMove);
}

FTUEController* FTUEController::GetLevelController() { return s_levelController.Get(); }

void FTUEController::OnCreated() {
    s_levelController = this;
    m_numPipeConnections = 0;
    m_numResourcesProduced = 0;
    m_numResourcesCollected = 0;
    // Sets a flag and nothing else: hints already showing stay as they are, and later checks
    // return at once.
    m_stageCompleteToken = GameplayEvents::StageComplete.Add([this] { m_levelComplete = true; }, *this);
    m_gameStartedToken = GameplayEvents::GameStarted.Add(
        [this] {
            m_gameStarted = true;
            CheckFTUESteps();
        },
        *this);
}

void FTUEController::OnDestroyed() {
    GameplayEvents::StageComplete.Remove(m_stageCompleteToken);
    GameplayEvents::GameStarted.Remove(m_gameStartedToken);
    // Reset only while it still points here, so that destroying an old controller does not clear a
    // newer one.
    if (s_levelController.Get() == this) s_levelController.Reset();
}

// Reports check the steps even before GameStarted; m_gameStarted holds back IsFocusing alone.
void FTUEController::IncreaseConnections(int n) {
    m_numPipeConnections += n;
    CheckFTUESteps();
}

void FTUEController::IncreaseResourcesProduced(int n) {
    m_numResourcesProduced += n;
    CheckFTUESteps();
}

void FTUEController::IncreaseNumResourcesCollected(int n) {
    m_numResourcesCollected += n;
    CheckFTUESteps();
}

// Registering an area twice adds it once, but the steps are checked each time.
void FTUEController::RegisterMachineBuilt(IFTUEArea& builtArea) {
    AddOnce(m_completeBuildings, builtArea);
    CheckFTUESteps();
}

void FTUEController::RegisterMachineUpgraded(IFTUEArea& upgradedArea) {
    AddOnce(m_upgradedBuildings, upgradedArea);
    CheckFTUESteps();
}

// Compares addresses. An entry whose area is gone yields null and so matches no live area.
bool FTUEController::Contains(const std::vector<engine::Ref<IFTUEArea>>& list, const IFTUEArea* area) {
    for (const auto& entry : list)
        if (entry.Get() == area) return true;
    return false;
}

void FTUEController::AddOnce(std::vector<engine::Ref<IFTUEArea>>& list, IFTUEArea& area) {
    if (Contains(list, &area)) return;
    // An area that is not a scene component cannot be held weakly; areas
    // always are components, so this only guards against misuse.
    if (engine::Component* owner = AsComponent(&area)) list.emplace_back(&area, *owner);
}

// Unset references are passed over, so a step with an empty list has its builds met from the
// start.
bool FTUEController::DoesStepHaveAllRequiredBuilds(const FTUEStep& step) const {
    for (const auto& required : step.requiredBuildsBeforeShow)
        if (required && !Contains(m_completeBuildings, required.Get())) return false;
    return true;
}

bool FTUEController::DoesStepHaveAllRequiredUpgrades(const FTUEStep& step) const {
    for (const auto& required : step.requiredUpgradesBeforeShow)
        if (required && !Contains(m_upgradedBuildings, required.Get())) return false;
    return true;
}

// The limit is inclusive: a minimum of 2 is met by the second connection, a minimum of 0 at once.
bool FTUEController::DoesStepHaveEnoughConnections(const FTUEStep& step) const {
    return m_numPipeConnections >= step.minNumPipeConnectionsBeforeShow;
}

bool FTUEController::DoesStepHaveEnoughResources(const FTUEStep& step) const {
    return m_numResourcesProduced >= step.minNumResourcesProducedBeforeShow;
}

bool FTUEController::DoesHaveEnoughResourcesCollected(const FTUEStep& step) const {
    return m_numResourcesCollected >= step.minNimResourcesCollectedBeforeShow;
}

// Leaves out upgrades, which CheckFTUESteps tests in addition. A step lacking only an upgrade is
// therefore due for IsFocusing and GetNextFtueItemTransform while its item is still disabled.
bool FTUEController::IsDue(const FTUEStep& step) const {
    return DoesStepHaveAllRequiredBuilds(step) && DoesStepHaveEnoughConnections(step) &&
           DoesStepHaveEnoughResources(step);
}

void FTUEController::CheckFTUESteps() {
    if (m_levelComplete) return;
    // Index loop: an item's hooks may reach back into the controller.
    for (size_t i = 0; i < m_ftueSteps.size(); ++i) {
        // A copy, because a hook that changes m_ftueSteps would leave a reference dangling.
        const FTUEStep step = m_ftueSteps[i];
        FTUEItemBase* item = step.ftueItem.Get();
        if (!item) continue;  // a missing scene reference skips the step
        if (item->HasCompleteFTUE()) {
            // Reached again at each check once the step is complete, so hiding an already hidden
            // item has to be harmless.
            item->HideFTUE(false);
            continue;
        }
        if (!IsDue(step) || !DoesStepHaveAllRequiredUpgrades(step)) {
            item->DisableObject();
            continue;
        }
        // Tested after the conditions, so a showing item is still disabled when its step stops
        // being due, for instance after ClearAllData.
        if (item->IsShowingFTUE()) continue;
        engine::InplaceFunction<void()> focus;
        if (step.focusCamera) {
            engine::Ref<FTUEItemBase> target = step.ftueItem;
            const float before = step.delayBeforeCameraMove, after = step.delayAfterCameraMove;
            // Captures a weak reference and plain numbers, since the callback can run after this
            // pass, when the copied step is gone and the item may be too.
            focus = [target, before, after] {
                if (FTUEItemBase* t = target.Get())
                    GameplayEvents::SendFocusCameraTargetEvent(&t->GetTransform(), before, after);
            };
        }
        item->ShowFTUE(step.delayBeforeCameraMove, std::move(focus));
    }
}

// Steps whose item is missing are left out, so a list without items counts as complete.
bool FTUEController::AreAllStepsComplete() const {
    for (const FTUEStep& step : m_ftueSteps) {
        const FTUEItemBase* item = step.ftueItem.Get();
        if (item && !item->HasCompleteFTUE()) return false;
    }
    return true;
}

// Stays true until the due camera step is complete, not just while the camera moves.
bool FTUEController::IsFocusing() const {
    if (!m_gameStarted) return false;
    for (const FTUEStep& step : m_ftueSteps) {
        const FTUEItemBase* item = step.ftueItem.Get();
        if (item && !item->HasCompleteFTUE() && IsDue(step) && step.focusCamera) return true;
    }
    return false;
}

// Takes the first match in list order: with step 1 complete, step 2 not due and step 3 due, it
// returns the item of step 3.
engine::Transform* FTUEController::GetNextFtueItemTransform() const {
    for (const FTUEStep& step : m_ftueSteps) {
        FTUEItemBase* item = step.ftueItem.Get();
        if (item && !item->HasCompleteFTUE() && IsDue(step)) return &item->GetTransform();
    }
    return nullptr;
}

// Resets the counts but keeps the lists of built and upgraded areas. No check runs here, so hints
// change at the next report.
void FTUEController::ClearAllData() {
    m_numPipeConnections = 0;
    m_numResourcesProduced = 0;
    m_numResourcesCollected = 0;
}

void FTUEController::Reflect(engine::Fields& f) {
    f("m_ftueSteps", m_ftueSteps);
    f("m_numPipeConnections", m_numPipeConnections);
    f("m_numResourcesProduced", m_numResourcesProduced);
    f("m_numResourcesCollected", m_numResourcesCollected);
    f("m_levelComplete", m_levelComplete);
    f("m_gameStarted", m_gameStarted);
}

}  // namespace OilField
