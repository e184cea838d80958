/*
 * Turns clip events into calls on the two callbacks a machine has stored, and turns the machine's
 * play, release and stop requests into clip names and playback speeds on the animator helpers each
 * driver holds. Choosing a clip and setting a speed are separate steps: the play methods here set
 * no speed, so a machine that was stopped must also release its driver before the new clip moves.
 * The stopped flag and the three speeds live in the base and are shared by the drivers. A helper
 * that is not set is skipped, so a partly wired machine still takes every call.
 */
#include "game/machines/machine_animator.h"

#include <algorithm>
#include <cmath>

#include "engine/content/fields.h"
#include "gameplay_toolkit/animation/animator_helper.h"
#include "game/machines/machine_animator_central_oil_station.h"
#include "game/machines/machine_animator_distillation_plant.h"
#include "game/machines/machine_animator_windmill.h"

namespace OilField {

using BRGameplay::AnimatorHelper;

// ---- base -------------------------------------------------------------------------

void MachineAnimator::KeptAction::Run() {
    if (!action) return;
    // The action may replace itself (the producer sets the idle callback
    // from inside the processed one): it runs from a local, and goes back
    // only when nothing was set meanwhile.
    const uint64_t before = sets;
    Action running = std::move(action);
    running();
    // With sets at 3 on entry, a callback that stores a new action leaves it at 4 and the new one
    // stays; still at 3, the old one goes back and serves the next cycle too.
    if (sets == before) action = std::move(running);
}

void MachineAnimator::AnimationFinished(std::string_view id) {
    if (id == ANIMATOR_ID_IDLE) m_actionIdle.Run();
    else if (id == ANIMATOR_ID_PROCESSED) m_actionProcessed.Run();
}

void MachineAnimator::OnAnimationEvent(std::string_view name, std::string_view argument) {
    if (name == "AnimationFinished") AnimationFinished(argument);
    else if (name == ANIMATOR_ID_IDLE || name == ANIMATOR_ID_PROCESSED) AnimationFinished(name);
}

void MachineAnimator::SetSpeeds(float defaultSpeed, float maxSpeed) {
    // Each value is checked by itself, so a NaN or infinity leaves that speed as it was and the
    // other still applies. The increased speed is not touched here; it meets the new bounds at the
    // next speed-up.
    if (std::isfinite(defaultSpeed)) m_animatorDefaultSpeed = defaultSpeed;
    if (std::isfinite(maxSpeed)) m_animatorMaxSpeed = maxSpeed;
}

void MachineAnimator::IncreaseInternalAnimatorSpeed(float increase, AnimatorHelper* animator) {
    if (!std::isfinite(increase)) return;
    // A maximum set below the default would make the clamp's bounds cross;
    // the default wins then, as it is the speed the machine was made for.
    const float high = std::max(m_animatorDefaultSpeed, m_animatorMaxSpeed);
    // With default 1, maximum 2 and an increased speed of 1.8, adding 0.5 gives 2, not 2.3. A
    // negative increase slows the machine, but not below the default. std::clamp needs ordered
    // bounds, hence the use of high.
    m_animatorIncreasedSpeed = std::clamp(m_animatorIncreasedSpeed + increase, m_animatorDefaultSpeed, high);
    if (animator && !m_stopped) animator->SetAnimatorSpeed(m_animatorIncreasedSpeed);
}

void MachineAnimator::Reflect(engine::Fields& f) {
    f("m_animatorDefaultSpeed", m_animatorDefaultSpeed);
    f("m_animatorMaxSpeed", m_animatorMaxSpeed);
}

void MachineAnimator::OnCreated() {
    if (!m_animatorModel) m_animatorModel = GetComponentInChildren<AnimatorHelper>(true);
}

void MachineAnimator::OnFirstFrame() {
    // The increased speed is not a reflected field; it starts from the default here, so a speed-up
    // made before the first frame does not last.
    m_animatorIncreasedSpeed = m_animatorDefaultSpeed;
    StopSpeed();
    // The windmill and oil spot drivers have an empty StopSpeed that leaves the flag alone, so it
    // is set here for them. Their ReleaseSpeed is empty as well, and they go on reporting
    // themselves as stopped.
    m_stopped = true;
}

// ---- central oil station ------------------------------------------------------------

void MachineAnimatorCentralOilStation::PlayIdle() {
    if (auto* tower = m_animatorTowerOil.Get()) tower->Play(ANIM_PROCESS_IDLE);
}

void MachineAnimatorCentralOilStation::PlayProcess() {
    if (auto* tower = m_animatorTowerOil.Get()) tower->Play(ANIM_IDLE_PROCESS);
}

void MachineAnimatorCentralOilStation::PlayGenerator() {
    auto* generator = m_animatorGenerator.Get();
    if (!generator) return;
    // This only picks the clip. After a StopSpeed the generator stands still until ReleaseSpeed
    // gives it speed 1.
    if (generator->GetCurrentStateName(0) != ANIM_TURN) generator->Play(ANIM_TURN);
}

void MachineAnimatorCentralOilStation::ReleaseSpeed() {
    SetStopped(false);
    // The tower takes the accumulated speed, which is how speed-ups made while stopped come into
    // force. The drill is never told to play a clip here; it moves or stands by its speed alone.
    if (auto* tower = m_animatorTowerOil.Get()) tower->SetAnimatorSpeed(m_animatorIncreasedSpeed);
    if (auto* drill = m_animatorDrill.Get()) drill->SetAnimatorSpeed(ANIMATOR_NORMAL_SPEED);
    if (auto* generator = m_animatorGenerator.Get()) generator->SetAnimatorSpeed(ANIMATOR_NORMAL_SPEED);
}

void MachineAnimatorCentralOilStation::StopSpeed() {
    SetStopped(true);
    for (auto* helper : {m_animatorTowerOil.Get(), m_animatorDrill.Get(), m_animatorGenerator.Get()})
        if (helper) helper->SetAnimatorSpeed(ANIMATOR_NON_SPEED);
}

void MachineAnimatorCentralOilStation::IncreaseSpeed(float increase) {
    // Without a tower the increase is still added up, and only the call on the animator is left
    // out.
    IncreaseInternalAnimatorSpeed(increase, m_animatorTowerOil.Get());
}

void MachineAnimatorCentralOilStation::SetAnimators(AnimatorHelper* tower, AnimatorHelper* drill,
                                                    AnimatorHelper* generator) {
    m_animatorTowerOil = tower;
    m_animatorDrill = drill;
    m_animatorGenerator = generator;
}

void MachineAnimatorCentralOilStation::Reflect(engine::Fields& f) {
    // The base must be called as well, or the default and maximum speeds would keep their built-in
    // value of 1.
    MachineAnimator::Reflect(f);
    f("m_animatorTowerOil", m_animatorTowerOil);
    f("m_animatorDrill", m_animatorDrill);
    f("m_animatorGenerator", m_animatorGenerator);
}

// ---- distillation plant -------------------------------------------------------------

void MachineAnimatorDistillationPlant::PlayIdle() {
    if (auto* a = m_distillationAnimator.Get()) a->Play(ANIM_PROCESS_IDLE);
}

void MachineAnimatorDistillationPlant::PlayProcess() {
    if (auto* a = m_distillationAnimator.Get()) a->Play(ANIM_IDLE_PROCESS);
}

void MachineAnimatorDistillationPlant::ReleaseSpeed() {
    SetStopped(false);
    // IncreaseSpeed is not overridden for this driver, so the increased speed would never differ
    // through it, and the default is used directly.
    if (auto* a = m_distillationAnimator.Get()) a->SetAnimatorSpeed(m_animatorDefaultSpeed);
}

void MachineAnimatorDistillationPlant::StopSpeed() {
    SetStopped(true);
    if (auto* a = m_distillationAnimator.Get()) a->SetAnimatorSpeed(ANIMATOR_NON_SPEED);
}

void MachineAnimatorDistillationPlant::SetAnimator(AnimatorHelper* animator) { m_distillationAnimator = animator; }

void MachineAnimatorDistillationPlant::Reflect(engine::Fields& f) {
    MachineAnimator::Reflect(f);
    f("m_distillationAnimator", m_distillationAnimator);
}

// ---- windmill -------------------------------------------------------------------------

void MachineAnimatorWindmill::OnCreated() {
    // The base call looks for the model's animator among the children; the blades use a separate
    // reference to the helper on this same object. Until this has run, the play methods do
    // nothing.
    MachineAnimator::OnCreated();
    m_animator = GetComponent<AnimatorHelper>();
}

void MachineAnimatorWindmill::PlayIdle() {
    if (auto* a = m_animator.Get()) a->Play(ANIM_PROCESS_IDLE);
}

void MachineAnimatorWindmill::PlayProcess() {
    if (auto* a = m_animator.Get()) a->Play(ANIM_TURN);
}

}  // namespace OilField
