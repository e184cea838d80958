#pragma once
// The central oil station's driver: the tower pumps ("Idle-Process" to
// process, "Process-Idle" back to idle), the drill and the generator turn.
// Releasing runs the tower at the increased speed and the other two at 1;
// stopping holds all three; speed-ups raise the tower.

#include <string_view>

#include "engine/core/object.h"
#include "game/machines/machine_animator.h"

namespace OilField {

class MachineAnimatorCentralOilStation : public MachineAnimator {
public:
    static constexpr std::string_view ANIM_TURN = "Turn";

    void PlayIdle() override;
    void PlayProcess() override;
    // The generator turns once a cable is connected; a second call leaves it turning.
    void PlayGenerator() override;
    void ReleaseSpeed() override;
    void StopSpeed() override;
    void IncreaseSpeed(float increase) override;

    // The three animators, for machines put together in code.
    void SetAnimators(BRGameplay::AnimatorHelper* tower, BRGameplay::AnimatorHelper* drill,
                      BRGameplay::AnimatorHelper* generator);

    void Reflect(engine::Fields& fields) override;

private:
    engine::Ref<BRGameplay::AnimatorHelper> m_animatorTowerOil;
    engine::Ref<BRGameplay::AnimatorHelper> m_animatorDrill;
    engine::Ref<BRGameplay::AnimatorHelper> m_animatorGenerator;
};

}  // namespace OilField
