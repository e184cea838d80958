#pragma once
// ConstructionArea: an interaction area that builds a machine when its
// first stage is paid and upgrades that machine on later stages.
//
// Unbuilt it shows its bubble and dotted outline and its trigger is on.
// When stage 0 completes, Build makes the machine from m_machineToBuild at
// the area (plus m_machineOffset), gives it the area's id, moves a player
// standing inside out of the area within PLAYER_MOVE_TIME, switches the
// trigger off and saves the area as built. In play that comes with a
// haptic burst and the build particles; on load (the saved build is
// rebuilt when the area is set up) without either, and with the upgrade
// model the machine saved.
//
// The machine is guarded as built before anything else happens, and the
// tutorial hears of it only once the machine exists, so nothing the
// tutorial does in return can build a second one. On load the area counts
// as upgraded when any upgrade stage (1 and above) was paid.
//
// The push-out moves the player from the trigger box's centre outward, to
// the box's edge along the line through the player (straight back from
// the area's facing when the player stands on the centre itself).

#include "engine/content/resource_ref.h"
#include "engine/content/template.h"
#include "game/interaction/buildable_machine.h"
#include "game/interaction/interaction_area.h"

namespace engine {
class Collider;
class ParticleSystem;
}  // namespace engine

namespace OilField {

class CharacterBase;

class ConstructionArea : public InteractionArea {
public:
    static constexpr float PLAYER_MOVE_TIME = 0.4f;

    void Reflect(engine::Fields& fields) override;
    void OnCreated() override;
    void TryAppear() override;
    bool TryInteract(CharacterBase& player) override;
    void InitializeContainers() override;
    void OnAllItemsRecieved() override;

    bool IsBuilt() const;
    bool MachineIsBuilt() const { return m_machineIsBuilt; }
    IBuildableMachine* BuiltMachine() const { return m_activeBuiltMachine.Get(); }
    void Build(bool loadFromStart);
    void TryUpgrade();
    // The "upgrade" event of the stage just paid (built or upgraded in play).
    void SendUpgradeAnalytics();
    // Where the push-out would take a player at `position` (its own height
    // kept); the position itself when it is outside the trigger's box.
    engine::Vector3 PushOutTarget(const engine::Vector3& position) const;

    void SetMachineToBuild(engine::ResourceRef<engine::Template> machine) { m_machineToBuild = std::move(machine); }
    void SetParticleBuild(engine::ParticleSystem* particles);

private:
    void HidePurchaseEffects();
    void CheckForPlayerOverlap();
    std::string BuiltKey() const;

    engine::ResourceRef<engine::Template> m_machineToBuild;
    engine::Vector3 m_machineOffset{};
    std::vector<engine::Ref<engine::SceneObject>> m_dottedLines;
    engine::Collider* m_trigger = nullptr;
    engine::Ref<engine::ParticleSystem> m_particleBuild;
    engine::Ref<CharacterBase> m_player;
    engine::Ref<IBuildableMachine> m_activeBuiltMachine;
    bool m_machineIsBuilt = false;
};

// The "upgrade" report: the level, the machine's id, the stage just paid
// and its oil and gas costs.
class ConstructionAnalytics {
public:
    static constexpr std::string_view EVENT_NAME = "upgrade";
    static void Built(const std::string& machineID, int oilCost, int gasCost, int upgradeLevel);
};

}  // namespace OilField
