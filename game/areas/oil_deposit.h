#pragma once
// OilDeposit: a crack in the ground the player drills. It is an interaction
// area paid by drilling: the player standing idle on it runs its drilling
// sequence, which ends with FinishedDrilling. The deposit then gushes oil,
// completes (the registered callbacks, e.g. the tutorial's, then the stage
// saved complete), and after m_delayBeforeConstructionIsShown seconds of
// scaled time shows its pump's construction area and reports "dig" (the
// level, its id, and how many deposits started in the stage so far). Once
// the pump is built the oil effects stop.
//
// It keeps no saved value of its own: on load it counts as drilled exactly
// when its pump's construction area is built. A deposit drilled but whose
// pump was not built starts undrilled again.
//
// The count of deposits started in the stage: every deposit adds one at its
// first frame to the game manager's count (which restarts with every stage)
// and "dig" reports that count; without a game manager (a stage loaded on
// its own) the deposits keep the count themselves (DepositsStarted,
// ResetDepositCount).

#include <string>

#include "engine/core/object.h"
#include "game/interaction/interaction_area.h"
#include "game/player/character_base.h"

namespace engine {
class ParticleSystem;
}
namespace BRGameplay {
class AnimatorHelper;
}

namespace OilField {

class ConstructionArea;

class OilDeposit : public InteractionArea, public IDrillSite {
public:
    enum class ZoneType : int32_t { DESERT = 0 };
    static constexpr std::string_view ANIM_APPEAR = "Appear";
    static constexpr std::string_view ANIM_DISAPPEAR = "Disappear";

    struct DigReport {
        int level = 0;
        std::string interactionID;
        int deposits = 0;
    };

    bool TryInteract(CharacterBase& player) override;
    void FinishedDrilling() override;
    engine::Vector3 DrillPosition() const override { return GetTransform().Position(); }
    void ShowConstructionArea();
    void OnPumpBuilt();
    bool HasBeenDrilled() const { return m_hasBeenDrilled; }

    // "dig" reports made so far by this deposit (one per drilling).
    int DigCount() const { return m_digs; }
    const DigReport& LastDig() const { return m_lastDig; }

    static int DepositsStarted() { return s_depositsStarted; }
    static void ResetDepositCount() { s_depositsStarted = 0; }

    void SetParts(ConstructionArea* pumpArea, engine::SceneObject* floorVisuals, float delay);

    void Reflect(engine::Fields& fields) override;
    void OnCreated() override;
    void OnFirstFrame() override;

private:
    engine::Routine DelayThenShow(float seconds);

    ZoneType m_zoneType = ZoneType::DESERT;
    engine::Ref<engine::ParticleSystem> m_particlePreOil;
    engine::Ref<BRGameplay::AnimatorHelper> m_crackAnimator;
    engine::Ref<engine::SceneObject> m_floorVisuals;
    float m_delayBeforeConstructionIsShown = 1.0f;
    engine::Ref<ConstructionArea> m_constructionArea;
    engine::Ref<engine::ParticleSystem> m_particleOil;
    bool m_hasBeenDrilled = false;
    int m_digs = 0;
    DigReport m_lastDig;

    static inline int s_depositsStarted = 0;
};

// The "dig" report of a drilling: the level, the deposit's id and how many
// deposits have started in the stage so far, sent when the pump area shows.
class OilDespositAnalytics {
public:
    static constexpr std::string_view EVENT_NAME = "dig";
    static void Dug(const OilDeposit::DigReport& report);
};

}  // namespace OilField
