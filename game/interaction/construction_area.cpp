/*
 * Turns payments delivered to an area into a machine, and later payments into upgrades of it. A
 * completed payment reaches OnAllItemsRecieved, which builds the first time and upgrades
 * afterwards. Two flags work together: a saved one says the machine was bought, and
 * m_machineIsBuilt says it has been made in this session. When just the saved one is set,
 * InitializeContainers rebuilds the machine without payment or effects. The player who last
 * interacted is remembered so that the new machine does not trap them.
 */
#include "game/interaction/construction_area.h"

#include "core_framework/facades/brelvo.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collider.h"
#include "game/analytics/generic_analytics.h"
#include "game/events/hybrid_save_manager.h"
#include "game/resources/resource_item_data.h"
#include "game/player/character_base.h"
#include "game/resources/character_bag.h"
#include "game/tutorial/ftue_controller.h"
#include "gameplay_toolkit/tweens/auto_extensions.h"

namespace OilField {

void ConstructionArea::Reflect(engine::Fields& f) {
    InteractionArea::Reflect(f);
    f("m_machineToBuild", m_machineToBuild);
    f("m_machineOffset", m_machineOffset);
    f("m_dottedLines", m_dottedLines);
    f("m_particleBuild", m_particleBuild);
}

void ConstructionArea::SetParticleBuild(engine::ParticleSystem* particles) { m_particleBuild = particles; }

void ConstructionArea::OnCreated() {
    InteractionArea::OnCreated();
    m_trigger = GetComponentInChildren<engine::Collider>(true);
}

// The key starts with the area's id, so changing an id in a scene loses the saved purchase.
std::string ConstructionArea::BuiltKey() const { return m_interactionID + "_" + std::string(HybridSaveManager::BUILT); }

bool ConstructionArea::IsBuilt() const { return HybridSaveManager::GetBool(BuiltKey()); }

// Brings back what Build switches off: the bubble, the dotted lines and the trigger.
void ConstructionArea::TryAppear() {
    if (IsInvested()) return;
    ShowSpeechBubble();
    for (auto& line : m_dottedLines)
        if (auto* o = line.Get()) o->SetActive(true);
    if (m_trigger) m_trigger->SetEnabled(true);
}

// The player is stored for the push-out in Build. The result is true even when they have no bag
// and nothing was delivered.
bool ConstructionArea::TryInteract(CharacterBase& player) {
    if (IsInvested()) return false;
    if (CharacterBag* bag = player.GetBag()) bag->DeliverItems(*this);
    m_player = &player;
    return true;
}

// With the purchase saved but no machine yet, this call rebuilds and skips the base set-up. A
// later call finds m_machineIsBuilt set and goes on to the base.
void ConstructionArea::InitializeContainers() {
    if (IsBuilt() && !m_machineIsBuilt) {
        Build(true);
        return;
    }
    InteractionArea::InitializeContainers();
}

// The base handler runs last because both branches report the cost of the current stage, which
// must still be the one just paid.
void ConstructionArea::OnAllItemsRecieved() {
    if (m_machineIsBuilt)
        TryUpgrade();
    else
        Build(false);
    InteractionArea::OnAllItemsRecieved();
}

void ConstructionArea::HidePurchaseEffects() {
    for (auto& line : m_dottedLines)
        if (auto* o = line.Get()) o->SetActive(false);
    if (auto* bubble = Bubble()) bubble->PlayDisappear();
}

// Shared by purchase and load. On load the haptics, particles and analytics are left out, and
// upgrades bought earlier are restored instead.
void ConstructionArea::Build(bool loadFromStart) {
    if (m_machineIsBuilt) return;
    // Set before any other work, so a call that arrives while the machine is being made returns at
    // the guard above.
    m_machineIsBuilt = true;
    HidePurchaseEffects();

    IBuildableMachine* machine = nullptr;
    if (auto templ = m_machineToBuild.Get()) {
        engine::Transform& here = GetTransform();
        engine::InstantiateOptions options;
        options.engine = &GetEngine();
        options.setWorldPose = true;
        // The offset is added in world axes and does not turn with the area: an area at (10, 0, 5)
        // with offset (0, 0, 2) builds at (10, 0, 7) whatever its rotation.
        options.position = here.Position() + m_machineOffset;
        options.rotation = here.Rotation();
        options.registry = &engine::Resources::Registry();
        engine::SceneObject* made = engine::InstantiateWith(*templ, options);
        if (made) {
            made->GetTransform().SetParent(&here.Root(), true);
            // Looks at the components of the made object itself, not its children, and takes the
            // first that implements the interface. The Ref pairs the interface pointer with the
            // component that owns it.
            for (auto& c : made->Components())
                if (auto* m = dynamic_cast<IBuildableMachine*>(c.get())) {
                    machine = m;
                    m_activeBuiltMachine = engine::Ref<IBuildableMachine>(m, *c);
                    break;
                }
            // Must come before CheckForUpgrades below, as upgrade progress is saved under this id.
            if (machine) machine->SetMachineID(m_interactionID);
        }
    }
    // Uses the trigger's bounds, so it runs before the trigger is switched off.
    CheckForPlayerOverlap();
    if (m_trigger) m_trigger->SetEnabled(false);

    FTUEController* tutorial = FTUEController::GetLevelController();
    // Reported before any upgrade, so the tutorial gets the two in the same order on load as in
    // play.
    if (tutorial) tutorial->RegisterMachineBuilt(*this);
    if (!loadFromStart) {
        ::Brelvo::TriggerHapticsBurst(10, 0.15f, BRCore::HapticType::MEDIUM, false);
        if (auto* particles = m_particleBuild.Get()) particles->Play();
    } else if (machine && machine->CheckForUpgrades()) {
        bool upgraded = false;
        // Stage 0 is the build itself, so the search starts at 1: with three stages it asks about
        // 1 and 2 and stops asking after the first hit. However many upgrades are complete, the
        // tutorial is told once.
        for (int stage = 1; stage < StageCount(); ++stage) upgraded = upgraded || HybridSaveManager::GetUpgradeComplete(m_interactionID, stage);
        tutorial = FTUEController::GetLevelController();
        if (upgraded && tutorial) tutorial->RegisterMachineUpgraded(*this);
    }
    HybridSaveManager::SaveBool(BuiltKey(), true);
    ::Brelvo::Save();
    if (!loadFromStart) SendUpgradeAnalytics();
}

// Adds up the full price of the stage by type: rows of 20 oil, 5 gas and 10 oil report 30 and 5.
// Rows without data and other resource types are left out. A stage index out of range still sends
// the event, with both costs 0.
void ConstructionArea::SendUpgradeAnalytics() {
    // Before the stage index moves on: the costs of the stage just paid.
    int oilCost = 0, gasCost = 0;
    int stage = CurrentStage();
    if (stage >= 0 && stage < StageCount()) {
        for (const PurchaseAreaData& row : m_upgradeBuildingDatas[static_cast<size_t>(stage)].purchaseAreaData) {
            auto data = row.m_data.Get();
            if (!data) continue;
            if (data->type == ResourceType::OIL_BARREL) oilCost += row.m_quantityMax;
            else if (data->type == ResourceType::JERRY_CAN) gasCost += row.m_quantityMax;
        }
    }
    ConstructionAnalytics::Built(m_interactionID, oilCost, gasCost, stage);
}

// Opened and closed back to back, as a build has no duration to measure.
void ConstructionAnalytics::Built(const std::string& machineID, int oilCost, int gasCost, int upgradeLevel) {
    const std::string name(EVENT_NAME);
    int key = GameAnalytics::Open(name);
    GameAnalytics::Close(key, name, [&](BRAnalytics::GenericEvent& e) {
        e.SetIntParam(0, HybridSaveManager::CurrentLevel());
        e.SetStringParam(0, machineID);
        e.SetIntParam(1, upgradeLevel);
        e.SetIntParam(2, oilCost);
        e.SetIntParam(3, gasCost);
    });
}

void ConstructionArea::TryUpgrade() {
    IBuildableMachine* machine = m_activeBuiltMachine.Get();
    // The order matters: TryUpgrade changes the machine, so it is asked last, after the checks
    // that change nothing. If one of them fails, the purchase effects stay up and nothing is
    // reported.
    if (StageCount() <= 1 || !machine || !machine->HasUpgrades() || !machine->TryUpgrade()) return;
    if (FTUEController* tutorial = FTUEController::GetLevelController()) tutorial->RegisterMachineUpgraded(*this);
    SendUpgradeAnalytics();
    HidePurchaseEffects();
}

// Finds the nearest way out along the line from the box's centre through the position. Height is
// ignored by testing at the centre's height, and the original height is put back at the end. A
// position outside the box comes back unchanged, which the caller relies on.
engine::Vector3 ConstructionArea::PushOutTarget(const engine::Vector3& position) const {
    if (!m_trigger) return position;
    const engine::Bounds box = m_trigger->WorldBounds();
    engine::Vector3 point = position;
    point.y = box.centre.y;
    if (!box.Contains(point)) return position;
    engine::Vector3 out = point - box.centre;
    // At the exact centre there is no direction to follow, so the area's backward direction is
    // used, flattened; if that is vertical, world back takes its place.
    if (out.SqrLength() < 1e-10f) {
        out = -GetTransform().Forward();
        out.y = 0;
        if (out.SqrLength() < 1e-10f) out = engine::Vector3::Back();
    }
    // Far enough along the line to leave the box from anywhere inside it,
    // then back onto its edge.
    engine::Vector3 target = box.ClosestPoint(box.centre + out.Normalised() * box.extents.Length());
    target.y = position.y;
    return target;
}

void ConstructionArea::CheckForPlayerOverlap() {
    CharacterBase* player = m_player.Get();
    if (!player) return;
    engine::Transform& t = player->GetTransform();
    const engine::Vector3 from = t.Position();
    const engine::Vector3 target = PushOutTarget(from);
    // Exact comparison works here because an unmoved position is returned as the same values.
    // There is then nothing to animate and the player is forgotten at once.
    if (target.x == from.x && target.y == from.y && target.z == from.z) {
        m_player.Reset();
        return;
    }
    // The move may outlast this area, so its end callback goes through a Ref. Until then the
    // player stays remembered.
    engine::Ref<ConstructionArea> self(this);
    BRGameplay::AutoExtensions::AutoMoveTo(t, from, target, PLAYER_MOVE_TIME, BRGameplay::BREase::IN_OUT_SINE, {}, [self] {
        if (auto* me = self.Get()) me->m_player.Reset();
    });
}

}  // namespace OilField
