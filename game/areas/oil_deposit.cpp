/*
 * Takes a deposit from its first frame to a finished pump. TryInteract hands the deposit to the
 * player as a drill site, FinishedDrilling starts the gush and a timed routine, and
 * ShowConstructionArea reveals the pump and sends the report. m_hasBeenDrilled gates this path:
 * once it is true, neither a new drilling nor a second completion gets through. Pump, floor and
 * effects are looked up at each use, and a missing one just skips its step.
 */
#include "game/areas/oil_deposit.h"

#include "game/analytics/generic_analytics.h"

#include "engine/content/fields.h"
#include "engine/core/time.h"
#include "engine/particles/particle_system.h"
#include "game/events/hybrid_save_manager.h"
#include "game/flow/game_manager.h"
#include "game/interaction/construction_area.h"
#include "gameplay_toolkit/animation/animator_helper.h"

namespace OilField {

void OilDeposit::SetParts(ConstructionArea* pumpArea, engine::SceneObject* floorVisuals, float delay) {
    m_constructionArea = pumpArea;
    m_floorVisuals = floorVisuals;
    m_delayBeforeConstructionIsShown = delay;
}

void OilDeposit::OnCreated() { InteractionArea::OnCreated(); }

void OilDeposit::OnFirstFrame() {
    // Replaces the area's own set-up: a deposit has no stage rows.
    ++s_depositsStarted;
    if (GameManager::Exist()) GameManager::Instance()->AddOilDepositQuantity();
    ConstructionArea* pump = m_constructionArea.Get();
    // This one answer sets the whole starting state: an unbuilt pump is hidden, the floor shown
    // and drilling left open, while a built pump does the reverse.
    const bool built = pump && pump->IsBuilt();
    if (pump && !built) pump->GetObject().SetActive(false);
    if (auto* crack = m_crackAnimator.Get()) crack->Play(ANIM_APPEAR);
    if (engine::SceneObject* floor = m_floorVisuals.Get()) floor->SetActive(!built);
    m_hasBeenDrilled = built;
}

bool OilDeposit::TryInteract(CharacterBase& player) {
    if (m_hasBeenDrilled || player.HasPipeline() || player.IsDrilling()) return false;
    player.StartDrilling(*this);
    return true;
}

void OilDeposit::FinishedDrilling() {
    if (m_hasBeenDrilled) return;  // one drilling per deposit, however often the sequence reports
    m_hasBeenDrilled = true;
    if (auto* oil = m_particleOil.Get()) oil->Play();
    if (auto* pre = m_particlePreOil.Get()) pre->Stop();
    if (engine::SceneObject* floor = m_floorVisuals.Get()) floor->SetActive(false);
    // Completion runs before the delay starts, with m_hasBeenDrilled already true, so callbacks
    // see a drilled deposit.
    OnAllItemsRecieved();
    StartRoutine(DelayThenShow(m_delayBeforeConstructionIsShown));
}

engine::Routine OilDeposit::DelayThenShow(float seconds) {
    co_await engine::Seconds{seconds};
    ShowConstructionArea();
}

void OilDeposit::ShowConstructionArea() {
    if (ConstructionArea* pump = m_constructionArea.Get()) {
        engine::Ref<OilDeposit> self = this;
        // Subscribed before the pump is switched on, so a build finishing during activation or
        // TryAppear is still heard. The callback holds a Ref because the pump can outlive the
        // deposit.
        pump->ListenForBuild([self] {
            if (auto* me = self.Get()) me->OnPumpBuilt();
        });
        pump->GetObject().SetActive(true);
        pump->TryAppear();
    }
    // Read after the delay, so it counts starts up to now: if three deposits have started, each
    // reports 3, not its own place in the order.
    const int started = GameManager::Exist() ? GameManager::Instance()->GetOilDepositQuantity() : s_depositsStarted;
    m_lastDig = {HybridSaveManager::CurrentLevel(), m_interactionID, started};
    ++m_digs;
    OilDespositAnalytics::Dug(m_lastDig);
}

void OilDespositAnalytics::Dug(const OilDeposit::DigReport& report) {
    const std::string name(EVENT_NAME);
    int key = GameAnalytics::Open(name);
    GameAnalytics::Close(key, name, [&](BRAnalytics::GenericEvent& e) {
        e.SetIntParam(0, report.level);
        e.SetStringParam(0, report.interactionID);
        e.SetIntParam(1, report.deposits);
    });
}

void OilDeposit::OnPumpBuilt() {
    if (auto* oil = m_particleOil.Get()) oil->Stop();
    if (auto* pre = m_particlePreOil.Get()) pre->Stop();
}

void OilDeposit::Reflect(engine::Fields& f) {
    InteractionArea::Reflect(f);
    f("m_zoneType", m_zoneType);
    f("m_particlePreOil", m_particlePreOil);
    f("m_crackAnimator", m_crackAnimator);
    f("m_floorVisuals", m_floorVisuals);
    f("m_delayBeforeConstructionIsShown", m_delayBeforeConstructionIsShown);
    f("m_constructionArea", m_constructionArea);
    f("m_particleOil", m_particleOil);
}

}  // namespace OilField
