/*
 * Turns game events and changes in the scene into time-stamped lines on a stream. The constructor
 * subscribes to static event hubs, whose handlers print and keep the counters; Observe compares
 * deposits, areas, hoses and producers with the state remembered for them and prints what differs.
 * Both paths meet in the count of produced items, which the intro handler resets and Observe
 * raises. The clock comes from the engine handed to Observe, so a line printed before the first
 * such call is stamped 0.0.
 */
#include "game/autoplay/play_report.h"

#include <cstdio>
#include <ostream>

#include "core_framework/facades/umbrella.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "game/areas/oil_deposit.h"
#include "game/events/gameplay_events.h"
#include "game/events/hybrid_save_manager.h"
#include "game/flow/level_manager.h"
#include "game/interaction/construction_area.h"
#include "game/machines/machine_base.h"
#include "game/machines/machine_resource_landing_area.h"
#include "game/machines/machine_resource_producer_base.h"
#include "game/machines/pipeline_base.h"
#include "game/tutorial/ftue_controller.h"
#include "gameplay_toolkit/cosmetics/unlock_manager.h"
#include "gameplay_toolkit/prize_box/pop_up_prize_box.h"
#include "gameplay_toolkit/progress_reward/progress_reward_manager.h"

namespace OilField {

namespace {

const char* MachineName(MachineType type) {
    switch (type) {
        case MachineType::CENTRAL_OIL_STATION: return "central oil station";
        case MachineType::DISTILLATION_PLANT: return "distillation plant";
        case MachineType::WIND_MILL: return "windmill";
        case MachineType::OIL_PUMP: return "oil pump";
        default: return "machine";
    }
}

// Without a game core both come out as 0, which the lines print as level 1 stage 1.
void Progress(int& level, int& stage) {
    auto* gameCore = BRCore::Umbrella::GameCore();
    level = gameCore ? gameCore->ProgressManager().GetCurrentLevel() : 0;
    stage = gameCore ? gameCore->ProgressManager().GetCurrentStage() : 0;
}

}  // namespace

// The handlers capture this object's address, so it must stay where it is, and the destructor has
// to remove each token: the hubs are static and outlive the report.
PlayReport::PlayReport(std::ostream& out) : m_out(out) {
    m_introToken = GameplayEvents::IntroEvent.Add([this] { OnIntro(); });
    m_truckToken = GameplayEvents::TruckFullEvent.Add([this] {
        m_truckFull = true;
        Say("truck full");
    });
    m_stageToken = GameplayEvents::StageComplete.Add([this] { OnStageComplete(); });
    m_levelToken = GameplayEvents::LevelComplete.Add([this] { OnLevelComplete(); });
    m_rewardToken = ProgressRewardManager::ItemFillEndedEvent.Add([this](std::string id, bool) {
        // The cast below cuts the fraction off, so 66.7 prints as 66%; with no manager around the
        // line says 0%.
        const float percent = ProgressRewardManager::Exist() ? ProgressRewardManager::Instance()->GetRewardProgressFromClientID(id) : 0;
        Say("progress reward: " + id + " at " + std::to_string(static_cast<int>(percent)) + "%");
    });
    m_unlockToken = BRGameplay::UnlockManager::CosmeticUnlocked.Add([this](std::string id) { Say("unlocked " + id); });
    m_prizeToken = BRGameplay::PopUpPrizeBox::PopUpClosed.Add([this](bool item, int64_t coins) {
        Say("prize box collected: " + std::to_string(coins) + " coins" + (item ? " and a cosmetic" : ""));
    });
}

PlayReport::~PlayReport() {
    GameplayEvents::IntroEvent.Remove(m_introToken);
    GameplayEvents::TruckFullEvent.Remove(m_truckToken);
    GameplayEvents::StageComplete.Remove(m_stageToken);
    GameplayEvents::LevelComplete.Remove(m_levelToken);
    ProgressRewardManager::ItemFillEndedEvent.Remove(m_rewardToken);
    BRGameplay::UnlockManager::CosmeticUnlocked.Remove(m_unlockToken);
    BRGameplay::PopUpPrizeBox::PopUpClosed.Remove(m_prizeToken);
}

void PlayReport::Say(const std::string& what) {
    char stamp[32];
    const double seconds = m_engine ? m_engine->GetTime().SinceStart() : 0.0;
    std::snprintf(stamp, sizeof stamp, "[%7.1fs] ", seconds);
    // The flush of std::endl puts each line out at once, for someone watching or reading along
    // while the run goes on.
    m_out << stamp << what << std::endl;
}

void PlayReport::OnIntro() {
    ++m_intros;
    m_truckFull = false;
    m_produced = 0;
    // Level and stage are read here and kept, so the completion lines name the stage whose intro
    // was seen, even if the progress manager has moved on by then.
    Progress(m_level, m_stage);
    std::string scene;
    if (LevelManager::Exist()) scene = LevelManager::Instance()->GetCurrentLevelSceneName();
    Say("level " + std::to_string(m_level + 1) + " stage " + std::to_string(m_stage + 1) +
        (scene.empty() ? std::string() : " (" + scene + ")") + ": intro");
}

void PlayReport::OnStageComplete() {
    ++m_stagesCompleted;
    Say("stage complete: level " + std::to_string(m_level + 1) + " stage " + std::to_string(m_stage + 1));
    if (m_pendingLevelComplete) {
        m_pendingLevelComplete = false;
        Say("level complete: level " + std::to_string(m_level + 1));
    }
}

void PlayReport::OnLevelComplete() {
    // Raised just before the stage's own completion: said after it.
    ++m_levelsCompleted;
    // The counter goes up at once but the line waits for OnStageComplete, which clears the flag
    // and so prints it a single time.
    m_pendingLevelComplete = true;
}

void PlayReport::Observe(engine::Engine& engine) {
    m_engine = &engine;
    // The searches through the scene below run just on a hierarchy change; the stored version
    // starts at all ones, so the first call normally scans.
    if (engine.HierarchyVersion() != m_seenHierarchy) {
        m_seenHierarchy = engine.HierarchyVersion();
        // Keep what was seen of parts still there; new parts start as they are now.
        std::erase_if(m_deposits, [](const DepositSeen& s) { return !s.deposit.Get(); });
        std::erase_if(m_areas, [](const AreaSeen& s) { return !s.area.Get(); });
        std::erase_if(m_producers, [](const ProducerSeen& s) { return !s.machine.Get(); });
        std::erase_if(m_hoses, [](const HoseSeen& s) { return !s.hose.Get(); });
        // A part seen for the first time is stored with its present state, so a deposit already
        // drilled at that moment gives no line. Parts already listed keep their old state, so a
        // change in this same frame is still noticed below.
        for (OilDeposit* d : engine.FindAll<OilDeposit>(true)) {
            bool known = false;
            for (const DepositSeen& s : m_deposits) known = known || s.deposit.Get() == d;
            if (!known) m_deposits.push_back({engine::Ref<OilDeposit>(d), d->HasBeenDrilled()});
        }
        for (ConstructionArea* a : engine.FindAll<ConstructionArea>(true)) {
            bool known = false;
            for (const AreaSeen& s : m_areas) known = known || s.area.Get() == a;
            if (!known) m_areas.push_back({engine::Ref<ConstructionArea>(a), a->MachineIsBuilt(), {}});
        }
        for (MachineResourceProducerBase* m : engine.FindAll<MachineResourceProducerBase>(true)) {
            bool known = false;
            for (const ProducerSeen& s : m_producers) known = known || s.machine.Get() == m;
            MachineResourceLandingArea* grid = m->GetLandingArea();
            if (!known) m_producers.push_back({engine::Ref<MachineResourceProducerBase>(m), grid ? grid->FilledCount() : 0});
        }
        for (PipelineBase* h : engine.FindAll<PipelineBase>(true)) {
            bool known = false;
            for (const HoseSeen& s : m_hoses) known = known || s.hose.Get() == h;
            if (!known) m_hoses.push_back({engine::Ref<PipelineBase>(h), h->IsConnected()});
        }
    }
    for (DepositSeen& s : m_deposits) {
        OilDeposit* d = s.deposit.Get();
        // Any difference is stored but only a change to drilled is printed, so a deposit that went
        // back to undrilled would be reported again when next drilled.
        if (!d || s.drilled == d->HasBeenDrilled()) continue;
        s.drilled = d->HasBeenDrilled();
        if (s.drilled) Say("drilled " + d->InteractionID());
    }
    for (AreaSeen& s : m_areas) {
        ConstructionArea* a = s.area.Get();
        if (!a) continue;
        // The built flag is set here and not cleared again, so an area is reported as built at
        // most once for as long as its entry lives.
        if (!s.built && a->MachineIsBuilt()) {
            s.built = true;
            std::string what;
            // What was built may not be a MachineBase; the cast then gives null and the line goes
            // without a name in brackets.
            if (auto* machine = dynamic_cast<MachineBase*>(a->BuiltMachine())) what = std::string(" (") + MachineName(machine->GetMachineType()) + ")";
            Say("built " + a->InteractionID() + what);
        }
        // An upgrade shows as a new model on the built machine.
        auto* machine = dynamic_cast<MachineBase*>(a->BuiltMachine());
        engine::SceneObject* model = machine ? machine->GetLastSpawnedUpgrade() : nullptr;
        // A model that goes away is stored as an empty reference without a line, so the next one
        // to appear counts as new.
        if (model != s.upgrade.Get()) {
            if (model) Say("upgraded " + a->InteractionID());
            s.upgrade = engine::Ref<engine::SceneObject>(model);
        }
    }
    for (HoseSeen& s : m_hoses) {
        PipelineBase* h = s.hose.Get();
        if (!h || s.connected == h->IsConnected()) continue;
        s.connected = h->IsConnected();
        // A disconnection has been stored above without a line, which lets a later reconnection be
        // reported.
        if (!s.connected) continue;
        // The other end of the hose is read from the save, under the machine's id plus a suffix;
        // if nothing is stored there, the line leaves out the "to" part.
        const std::string to = HybridSaveManager::GetString(h->GetMachineID() + std::string(HybridSaveManager::CONNECTED));
        Say(std::string("connected ") + (h->GetPipelineConnectorType() == PipelineConnectorType::WIND_MILL ? "the cable of " : "") +
            h->GetMachineID() + (to.empty() ? std::string() : " to " + to));
    }
    const FTUEController* tutorial = FTUEController::GetLevelController();
    // With no tutorial controller the count equals the one last seen, so the test in the loop
    // fails and no production is printed, while the fill levels are still followed.
    const int produced = tutorial ? tutorial->NumResourcesProduced() : m_producedSeen;
    for (ProducerSeen& s : m_producers) {
        MachineResourceProducerBase* m = s.machine.Get();
        MachineResourceLandingArea* grid = m ? m->GetLandingArea() : nullptr;
        if (!grid) continue;
        const int filled = grid->FilledCount();
        // Two signs are needed: this grid holds more than before, and the tutorial's count has
        // risen. A grid going from 2 to 4 while the count goes from 5 to 7 runs the loop for 2 and
        // 3 and prints two lines; a fuller grid alone prints none.
        if (filled > s.filled && produced > m_producedSeen) {
            const bool cans = m->GetMachineType() == MachineType::DISTILLATION_PLANT;
            for (int i = s.filled; i < filled; ++i) {
                ++m_produced;
                Say(m->GetMachineID() + " produced " + (cans ? "a jerry can" : "an oil barrel") + " (" +
                    std::to_string(m_produced) + " this stage)");
            }
        }
        // Stored on a drop as well: when a grid falls from 4 to 1, the next growth is measured
        // from 1.
        s.filled = filled;
    }
    // Updated only after the loop, so that each producer is tested against the same earlier count.
    // A lower count, as from another controller, simply becomes the new base.
    m_producedSeen = produced;
}

}  // namespace OilField
