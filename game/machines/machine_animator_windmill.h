#pragma once
// The windmill's driver: its blades "Turn" once its cable is connected and
// go back through "Process-Idle". The animator is the helper on the
// windmill's own object.

#include <string_view>

#include "engine/core/object.h"
#include "game/machines/machine_animator.h"

namespace OilField {

class MachineAnimatorWindmill : public MachineAnimator {
public:
    static constexpr std::string_view ANIM_IDLE = "Idle";
    static constexpr std::string_view ANIM_TURN = "Turn";

    void PlayIdle() override;
    void PlayProcess() override;
    void ReleaseSpeed() override {}
    void StopSpeed() override {}

    void OnCreated() override;

private:
    engine::Ref<BRGameplay::AnimatorHelper> m_animator;
};

}  // namespace OilField
