#pragma once
// Animator: plays an AnimatorController on its object. Per layer it holds a
// current state, and during a cross-fade a next state; it advances their
// clip time, fires their clip events, follows the controller's transitions
// and writes the clips' property curves.
//
// Stepping. The AnimationSystem advances every live Animator once per frame,
// in the animation phase (after update hooks and routines, before late
// update), by the frame's scaled delta (or unscaled, see UpdateMode) times
// Speed(). A disabled animator, or one on an inactive object, is not
// advanced by the system; Update(dt) advances it by hand either way.
//
// When requests take effect. Play and CrossFade only record a request for
// the layer (a later request on the same layer replaces an earlier one);
// the request is applied at the start of the animator's next advance, and
// that same advance then moves the new state on by its delta. So a Play made
// in an update hook shows in GetCurrentStateInfo from that frame's late
// update on; one made in a late update, or by a handler of this animator's
// own clip events, shows from the next frame's late update. Update(0) applies pending requests without
// moving time. IsPlayPending(layer) tells whether one is waiting.
//
// One advance, in order: every layer applies its pending request and moves
// its current (and next) state's time by delta × state speed; the clip
// events crossed fire, layer by layer in time order; then every layer
// finishes a cross-fade whose duration has passed (the next state becomes
// current) or, with no cross-fade running, starts the first transition of
// its current state whose conditions hold (consuming the triggers it
// tested); last, the property curves are written. Parameters set by event
// handlers therefore count for the same advance's transitions; Play and
// CrossFade made by them wait for the next advance. A handler that replaces
// the controller or calls Rebind ends the advance there.
//
// Time. Normalised time = state time / clip length (one nominal second for
// a state without a clip). It keeps growing past 1 for looping states (2.5 =
// halfway through the third loop) and for non-looping ones alike; a
// non-looping clip holds its last frame past its end. Negative speeds play
// backwards down to time 0. An advance that does not move time (Speed() 0,
// delta 0) starts no transition and moves no cross-fade on; it still
// applies requests and writes the curves.
//
// Clip events fire when playback crosses their time: an event at time t
// fires once per pass for playback that moves from a (exclusive) to b
// (inclusive) with a < t ≤ b; on the first advance that moves a newly
// entered (or restarted) state, a is inclusive, so events at the time it
// starts from fire. A looping clip
// fires its events again in every loop. Playback that does not move (speed
// 0, delta 0) fires nothing. An event is delivered to every component of the
// animator's object through Component::OnAnimationEvent(function, argument).
// One advance fires at most MAX_LOOPS_PER_ADVANCE loops' worth of events.
//
// Binding. Each curve's target (a path below the animator's object) and,
// for properties other than the transform's, the target's components that
// take animated values, are looked up once: at the first advance after the
// controller is set or Rebind is called, and again after any change of the
// engine's hierarchy (an object created, destroyed, re-parented, reordered
// or renamed, a component added). A steady frame samples and writes the
// curves without looking anything up and without allocating.
//
// Hashes. StringToHash is 32-bit FNV-1a over the name's UTF-8 bytes (offset
// basis 2166136261, prime 16777619), read as a signed 32-bit int. It is
// stable across runs and builds, so hashes may be stored.
//
// Layers and states out of range, unknown names and states without clips
// are all safe: queries answer an empty AnimatorStateInfo (IsValid() false),
// requests answer false and change nothing.

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animated_property_target.h"
#include "engine/animation/animator_controller.h"
#include "engine/content/resource_ref.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class AnimationSystem;

struct AnimatorStateInfo {
    int nameHash = 0;
    float normalisedTime = 0;
    float length = 0;  // clip seconds; 0 for a state without a clip
    float speed = 0;   // the state's own speed (the animator's is Speed())
    bool loop = false;
    int stateIndex = -1;  // index in its layer; -1 = no state

    bool IsValid() const { return stateIndex >= 0; }
    bool IsName(std::string_view name) const;
};

struct AnimatorClipInfo {
    std::string name;
    float length = 0;
    float weight = 1;
};

class Animator : public Component {
public:
    static constexpr float FROM_START_UNLESS_PLAYING = -std::numeric_limits<float>::infinity();
    static constexpr int MAX_LOOPS_PER_ADVANCE = 1024;

    enum class UpdateMode { Normal, UnscaledTime };

    static int StringToHash(std::string_view name);

    Animator();
    ~Animator() override;

    // Controller -----------------------------------------------------------
    // Resets every layer to its default state at time 0 and every parameter
    // to its default. A controller that is not finalised is finalised here
    // (a copy); one that fails is refused with a logged error and the
    // animator keeps no controller.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    void SetController(AnimatorController controller);
    const AnimatorController* Controller() const { return m_controller.get(); }
    // The controller asset named in content ("m_controller", a resource
    // path), loaded when the component is created unless a controller was
    // set in code first. A controller set only in code is not copied with
    // the object.
    const ResourceRef<AnimatorController>& ControllerAsset() const { return m_controllerAsset; }
    void SetControllerAsset(ResourceRef<AnimatorController> asset) { m_controllerAsset = std::move(asset); }

    // Back to the default states at time 0 and default parameters.
    void Rebind();

    // Playback requests (see "When requests take effect") -------------------
    // layer -1: the first layer that has the state. normalisedTime: where to
    // start; the default plays from the start unless the layer already plays
    // that state (then it carries on, and a cross-fade into it completes).
    // Answer false, changing nothing, for unknown states or layers.
    bool Play(std::string_view stateName, int layer = -1, float normalisedTime = FROM_START_UNLESS_PLAYING);
    bool Play(int stateHash, int layer = -1, float normalisedTime = FROM_START_UNLESS_PLAYING);
    // Blends from the current state into `state` over `normalisedDuration`
    // × the current state's clip length, counted in animator time (delta ×
    // Speed(), whatever the states' own speeds). Into the state already playing, with
    // the default time, it changes nothing. A duration of 0 is a Play. A
    // cross-fade requested during another one drops that one's next state.
    bool CrossFade(std::string_view stateName, float normalisedDuration, int layer = -1,
                   float normalisedTime = FROM_START_UNLESS_PLAYING);
    bool CrossFade(int stateHash, float normalisedDuration, int layer = -1,
                   float normalisedTime = FROM_START_UNLESS_PLAYING);
    bool IsPlayPending(int layer) const;

    // Parameters --------------------------------------------------------------
    // Unknown names and type mismatches are logged once per name and ignored.
    void SetBool(std::string_view name, bool value);
    void SetInt(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(int nameHash, bool value);
    void SetInt(int nameHash, int value);
    void SetFloat(int nameHash, float value);
    void SetTrigger(int nameHash);
    void ResetTrigger(int nameHash);
    // False / 0 for unknown names.
    bool GetBool(std::string_view name) const;
    int GetInt(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    bool HasParameter(std::string_view name) const;
    // The controller's parameter list (empty without a controller).
    const std::vector<AnimatorParameter>& Parameters() const;

    // Queries -----------------------------------------------------------------
    int LayerCount() const;
    // -1 when no layer has that name.
    int GetLayerIndex(std::string_view name) const;
    AnimatorStateInfo GetCurrentStateInfo(int layer) const;
    // The state being cross-faded into; empty when no cross-fade runs.
    AnimatorStateInfo GetNextStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    // Clips of the current state: empty for a state without a clip.
    std::vector<AnimatorClipInfo> GetCurrentClipInfo(int layer) const;
    // The current state's clip length in seconds, as GetCurrentClipInfo
    // tells it, without making the list; 0 for a state without a clip.
    float GetCurrentClipLength(int layer) const;
    bool HasState(int layer, int stateHash) const;

    // Playback speed, a multiplier on every state (0 freezes time, events
    // and transitions alike).
    float Speed() const { return m_speed; }
    void SetSpeed(float speed);
    UpdateMode GetUpdateMode() const { return m_updateMode; }
    void SetUpdateMode(UpdateMode mode) { m_updateMode = mode; }

    // Advances by `deltaSeconds` × Speed(), whether or not the animator is
    // enabled. Calls made from inside this animator's own clip event
    // handlers are ignored (logged).
    void Update(float deltaSeconds);

    void Reflect(Fields& fields) override;
    void OnCreated() override;
    void OnDestroyed() override;

private:
    friend class AnimationSystem;

    struct Playback {
        int state = -1;
        double time = 0;         // state seconds since the start (unbounded)
        bool entered = false;    // false until its first moving advance
    };
    struct Request {
        int state = -1;
        float normalisedTime = FROM_START_UNLESS_PLAYING;
        float duration = 0;  // normalised; 0 = play
    };
    struct LayerRuntime {
        Playback current;
        Playback next;
        bool inTransition = false;
        double transitionLength = 0;   // source-state seconds
        double transitionElapsed = 0;
        std::optional<Request> pending;
    };
    struct ParameterValue {
        float f = 0;
        int i = 0;
        bool b = false;
    };

    bool Enqueue(int stateHash, int layer, float normalisedTime, float duration, std::string_view what);
    void Advance(float scaledDelta);
    void ApplyRequest(LayerRuntime& runtime, const AnimatorLayer& layer, const Request& request);
    // Moves one playback; appends the events it crossed.
    void MovePlayback(int layer, const AnimatorState& state, Playback& playback, double delta);
    void EvaluateTransitions(LayerRuntime& runtime, const AnimatorLayer& layer, double previousTime);
    bool ConditionHolds(const AnimatorCondition& condition) const;
    void StartTransition(LayerRuntime& runtime, const AnimatorLayer& layer, int toState, float normalisedDuration,
                         double destinationTime) const;
    void ApplyCurves(size_t layerIndex, const LayerRuntime& runtime, const AnimatorLayer& layer);
    // Resolves every curve of the controller to its channel and every
    // channel to its target, when the controller or the hierarchy changed
    // since the last time.
    void BindChannelsIfStale();
    void BindChannels();
    void DeliverEvent(const AnimationClipEvent& event);
    AnimatorStateInfo InfoFor(const AnimatorLayer& layer, const Playback& playback) const;
    const AnimatorLayer* LayerAt(int layer) const;
    // The clip of the layer's current state; null without a layer, state or clip.
    const AnimationClip* CurrentClip(int layer) const;
    int FindParameterOrWarn(int nameHash, AnimatorParameterType type, std::string_view what);
    void ResetRuntime();

    std::shared_ptr<const AnimatorController> m_controller;
    ResourceRef<AnimatorController> m_controllerAsset;
    std::vector<LayerRuntime> m_layers;
    std::vector<ParameterValue> m_parameters;
    std::vector<int> m_warnedParameters;
    float m_speed = 1;
    UpdateMode m_updateMode = UpdateMode::Normal;
    uint64_t m_generation = 0;  // bumped when the controller or runtime is replaced
    bool m_advancing = false;
    AnimationSystem* m_system = nullptr;  // set while registered
    // Curve binding. A channel is one property of one target; every curve
    // of the controller that names the same target path, property and kind
    // writes through it. The targets (and, for properties other than the
    // transform's, the target's components that take animated values) are
    // looked up when the controller is set and again whenever the engine's
    // hierarchy changed, never per frame.
    struct Receiver {
        Ref<Component> owner;
        AnimatedPropertyTarget* target = nullptr;
    };
    struct Channel {
        const PropertyCurve* curve = nullptr;  // the first curve naming it
        Ref<Transform> target;                 // empty when the path finds nothing
        std::vector<Receiver> receivers;
        float value = 0;
        uint64_t stamp = 0;  // the sampling pass that last wrote `value`
    };
    std::vector<Channel> m_channels;
    // [layer][state][curve] -> channel index.
    std::vector<std::vector<std::vector<uint32_t>>> m_curveChannels;
    uint64_t m_boundGeneration = 0;
    uint64_t m_boundHierarchy = 0;
    bool m_bound = false;
    uint64_t m_sampleStamp = 0;
    std::vector<uint32_t> m_sampled;  // channels of one pass, in the order first sampled
    struct Turn {
        Transform* target;
        Vector3 degrees;
    };
    std::vector<Turn> m_turns;  // euler channels of one pass, by target
    // Scratch of one advance, kept to spare an allocation per frame.
    std::vector<std::pair<int, const AnimationClipEvent*>> m_fired;
    std::vector<double> m_timeBefore;
};

}  // namespace engine
