/*
 * Drives the station's state changes, its particle effects and its two connection hints. Enough
 * connections take it from IDLE to PROCESS, and free room or a picked barrel takes it out of
 * BLOCK. Connected ties the parts together: it plays the effect for the pipeline type, ends the
 * matching hint and starts a waiting station. Most overrides run the base class's step first and
 * then add their own.
 */
#include "game/machines/central_oil_station.h"

#include "engine/content/fields.h"
#include "engine/particles/particle_system.h"
#include "game/machines/machine_animator.h"
#include "game/machines/machine_pipeline_connector.h"
#include "game/machines/machine_resource_landing_area.h"
#include "game/machines/pipeline_base.h"
#include "game/tutorial/ftue_animator.h"

namespace OilField {

void CentralOilStation::FTUE::Reflect(engine::Fields& f) {
    f("m_animator", m_animator);
    f("m_particle", m_particle);
}

void CentralOilStation::PlayIfIdle(engine::ParticleSystem* particle) {
    // Accepts null, and leaves a running effect alone so that repeated calls do not start it over.
    if (particle && !particle->IsPlaying()) particle->Play();
}

void CentralOilStation::OnCreated() {
    MachineResourceProducerBase::OnCreated();
    if (auto* fire = m_fireParticle.Get()) fire->Stop();
    if (auto* drill = m_drillParticle.Get()) drill->Stop();
}

void CentralOilStation::IdleOnEnter() {
    // Covers a station that enters IDLE with enough pipelines already connected; later connections
    // are handled by Connected.
    if (MachinePipelineConnector* c = m_connector.Get(); c && c->IsConnectedAmountMin()) RequestState(States::PROCESS);
}

void CentralOilStation::ProcessOnEnter() {
    MachineBase::ProcessOnEnter();
    PlayIfIdle(m_fireParticle.Get());
    PlayIfIdle(m_drillParticle.Get());
}

void CentralOilStation::BlockOnEnter() {
    MachineBase::BlockOnEnter();
    if (auto* fire = m_fireParticle.Get()) fire->Stop();
    if (auto* drill = m_drillParticle.Get()) drill->Stop();
}

void CentralOilStation::BlockOnUpdate() {
    // Checked on every update while blocked, so room that appears without a PickedLandPoint call
    // also restarts the station.
    if (MachineResourceLandingArea* landing = m_landingArea.Get(); landing && !landing->IsFull())
        RequestState(States::PROCESS);
}

void CentralOilStation::PickedLandPoint(int id) {
    MachineResourceProducerBase::PickedLandPoint(id);
    if (IsState(States::BLOCK)) RequestState(States::PROCESS);
}

bool CentralOilStation::CanProcess() {
    MachinePipelineConnector* c = m_connector.Get();
    MachineResourceLandingArea* landing = m_landingArea.Get();
    // False throughout BLOCK, even with room on the grid. Leaving BLOCK is therefore up to
    // BlockOnUpdate and PickedLandPoint, which do not ask this method, and a new connection does
    // not end it.
    return c && c->IsConnectedAmountMin() && !IsState(States::BLOCK) && landing && !landing->IsFull();
}

void CentralOilStation::Connected(PipelineBase& pipeline) {
    MachineResourceProducerBase::Connected(pipeline);
    // Every type other than WIND_MILL is treated as a hose.
    if (pipeline.GetPipelineConnectorType() == PipelineConnectorType::WIND_MILL) {
        if (MachineAnimator* driver = m_animator.Get()) driver->PlayGenerator();
        PlayIfIdle(m_connectElectricityParticle.Get());
        StopHint(m_ftueCable);
    } else {
        PlayIfIdle(m_connectOilParticle.Get());
        StopHint(m_ftueHose);
    }
    // A station already cycling keeps its cycle; one waiting starts.
    if (CanProcess() && !IsState(States::PROCESS) && !IsState(States::PROCESSED)) RequestState(States::PROCESS);
}

void CentralOilStation::ShowHint(FTUE& hint) {
    FTUEAnimator* animator = hint.GetFTUEAnimator();
    engine::Ref<engine::ParticleSystem> particle = hint.GetParticle();
    if (!animator) {
        PlayIfIdle(particle.Get());
        return;
    }
    // The callback holds its own copy of the reference and looks the particle up only when it
    // runs; PlayIfIdle copes with null.
    animator->PlayAppear([particle] { PlayIfIdle(particle.Get()); });
}

void CentralOilStation::StopHint(FTUE& hint) {
    if (FTUEAnimator* animator = hint.GetFTUEAnimator()) animator->PlayDisappear();
    if (engine::ParticleSystem* particle = hint.GetParticle())
        particle->Stop(engine::ParticleStopBehaviour::STOP_EMITTING_AND_CLEAR);
}

void CentralOilStation::OnMachineConnectorFTUE(MachineType machineType, PipelineConnectorType pipelineType) {
    if (machineType != MachineType::CENTRAL_OIL_STATION) return;
    ShowHint(pipelineType == PipelineConnectorType::WIND_MILL ? m_ftueCable : m_ftueHose);
}

void CentralOilStation::OnMachineUpgraded(MachineType machineType) {
    if (machineType != MachineType::OIL_PUMP) return;
    // Reacts to pump upgrades, not its own. It passes on the connector's whole reduction, not just
    // the upgraded pump's share.
    if (MachinePipelineConnector* c = m_connector.Get()) TryReducingProcessingSpeed(c->ReductionTime());
}

void CentralOilStation::Reflect(engine::Fields& f) {
    MachineResourceProducerBase::Reflect(f);
    f("m_fireParticle", m_fireParticle);
    f("m_drillParticle", m_drillParticle);
    f("m_connectOilParticle", m_connectOilParticle);
    f("m_connectElectricityParticle", m_connectElectricityParticle);
    f("m_ftueHose", m_ftueHose);
    f("m_ftueCable", m_ftueCable);
}

}  // namespace OilField
