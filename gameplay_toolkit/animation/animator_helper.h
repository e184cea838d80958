#pragma once
// AnimatorHelper: sits beside an engine Animator and lets game code play
// named states per layer, optionally cross-faded, and be told once when the
// state it asked for has finished: when its normalised time reaches 1 (the
// end of the first loop for a looping state), when the animator leaves it,
// or at once for a state without a clip.
//
// It watches the animator in its late update, right after the animation
// phase: a Play made in an update is seen starting in the same frame, and a
// completion callback runs in the frame the animator finished or left the
// state. A request is taken as started only once the animator has applied
// it (Animator::IsPlayPending), never from the state it was in before.
//
// Per layer: idle (no data) -> requested (Play) -> active (the animator is
// seen in the state) -> finished (callback run; the layer is no longer
// watched). A new Play on a layer drops the callback still pending there
// without calling it.
//
// Playing and watching allocate nothing: the finished callback is held in
// place (FinishedCallback: a capture of up to 48 bytes, a Ref and a few
// values; a larger one does not compile), and layers 0 and 1 keep their
// data in the component itself.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/component.h"
#include "engine/core/inplace_function.h"

namespace engine {
class Fields;
}

namespace BRGameplay {

class AnimatorHelper : public engine::Component {
public:
    // What runs once a played state has finished.
    using FinishedCallback = engine::InplaceFunction<void()>;

    struct AnimationHelperState {
        std::string animationName;
        int animationNameHash = -1;  // -1 until GetAnimNameHash computes it

        // The engine's state-name hash of the name, computed once and cached.
        int GetAnimNameHash();
        void Reflect(engine::Fields& fields);
    };

    struct LayerData {
        LayerData() = default;
        LayerData(AnimationHelperState requested, FinishedCallback onFinished, float startTime);

        std::optional<AnimationHelperState> activeAnimationState;
        FinishedCallback animationCompleteCallback;
        float currentlClipTime = 0;  // the active state's normalised time, refreshed every frame
        float startTime = 0;
        std::optional<AnimationHelperState> nextAnimationState;  // requested, not yet seen playing
        bool animationFinished = false;
        bool animationStarted = false;

    private:
        friend class AnimatorHelper;
        uint64_t m_request = 0;  // tells one Play's data from the next
    };

    // Plays `animationName` on `layer`; `onFinished` runs once when it has
    // finished. Does nothing (and never calls back) when the animator is
    // missing or switched off, when `checkIsPlayingFirst` is set and the
    // layer already plays that state, when this object is inactive, when
    // the name is not in the state list, or when the animator has no such
    // state on that layer. `crossFade` above 0 blends into the state over
    // that normalised duration; otherwise it plays from `startTime`.
    void Play(std::string_view animationName, FinishedCallback onFinished = {}, float startTime = 0,
              bool checkIsPlayingFirst = false, float crossFade = 0, int layer = 0);

    // The layer's active state ("" when the layer has no data or none).
    std::string GetCurrentStateName(int layer = 0) const;
    // The animator's normalised time of the layer's current state (0 without an animator).
    float GetCurrentStateNormalisedTime(int layer = 0) const;
    void SetAnimatorSpeed(float speed);
    // Switches the animator off.
    void StopAnimator();

    // Animator parameters; nothing happens without an animator.
    void SetBool(std::string_view key, bool value);
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetTrigger(std::string_view key);

    const std::vector<AnimationHelperState>& GetAnimationList() const { return m_animStates; }
    // One state per name, hashes computed at once.
    void SetStates(const std::vector<std::string>& allStates);
    // Renames the state at `index` and clears its cached hash; an index
    // outside the list is ignored.
    void ChangeAnimaState(int index, std::string_view animationName);
    bool HasAnimationStateWithName(std::string_view stateName) const;
    // The first listed state with that name / hash, or none.
    std::optional<AnimationHelperState> GetAnimStateFromAnimationName(std::string_view animationName);
    std::optional<AnimationHelperState> GetAnimStateFromAnimationNameHash(int animationNameHash);

    void SetAnimator(engine::Animator* animator) { m_animator = animator; }
    engine::Animator* GetAnimator() const { return m_animator.Get(); }
    // The animator's parameter list (empty without an animator).
    const std::vector<engine::AnimatorParameter>& GetAnimatorParameters() const;

    // Per-layer tracking, for tools and tests.
    const LayerData* GetLayerData(int layer) const;
    const std::vector<int>& ActiveLayers() const { return m_activeKeys; }

    bool m_continueAnimationOnEnable = true;
    bool m_turnOnAnimatorOnEnable = true;

    AnimatorHelper();

    void Reflect(engine::Fields& fields) override;
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnLateUpdate() override;

private:
    // Layers below this keep their data in place; others in m_otherLayers.
    static constexpr int IN_PLACE_LAYERS = 2;
    struct InPlaceLayer {
        bool used = false;
        LayerData data;
    };

    void Watch(int layer, engine::Animator& animator);
    LayerData* FindLayer(int layer);
    // Every layer with data, in layer order.
    template <class F>
    void ForEachLayer(F&& visit);

    engine::Ref<engine::Animator> m_animator;
    std::vector<AnimationHelperState> m_animStates;
    std::array<InPlaceLayer, IN_PLACE_LAYERS> m_inPlaceLayers;
    std::map<int, LayerData> m_otherLayers;
    std::vector<int> m_activeKeys;
    std::vector<int> m_watching;  // the late update's copy of m_activeKeys
    uint64_t m_requests = 0;
};

}  // namespace BRGameplay
