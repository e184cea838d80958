#pragma once
// UIAnimator plays named states of the engine Animator on a UI object and
// tells the caller when the state it asked for has finished: pop-ups use it
// for their intro and outro, widgets for fades and toggles.
//
// A request (PlayAnimation) becomes the incoming state; once the animator
// reports that state as current it becomes the active one. The active state
// finishes when its clip has no length, its normalised time reaches 1, or
// the animator has moved on to another state (a transition, or a state
// played directly). Its finish callback then runs once. A state the
// animator enters on its own is adopted as the active one, without a
// callback.
//
// Every accepted request's callback runs exactly once: a request whose
// state is cut short by a later request (before or after it was entered)
// has its callback run when the later state is entered, so a caller waiting
// on it (a pop-up closing after its outro) is never left waiting.
//
// Requests that are refused (unknown state, disabled animator, inactive
// object, or the same state already playing with checkIsPlayingFirst)
// change nothing and never call back; PlayAnimation answers false for them.
//
// With a state's relative-position flag its animated local position is an
// offset from where the object was when the state was asked for; with the
// override-first-position flag the object blends from that start position
// into the animated path over the state's time. Both act only on states
// whose clip animates the object's own local position.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core_framework/utilities/base_behaviour.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

namespace engine {
class Animator;
}

namespace BRCore::UI {

class UIAnimator : public BRCore::BaseBehaviour {
public:
    using Callback = std::function<void()>;

    struct UIAnimState {
        std::string animationName;
        bool isPositionRelative = false;
        bool overrideFirstPosition = false;
        // Cached hash of the name; -1 until first needed.
        int animationNameHash = -1;

        int Hash();
        void Reflect(engine::Fields& fields);
    };

    bool PlayAnimation(std::string_view name, Callback onFinished = {}, float startTime = 0.0f,
                       bool checkIsPlayingFirst = false, float crossFade = 0.0f, int layer = 0);
    // Adds a state of that name unless one exists.
    void AddState(std::string_view name);
    // Renames the state at `index` (ignored when out of range).
    void ChangeAnimaState(int index, std::string_view name);
    bool HasAnimationStateWithName(std::string_view name) const;
    UIAnimState* GetAnimStateFromAnimationName(std::string_view name);
    UIAnimState* GetAnimStateFromAnimationNameHash(int hash);
    // The active state's name, or "".
    std::string GetCurrentAnim() const;
    // Runs and clears the active request's finish callback.
    void AnimationFinished();
    void SetAnimatorSpeed(float speed);
    // Disables the animator.
    void StopAnimator();
    engine::Animator* GetAnimator() const { return m_animator.Get(); }
    void SetAnimator(engine::Animator* animator);
    std::vector<UIAnimState>& GetAnimationList() { return m_animStates; }

    bool ActiveAnimHasFinished() const { return m_activeAnimHasFinished; }
    bool HasIncomingState() const { return m_incomingUIAnimState.has_value(); }

    void SetUseFirstFrameHack(bool on) { m_useFirstFrameHack = on; }
    void SetContinueAnimationOnEnable(bool on) { m_continueAnimationOnEnable = on; }
    void SetTurnOnAnimatorOnEnable(bool on) { m_turnOnAnimatorOnEnable = on; }

    void OnCreated() override;
    void OnFirstFrame() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnUpdate() override { UpdateAnimState(); }
    void OnLateUpdate() override { ApplyPosition(); }
    void Reflect(engine::Fields& fields) override;

private:
    void UpdateAnimState();
    void UpdateAnimFinished(int currentHash, float length, float normalisedTime);
    void UpdateAnimStarted(int currentHash);
    void Activate(const UIAnimState& state);
    void RunSuperseded();
    void ApplyPosition();
    std::array<bool, 3> AnimatedAxes() const;

    std::vector<UIAnimState> m_animStates;
    engine::Ref<engine::Animator> m_animator;
    bool m_useFirstFrameHack = false;
    bool m_continueAnimationOnEnable = true;
    bool m_turnOnAnimatorOnEnable = true;

    engine::Vector3 m_startPosition{};
    bool m_animStarted = false;
    Callback m_animFinishedCallback;      // of the active request
    Callback m_incomingFinishedCallback;  // of the request not yet entered
    std::vector<Callback> m_superseded;   // of requests cut short, run on the next entry
    std::optional<UIAnimState> m_activeUIAnimState;
    std::optional<UIAnimState> m_incomingUIAnimState;
    bool m_activeAnimHasFinished = true;
    float m_currentClipTime = 0.0f;
    bool m_isOverrideFirstPosition = false;
    bool m_isRelativePosition = false;
    int m_layer = 0;
};

}  // namespace BRCore::UI
