#pragma once
// MachineAnimator: the animation driver of a machine, on the machine's
// animated part (the object whose Animator plays the clips carrying the
// cycle's events). The machine asks it to play its idle, process and
// generator animations and to release, stop or raise their speed; the clips
// tell it where a cycle stands through animation events, which it hands to
// the two callbacks the machine set:
//
//   event "Processed"  runs the processed callback (when set)
//   event "Idle"       runs the idle callback (when set)
//
// The events reach it as clip events whose function is "AnimationFinished"
// with the id as argument, or whose function is the id itself. Any other id
// is ignored. Clip events follow playback speed, so a stopped driver (speed
// 0) fires nothing and the machine waits.
//
// Speeds. At its first frame the driver sets its increased speed to the
// default and stops: a machine stands still until its first PROCESS
// releases it. A speed-up raises the increased speed, clamped between the
// default and the maximum, and accumulates; it shows at once on a running
// animator, and on a stopped one only when it is next released (a machine
// that is blocked or idle does not start moving because a hose was
// upgraded).
//
// The four drivers (central oil station, distillation plant, oil spot,
// windmill) derive from this and decide what each call plays.

#include <cstdint>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/inplace_function.h"
#include "engine/core/object.h"

namespace BRGameplay {
class AnimatorHelper;
}

namespace OilField {

class MachineAnimator : public engine::Component {
public:
    static constexpr std::string_view ANIM_APPEAR = "Appear";
    static constexpr std::string_view ANIM_IDLE_PROCESS = "Idle-Process";
    static constexpr std::string_view ANIM_PROCESS_IDLE = "Process-Idle";
    static constexpr float ANIMATOR_NON_SPEED = 0.0f;
    static constexpr float ANIMATOR_NORMAL_SPEED = 1.0f;
    static constexpr std::string_view ANIMATOR_ID_IDLE = "Idle";
    static constexpr std::string_view ANIMATOR_ID_PROCESSED = "Processed";

    virtual void PlayIdle() {}
    virtual void PlayProcess() {}
    virtual void PlayGenerator() {}
    virtual void ReleaseSpeed() = 0;
    virtual void StopSpeed() = 0;
    virtual void IncreaseSpeed(float increase) {}

    // Called by the clips' animation events.
    void AnimationFinished(std::string_view id);
    // Kept until replaced; each runs on every matching clip event.
    using Action = engine::InplaceFunction<void()>;
    void ProcessedAction(Action action) { m_actionProcessed.Set(std::move(action)); }
    void IdleAction(Action action) { m_actionIdle.Set(std::move(action)); }

    float DefaultSpeed() const { return m_animatorDefaultSpeed; }
    float MaxSpeed() const { return m_animatorMaxSpeed; }
    float IncreasedSpeed() const { return m_animatorIncreasedSpeed; }
    void SetSpeeds(float defaultSpeed, float maxSpeed);
    // True between a StopSpeed and the next ReleaseSpeed.
    bool IsStopped() const { return m_stopped; }
    BRGameplay::AnimatorHelper* GetModelAnimator() const { return m_animatorModel.Get(); }

    void Reflect(engine::Fields& fields) override;
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnAnimationEvent(std::string_view name, std::string_view argument) override;

protected:
    // increased = clamp(increased + increase, default, max); set on the
    // animator at once unless the driver is stopped.
    void IncreaseInternalAnimatorSpeed(float increase, BRGameplay::AnimatorHelper* animator);
    void SetStopped(bool stopped) { m_stopped = stopped; }

    float m_animatorDefaultSpeed = ANIMATOR_NORMAL_SPEED;
    float m_animatorMaxSpeed = ANIMATOR_NORMAL_SPEED;
    float m_animatorIncreasedSpeed = ANIMATOR_NORMAL_SPEED;
    engine::Ref<BRGameplay::AnimatorHelper> m_animatorModel;
    // An action with a count of its replacements, so one that replaces
    // itself while it runs is not put back afterwards.
    struct KeptAction {
        Action action;
        uint64_t sets = 0;
        void Set(Action next) {
            action = std::move(next);
            ++sets;
        }
        void Run();
    };
    KeptAction m_actionIdle;
    KeptAction m_actionProcessed;
    bool m_stopped = false;
};

}  // namespace OilField
