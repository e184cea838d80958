#pragma once
// PlayReport: one line per game moment worth seeing, for a run someone
// watches in a terminal (the headless bot's run) and for tests that read
// what happened. Lines carry the simulated time and count levels and
// stages from 1, as the game's own banner does:
//
//   [   3.2s] level 1 stage 1 (Field_A1): intro
//   [  14.0s] drilled depositA
//   [  21.5s] built pumpA (oil pump)
//   [  26.9s] connected pumpA to centralStation
//   [  29.0s] centralStation produced an oil barrel (1 this stage)
//   [  61.3s] truck full
//   [  64.8s] stage complete: level 1 stage 1
//   [  64.8s] level complete: level 1
//   [  66.3s] progress reward: hardhat_orange at 50%
//
// Hub events give the intro, the truck and stage and level completion and
// the level's rewards (progress filled, cosmetics unlocked, prize boxes);
// drilling, building, upgrades, connections and production are read off the
// scene once per Observe call (call it after every engine step). Steady
// frames allocate nothing.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace engine {
class Engine;
}

namespace OilField {

class OilDeposit;
class ConstructionArea;
class MachineResourceProducerBase;
class PipelineBase;

class PlayReport {
public:
    explicit PlayReport(std::ostream& out);
    ~PlayReport();
    PlayReport(const PlayReport&) = delete;
    PlayReport& operator=(const PlayReport&) = delete;

    // Reads the scene for what changed since the last call.
    void Observe(engine::Engine& engine);

    int LevelsCompleted() const { return m_levelsCompleted; }
    int StagesCompleted() const { return m_stagesCompleted; }
    int Intros() const { return m_intros; }
    bool TruckFull() const { return m_truckFull; }

private:
    void Say(const std::string& what);
    void OnIntro();
    void OnStageComplete();
    void OnLevelComplete();

    std::ostream& m_out;
    engine::Engine* m_engine = nullptr;
    engine::EventToken m_introToken, m_truckToken, m_stageToken, m_levelToken;
    engine::EventToken m_rewardToken, m_unlockToken, m_prizeToken;
    int m_levelsCompleted = 0;
    int m_stagesCompleted = 0;
    int m_intros = 0;
    bool m_truckFull = false;
    bool m_pendingLevelComplete = false;
    // The stage being played, counted from 0.
    int m_level = 0;
    int m_stage = 0;
    int m_produced = 0;

    struct DepositSeen {
        engine::Ref<OilDeposit> deposit;
        bool drilled = false;
    };
    struct AreaSeen {
        engine::Ref<ConstructionArea> area;
        bool built = false;
        engine::Ref<engine::SceneObject> upgrade;
    };
    struct ProducerSeen {
        engine::Ref<MachineResourceProducerBase> machine;
        int filled = 0;
    };
    struct HoseSeen {
        engine::Ref<PipelineBase> hose;
        bool connected = false;
    };
    uint64_t m_seenHierarchy = ~uint64_t{0};
    std::vector<DepositSeen> m_deposits;
    std::vector<AreaSeen> m_areas;
    std::vector<ProducerSeen> m_producers;
    std::vector<HoseSeen> m_hoses;
    int m_producedSeen = 0;
};

}  // namespace OilField
