/*
 * Turns an engine Animator's polled state into finish callbacks and position offsets.
 * PlayAnimation records an incoming request, and the per-frame UpdateAnimState compares the hash
 * the animator reports with the incoming and active states, promoting, finishing or adopting as
 * needed. ApplyPosition then runs in the late update and corrects the pose the clip wrote, using
 * the start position and flags those steps left behind. Callbacks are moved out of their members
 * before they run, so one may start another animation.
 */
#include "core_framework/ui/ui_animator.h"

#include <limits>

#include "engine/animation/animator.h"
#include "engine/content/fields.h"
#include "engine/core/scene_object.h"

namespace BRCore::UI {

// The value -1 doubles as "not computed yet", so code that changes animationName must also reset
// the hash, as ChangeAnimaState does. Otherwise lookups by hash keep matching the old name.
int UIAnimator::UIAnimState::Hash() {
    if (animationNameHash == -1) animationNameHash = engine::Animator::StringToHash(animationName);
    return animationNameHash;
}

void UIAnimator::UIAnimState::Reflect(engine::Fields& f) {
    f("animationName", animationName);
    f("isPositionRelative", isPositionRelative);
    f("overrideFirstPosition", overrideFirstPosition);
}

void UIAnimator::Reflect(engine::Fields& f) {
    f("m_animStates", m_animStates);
    f("m_animator", m_animator);
    f("m_useFirstFrameHack", m_useFirstFrameHack);
    f("m_continueAnimationOnEnable", m_continueAnimationOnEnable);
    f("m_turnOnAnimatorOnEnable", m_turnOnAnimatorOnEnable);
}

void UIAnimator::SetAnimator(engine::Animator* animator) { m_animator = engine::Ref<engine::Animator>(animator); }

void UIAnimator::OnCreated() {
    if (!m_animator) m_animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
}

void UIAnimator::OnFirstFrame() {
    if (m_useFirstFrameHack && m_animator) m_animator->Update(0.02f);
}

void UIAnimator::OnEnabled() {
    engine::Animator* animator = m_animator.Get();
    if (!animator) return;
    // With the flag off this switches the animator off rather than leaving it alone, and
    // PlayAnimation then refuses requests until something enables it.
    animator->SetEnabled(m_turnOnAnimatorOnEnable);
    // A request the animator has not been seen to start is still queued
    // there; playing the old state again would cancel it and its callback
    // would never run.
    if (m_activeUIAnimState && m_continueAnimationOnEnable && !m_incomingUIAnimState)
        animator->Play(m_activeUIAnimState->Hash(), m_layer, m_currentClipTime);
}

// m_currentClipTime keeps the last polled time, which is where OnEnabled resumes the active state.
void UIAnimator::OnDisabled() {
    if (engine::Animator* animator = m_animator.Get()) animator->SetEnabled(false);
}

bool UIAnimator::HasAnimationStateWithName(std::string_view name) const {
    for (const auto& s : m_animStates)
        if (s.animationName == name) return true;
    return false;
}

// Answers the first match, as a pointer into m_animStates. AddState may reallocate that vector, so
// don't hold the pointer across it.
UIAnimator::UIAnimState* UIAnimator::GetAnimStateFromAnimationName(std::string_view name) {
    for (auto& s : m_animStates)
        if (s.animationName == name) return &s;
    return nullptr;
}

UIAnimator::UIAnimState* UIAnimator::GetAnimStateFromAnimationNameHash(int hash) {
    for (auto& s : m_animStates)
        if (s.Hash() == hash) return &s;
    return nullptr;
}

void UIAnimator::AddState(std::string_view name) {
    if (HasAnimationStateWithName(name)) return;
    UIAnimState s;
    s.animationName = std::string(name);
    m_animStates.push_back(std::move(s));
}

// Active and incoming states are copies, so one already requested keeps its old name and hash.
void UIAnimator::ChangeAnimaState(int index, std::string_view name) {
    if (index < 0 || index >= static_cast<int>(m_animStates.size())) return;
    m_animStates[index].animationName = std::string(name);
    m_animStates[index].animationNameHash = -1;
}

std::string UIAnimator::GetCurrentAnim() const {
    return m_activeUIAnimState ? m_activeUIAnimState->animationName : std::string{};
}

void UIAnimator::SetAnimatorSpeed(float speed) {
    if (engine::Animator* animator = m_animator.Get()) animator->SetSpeed(speed);
}

void UIAnimator::StopAnimator() {
    if (engine::Animator* animator = m_animator.Get()) animator->SetEnabled(false);
}

// The member is emptied before the call, so a callback that re-enters this object can't run itself
// a second time.
void UIAnimator::AnimationFinished() {
    Callback callback = std::move(m_animFinishedCallback);
    m_animFinishedCallback = nullptr;
    if (callback) callback();
}

// Nothing is modified until the animator has accepted the state, so the early returns leave the
// earlier request and its callback intact. A positive crossFade takes the CrossFade path, where
// startTime is not used.
bool UIAnimator::PlayAnimation(std::string_view name, Callback onFinished, float startTime, bool checkIsPlayingFirst,
                               float crossFade, int layer) {
    engine::Animator* animator = m_animator.Get();
    if (!animator || !animator->Enabled()) return false;
    if (!GetObject().ActiveSelf() || !GetObject().ActiveInHierarchy()) return false;
    UIAnimState* state = GetAnimStateFromAnimationName(name);
    if (!state) return false;
    const int hash = state->Hash();
    if (checkIsPlayingFirst && animator->GetCurrentStateInfo(layer).nameHash == hash) return false;
    const bool accepted = crossFade > 0.0f ? animator->CrossFade(hash, crossFade, layer)
                                           : animator->Play(hash, layer, startTime);
    if (!accepted) return false;  // the controller has no such state: nothing will ever enter it

    // Whatever this request replaces is cut short; its caller still hears.
    if (m_incomingUIAnimState && m_incomingFinishedCallback) m_superseded.push_back(std::move(m_incomingFinishedCallback));
    if (m_activeUIAnimState && !m_activeAnimHasFinished && m_animFinishedCallback)
        m_superseded.push_back(std::move(m_animFinishedCallback));
    // Cleared explicitly because a moved-from std::function has an unspecified value, and the old
    // state may still be seen to finish before the new one is entered.
    m_animFinishedCallback = nullptr;
    m_incomingFinishedCallback = std::move(onFinished);
    // Copied rather than pointed to, so later changes to m_animStates can't disturb the request.
    m_incomingUIAnimState = *state;
    m_startPosition = GetTransform().LocalPosition();
    m_isRelativePosition = state->isPositionRelative;
    m_isOverrideFirstPosition = state->overrideFirstPosition;
    m_layer = layer;
    m_currentClipTime = 0.0f;
    // Until the state is entered, ApplyPosition blends at time 0, which holds an overridden axis
    // at m_startPosition.
    m_animStarted = false;
    return true;
}

// Leaves m_startPosition alone, so a state adopted without a request is placed from the position
// saved by the last accepted one.
void UIAnimator::Activate(const UIAnimState& state) {
    m_activeUIAnimState = state;
    m_isRelativePosition = state.isPositionRelative;
    m_isOverrideFirstPosition = state.overrideFirstPosition;
    m_activeAnimHasFinished = false;
    m_animStarted = true;
}

void UIAnimator::RunSuperseded() {
    // Iterates over a local list because a callback may call PlayAnimation, which can append to
    // m_superseded. Such additions wait for the next entry.
    std::vector<Callback> callbacks = std::move(m_superseded);
    m_superseded.clear();
    for (auto& c : callbacks)
        if (c) c();
}

void UIAnimator::UpdateAnimState() {
    engine::Animator* animator = m_animator.Get();
    if (!animator) return;
    const engine::AnimatorStateInfo info = animator->GetCurrentStateInfo(m_layer);
    m_currentClipTime = info.normalisedTime;
    if (m_incomingUIAnimState && info.nameHash == m_incomingUIAnimState->Hash()) {
        Activate(*m_incomingUIAnimState);
        m_incomingUIAnimState.reset();
        m_animFinishedCallback = std::move(m_incomingFinishedCallback);
        m_incomingFinishedCallback = nullptr;
        // Runs after the new state and its callback are installed, so a superseded callback that
        // plays something else cuts this state short correctly. The return then puts off the
        // finish test to the next update, even for a clip with no length.
        RunSuperseded();
        return;
    }
    // Finish comes before start: Activate overwrites the active state and clears its finished
    // flag, which would lose the old state's callback.
    UpdateAnimFinished(info.nameHash, info.length, info.normalisedTime);
    UpdateAnimStarted(info.nameHash);
}

void UIAnimator::UpdateAnimFinished(int currentHash, float length, float normalisedTime) {
    if (m_activeAnimHasFinished) return;
    const int activeHash = m_activeUIAnimState ? m_activeUIAnimState->Hash() : -1;
    if (length <= std::numeric_limits<float>::epsilon() || normalisedTime >= 1.0f || currentHash != activeHash) {
        // Set before the callback runs, so ActiveAnimHasFinished() already answers true inside it.
        m_activeAnimHasFinished = true;
        AnimationFinished();
    }
}

void UIAnimator::UpdateAnimStarted(int currentHash) {
    const int activeHash = m_activeUIAnimState ? m_activeUIAnimState->Hash() : -1;
    if (currentHash == activeHash) return;
    // A state missing from m_animStates is not adopted, so GetCurrentAnim goes on naming the
    // previous one.
    if (UIAnimState* known = GetAnimStateFromAnimationNameHash(currentHash)) Activate(*known);
}

// Marks the axes that the current state's clip has own-position curves for. All false means
// ApplyPosition must not touch the transform.
std::array<bool, 3> UIAnimator::AnimatedAxes() const {
    std::array<bool, 3> axes{false, false, false};
    const engine::Animator* animator = m_animator.Get();
    // A held animator writes nothing this frame; adding to its last pose again would drift.
    if (!animator || !animator->Controller() || !animator->IsActiveAndEnabled()) return axes;
    const engine::AnimatorStateInfo info = animator->GetCurrentStateInfo(m_layer);
    const auto& layers = animator->Controller()->layers;
    if (!info.IsValid() || m_layer < 0 || m_layer >= static_cast<int>(layers.size())) return axes;
    for (const auto& curve : layers[m_layer].states[info.stateIndex].clip.curves) {
        if (!curve.target.empty()) continue;
        if (curve.kind == engine::AnimatedProperty::LocalPositionX) axes[0] = true;
        if (curve.kind == engine::AnimatedProperty::LocalPositionY) axes[1] = true;
        if (curve.kind == engine::AnimatedProperty::LocalPositionZ) axes[2] = true;
    }
    return axes;
}

// Relies on the clip rewriting its axes each frame, so the offset is added to a fresh value
// instead of piling up. With a start x of 100 and a clip writing -20, then -15, x becomes 80, then
// 85. If both flags are set, the relative one wins.
void UIAnimator::ApplyPosition() {
    if (!m_isRelativePosition && !m_isOverrideFirstPosition) return;
    // Only the axes the clip writes this frame; the others keep their place.
    const std::array<bool, 3> axes = AnimatedAxes();
    if (!axes[0] && !axes[1] && !axes[2]) return;
    engine::Transform& t = GetTransform();
    const engine::Vector3 animated = t.LocalPosition();
    engine::Vector3 placed;
    if (m_isRelativePosition) {
        placed = animated + m_startPosition;
    } else {
        float time = m_animStarted ? m_currentClipTime : 0.0f;
        time = time < 0 ? 0 : (time > 1 ? 1 : time);
        // The start offset fades out as the clip plays. With start 100, animated 40 and time 0.25,
        // the offset of 60 shrinks to 45 and gives 85; at time 1 it is gone and the clip's own 40
        // remains.
        placed = animated + engine::Vector3::Lerp(m_startPosition - animated, engine::Vector3::Zero(), time);
    }
    engine::Vector3 result = animated;
    for (int i = 0; i < 3; ++i)
        if (axes[i]) result[i] = placed[i];
    t.SetLocalPosition(result);
}

}  // namespace BRCore::UI
