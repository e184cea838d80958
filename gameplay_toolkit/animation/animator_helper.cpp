/*
 * Plays listed animator states by name, per layer, and runs a callback when each request finishes.
 * Play stores the request in the layer's LayerData, adds the layer to m_activeKeys and starts the
 * animator. Each OnLateUpdate then polls the listed layers through Watch, which first waits for
 * the state to start, then for its end, and takes the layer off the list before the callback runs.
 * The layer data outlives the finish and a disable, so OnEnabled can put the states back.
 */
#include "gameplay_toolkit/animation/animator_helper.h"

#include <algorithm>
#include <limits>

#include "engine/content/fields.h"

namespace BRGameplay {

// A hash of -1 means not computed yet. Code that changes animationName must set it back to -1, as
// ChangeAnimaState does.
int AnimatorHelper::AnimationHelperState::GetAnimNameHash() {
    if (animationNameHash == -1) animationNameHash = engine::Animator::StringToHash(animationName);
    return animationNameHash;
}

void AnimatorHelper::AnimationHelperState::Reflect(engine::Fields& f) { f("animationName", animationName); }

// A request starts out as the next state; it becomes the active one when Watch sees the animator
// in it.
AnimatorHelper::LayerData::LayerData(AnimationHelperState requested, FinishedCallback onFinished, float start)
    : animationCompleteCallback(std::move(onFinished)), startTime(start), nextAnimationState(std::move(requested)) {}

AnimatorHelper::AnimatorHelper() {
    // Room for the watched layers, so a Play in a running frame allocates nothing.
    m_activeKeys.reserve(IN_PLACE_LAYERS);
    m_watching.reserve(IN_PLACE_LAYERS);
}

// Null means that nothing was ever played on this layer. A finished layer still has its data.
AnimatorHelper::LayerData* AnimatorHelper::FindLayer(int layer) {
    if (layer >= 0 && layer < IN_PLACE_LAYERS) {
        InPlaceLayer& slot = m_inPlaceLayers[static_cast<size_t>(layer)];
        return slot.used ? &slot.data : nullptr;
    }
    auto it = m_otherLayers.find(layer);
    return it == m_otherLayers.end() ? nullptr : &it->second;
}

template <class F>
void AnimatorHelper::ForEachLayer(F&& visit) {
    // Relies on the map being sorted by key. Play keeps layers from 0 to IN_PLACE_LAYERS - 1 out
    // of it, so visiting negative keys, slots and then the remaining keys gives ascending layer
    // order.
    auto other = m_otherLayers.begin();
    for (; other != m_otherLayers.end() && other->first < 0; ++other) visit(other->first, other->second);
    for (int layer = 0; layer < IN_PLACE_LAYERS; ++layer) {
        InPlaceLayer& slot = m_inPlaceLayers[static_cast<size_t>(layer)];
        if (slot.used) visit(layer, slot.data);
    }
    for (; other != m_otherLayers.end(); ++other) visit(other->first, other->second);
}

void AnimatorHelper::Reflect(engine::Fields& f) {
    f("m_continueAnimationOnEnable", m_continueAnimationOnEnable);
    f("m_turnOnAnimatorOnEnable", m_turnOnAnimatorOnEnable);
    f("m_animator", m_animator);
    f("m_animStates", m_animStates);
}

// ---- playing --------------------------------------------------------------------

void AnimatorHelper::Play(std::string_view animationName, FinishedCallback onFinished, float startTime,
                          bool checkIsPlayingFirst, float crossFade, int layer) {
    engine::Animator* animator = m_animator.Get();
    // The checks down to HasState come before any change: a refused Play drops its callback
    // uncalled and leaves the layer's earlier request as it was.
    if (!animator || !animator->Enabled()) return;
    if (checkIsPlayingFirst && animator->GetCurrentStateInfo(layer).IsName(animationName)) return;
    if (!GetObject().ActiveInHierarchy()) return;
    auto listed = std::find_if(m_animStates.begin(), m_animStates.end(),
                               [&](const AnimationHelperState& s) { return s.animationName == animationName; });
    if (listed == m_animStates.end()) return;
    const int hash = listed->GetAnimNameHash();
    if (!animator->HasState(layer, hash)) return;

    // Replaces whatever the layer held, so a callback still waiting there is dropped without being
    // called. The fresh request number lets Watch notice such a replacement.
    LayerData data(*listed, std::move(onFinished), startTime);
    data.m_request = ++m_requests;
    if (layer >= 0 && layer < IN_PLACE_LAYERS) {
        InPlaceLayer& slot = m_inPlaceLayers[static_cast<size_t>(layer)];
        slot.data = std::move(data);
        slot.used = true;
    } else {
        m_otherLayers[layer] = std::move(data);
    }
    // A layer is listed once, however often it is played, so it is watched once per frame.
    if (std::find(m_activeKeys.begin(), m_activeKeys.end(), layer) == m_activeKeys.end()) m_activeKeys.push_back(layer);

    // startTime goes to the animator only on a direct Play; a cross fade is not given it.
    if (crossFade > 0) animator->CrossFade(hash, crossFade, layer);
    else animator->Play(hash, layer, startTime);
}

void AnimatorHelper::OnLateUpdate() {
    engine::Animator* animator = m_animator.Get();
    if (!animator) return;
    // Callbacks may play again and change the list; walk a copy (kept, so
    // a frame that watches allocates nothing).
    m_watching.assign(m_activeKeys.begin(), m_activeKeys.end());
    // A layer first played by a callback in this loop is missing from the copy and is watched from
    // the next frame.
    for (int layer : m_watching) Watch(layer, *animator);
}

void AnimatorHelper::Watch(int layer, engine::Animator& animator) {
    LayerData* found = FindLayer(layer);
    if (!found) return;
    LayerData& data = *found;
    const engine::AnimatorStateInfo current = animator.GetCurrentStateInfo(layer);
    data.currentlClipTime = current.normalisedTime;

    if (data.nextAnimationState) {
        // While the play is pending, the animator may still report the old run. Replaying a state
        // that stands at 1.3 would otherwise match by hash at once and count as started.
        if (!animator.IsPlayPending(layer) && current.IsValid() &&
            current.nameHash == data.nextAnimationState->GetAnimNameHash()) {
            data.activeAnimationState = std::move(data.nextAnimationState);
            data.nextAnimationState.reset();
            data.animationStarted = true;
            data.animationFinished = false;
            data.currentlClipTime = data.startTime;
        }
        // Finishing is judged from the next frame on, when the started
        // state's own time is read.
        return;
    }
    if (!data.activeAnimationState) return;
    // Taken before the callback, which may replace the data it is read from.
    const int activeHash = data.activeAnimationState->GetAnimNameHash();

    if (!data.animationFinished) {
        // A state without a clip has nothing to wait for.
        const bool noLength = !(animator.GetCurrentClipLength(layer) > std::numeric_limits<float>::denorm_min());
        // The request ends at the end of its clip or when the state is left early: 0.97 in the
        // same state waits, 1.02 finishes, and so does 0.4 once another state is current.
        if (noLength || current.normalisedTime >= 1 || !current.IsValid() || current.nameHash != activeHash) {
            // The order matters: the flag, the list and the callback are settled before the call,
            // because the callback may play on this layer again. Erasing the key afterwards would
            // stop the new request from being watched, and a callback left in the data would be
            // overwritten while it runs.
            data.animationFinished = true;
            m_activeKeys.erase(std::remove(m_activeKeys.begin(), m_activeKeys.end(), layer), m_activeKeys.end());
            FinishedCallback callback = std::move(data.animationCompleteCallback);
            const uint64_t request = data.m_request;
            if (callback) callback();
            // The callback may have played again on this layer: that data is
            // a new request and not for this step to touch.
            found = FindLayer(layer);
            if (!found || found->m_request != request) return;
        }
    }

    LayerData& after = *found;
    // The animator has already moved on by itself. If the new state is a listed one it becomes the
    // active state, so GetCurrentStateName and a later re-enable follow it.
    if (after.animationFinished && current.IsValid() && current.nameHash != activeHash) {
        if (auto known = GetAnimStateFromAnimationNameHash(current.nameHash)) {
            after.activeAnimationState = std::move(known);
            after.animationStarted = true;
            after.animationFinished = false;
            after.currentlClipTime = after.startTime;
        }
    }
}

// ---- lifecycle ------------------------------------------------------------------

void AnimatorHelper::OnCreated() {
    // An animator assigned in content wins; the object's own component is the fallback.
    if (!m_animator) m_animator = GetComponent<engine::Animator>();
}

void AnimatorHelper::OnEnabled() {
    engine::Animator* animator = m_animator.Get();
    if (!animator) return;
    // With the flag off this disables the animator, and Play refuses requests until something
    // enables it.
    animator->SetEnabled(m_turnOnAnimatorOnEnable);
    if (!m_continueAnimationOnEnable) return;
    ForEachLayer([animator](int layer, LayerData& data) {
        // A request the animator has not been seen to start is still queued
        // there; playing the old state again would cancel it and its
        // callback would never run.
        if (data.nextAnimationState || !data.activeAnimationState) return;
        // Resumes at the time Watch last recorded: a state disabled at 0.4 goes on from 0.4.
        animator->Play(data.activeAnimationState->GetAnimNameHash(), layer, data.currentlClipTime);
    });
}

void AnimatorHelper::OnDisabled() {
    if (engine::Animator* animator = m_animator.Get()) animator->SetEnabled(false);
}

// ---- queries and pass-throughs ----------------------------------------------------------

std::string AnimatorHelper::GetCurrentStateName(int layer) const {
    // Empty after a Play until Watch has seen the state start, since the new data has no active
    // state yet.
    const LayerData* data = GetLayerData(layer);
    return data && data->activeAnimationState ? data->activeAnimationState->animationName : std::string();
}

float AnimatorHelper::GetCurrentStateNormalisedTime(int layer) const {
    // Asks the animator directly, so unlike the name it does not depend on a request made here.
    const engine::Animator* animator = m_animator.Get();
    return animator ? animator->GetCurrentStateInfo(layer).normalisedTime : 0.0f;
}

void AnimatorHelper::SetAnimatorSpeed(float speed) {
    if (engine::Animator* animator = m_animator.Get()) animator->SetSpeed(speed);
}

void AnimatorHelper::StopAnimator() {
    if (engine::Animator* animator = m_animator.Get()) animator->SetEnabled(false);
}

void AnimatorHelper::SetBool(std::string_view key, bool value) {
    if (engine::Animator* animator = m_animator.Get()) animator->SetBool(key, value);
}
void AnimatorHelper::SetInt(std::string_view key, int value) {
    if (engine::Animator* animator = m_animator.Get()) animator->SetInt(key, value);
}
void AnimatorHelper::SetFloat(std::string_view key, float value) {
    if (engine::Animator* animator = m_animator.Get()) animator->SetFloat(key, value);
}
void AnimatorHelper::SetTrigger(std::string_view key) {
    if (engine::Animator* animator = m_animator.Get()) animator->SetTrigger(key);
}

void AnimatorHelper::SetStates(const std::vector<std::string>& allStates) {
    m_animStates.clear();
    // Hashes are computed here, ahead of the first Play. Layers hold copies of their states, so
    // changing the list leaves running requests alone.
    for (const std::string& name : allStates) {
        AnimationHelperState state{name};
        state.GetAnimNameHash();
        m_animStates.push_back(std::move(state));
    }
}

void AnimatorHelper::ChangeAnimaState(int index, std::string_view animationName) {
    if (index < 0 || index >= static_cast<int>(m_animStates.size())) return;
    AnimationHelperState& state = m_animStates[static_cast<size_t>(index)];
    state.animationName = std::string(animationName);
    // Without this reset the old hash would stay cached and Play would start the old state under
    // the new name.
    state.animationNameHash = -1;
}

bool AnimatorHelper::HasAnimationStateWithName(std::string_view stateName) const {
    return std::any_of(m_animStates.begin(), m_animStates.end(),
                       [&](const AnimationHelperState& s) { return s.animationName == stateName; });
}

std::optional<AnimatorHelper::AnimationHelperState> AnimatorHelper::GetAnimStateFromAnimationName(
    std::string_view animationName) {
    for (AnimationHelperState& s : m_animStates)
        if (s.animationName == animationName) return s;
    return std::nullopt;
}

std::optional<AnimatorHelper::AnimationHelperState> AnimatorHelper::GetAnimStateFromAnimationNameHash(
    int animationNameHash) {
    // Fills in missing hashes on the way, so it cannot be const; with duplicates the first entry
    // wins.
    for (AnimationHelperState& s : m_animStates)
        if (s.GetAnimNameHash() == animationNameHash) return s;
    return std::nullopt;
}

const std::vector<engine::AnimatorParameter>& AnimatorHelper::GetAnimatorParameters() const {
    // Gives the returned reference something lasting to point to when there is no animator.
    static const std::vector<engine::AnimatorParameter> none;
    const engine::Animator* animator = m_animator.Get();
    return animator ? animator->Parameters() : none;
}

const AnimatorHelper::LayerData* AnimatorHelper::GetLayerData(int layer) const {
    // The cast only shares the lookup; FindLayer changes nothing.
    return const_cast<AnimatorHelper*>(this)->FindLayer(layer);
}

}  // namespace BRGameplay
