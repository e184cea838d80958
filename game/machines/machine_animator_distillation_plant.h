#pragma once
// The distillation plant's driver: one animator for both directions of the
// cycle, released at the default speed (the plant is never sped up).

#include "engine/core/object.h"
#include "game/machines/machine_animator.h"

namespace OilField {

class MachineAnimatorDistillationPlant : public MachineAnimator {
public:
    void PlayIdle() override;
    void PlayProcess() override;
    void ReleaseSpeed() override;
    void StopSpeed() override;

    void SetAnimator(BRGameplay::AnimatorHelper* animator);

    void Reflect(engine::Fields& fields) override;

private:
    engine::Ref<BRGameplay::AnimatorHelper> m_distillationAnimator;
};

}  // namespace OilField
