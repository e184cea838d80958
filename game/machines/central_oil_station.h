#pragma once
// CentralOilStation: turns the oil of the connected pumps into barrels. It
// waits in IDLE until a hose is plugged in, runs faster with every hose
// (each connection and each pump upgrade adds the current sum of the hoses'
// speed-ups again), blocks while its landing grid is full and goes on as
// soon as a barrel is taken. A windmill cable also turns its generator (and
// the cable adds a layer to its grid, see PipelineWindmill).

#include "engine/core/object.h"
#include "game/machines/machine_resource_producer_base.h"

namespace engine {
class ParticleSystem;
}

namespace OilField {

class FTUEAnimator;

class CentralOilStation : public MachineResourceProducerBase {
public:
    class FTUE {
    public:
        FTUEAnimator* GetFTUEAnimator() const { return m_animator.Get(); }
        engine::ParticleSystem* GetParticle() const { return m_particle.Get(); }
        void Reflect(engine::Fields& fields);

    private:
        engine::Ref<FTUEAnimator> m_animator;
        engine::Ref<engine::ParticleSystem> m_particle;
    };

    void IdleOnEnter() override;
    void ProcessOnEnter() override;
    void BlockOnEnter() override;
    void BlockOnUpdate() override;
    void PickedLandPoint(int id) override;
    bool CanProcess() override;
    void Connected(PipelineBase& pipeline) override;
    void OnMachineConnectorFTUE(MachineType machineType, PipelineConnectorType pipelineType) override;
    void OnMachineUpgraded(MachineType machineType) override;

    void Reflect(engine::Fields& fields) override;
    void OnCreated() override;

private:
    static void PlayIfIdle(engine::ParticleSystem* particle);
    static void ShowHint(FTUE& hint);
    static void StopHint(FTUE& hint);

    engine::Ref<engine::ParticleSystem> m_fireParticle;
    engine::Ref<engine::ParticleSystem> m_drillParticle;
    engine::Ref<engine::ParticleSystem> m_connectOilParticle;
    engine::Ref<engine::ParticleSystem> m_connectElectricityParticle;
    FTUE m_ftueHose;
    FTUE m_ftueCable;
};

}  // namespace OilField
