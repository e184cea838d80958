#pragma once
// PipelineWindmill: the windmill's power cable. Once connected the windmill
// turns, its wind effect plays and the machine it feeds improves (a
// station gets one more layer on its landing grid).

#include "engine/core/object.h"
#include "game/machines/pipeline_base.h"

namespace engine {
class ParticleSystem;
}

namespace OilField {

class PipelineWindmill : public PipelineBase {
public:
    void Connected(MachineBase& connectedTo, std::function<void()> callback) override;
    void Reflect(engine::Fields& fields) override;

private:
    engine::Ref<engine::ParticleSystem> m_particleWind;
};

}  // namespace OilField
