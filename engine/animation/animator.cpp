#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animated_property_target.h"
#include "engine/animation/animation_system.h"
#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/platform/log.h"

template <>
struct engine::EnumNames<engine::Animator::UpdateMode> {
    static constexpr std::pair<Animator::UpdateMode, std::string_view> VALUES[] = {
        {Animator::UpdateMode::Normal, "Normal"},
        {Animator::UpdateMode::UnscaledTime, "UnscaledTime"},
    };
};

namespace engine {

namespace {

bool IsFromDefault(float normalisedTime) { return std::isinf(normalisedTime) && normalisedTime < 0; }

// Exit time test against the normalised times before and after this advance.
// On a looping state an exit time below 1 is met again in every loop: while
// the loop is past it, or when the advance wrapped over it.
bool ExitReached(const AnimatorState& state, double before, double after, float exitTime) {
    if (!state.clip.loop || exitTime >= 1) return after >= exitTime;
    const double fraction = after - std::floor(after);
    if (fraction >= exitTime) return true;
    return std::floor(after - exitTime) > std::floor(before - exitTime);
}

double ClipTime(const AnimatorState& state, double time) {
    const double length = state.clip.length;
    if (!(length > 0)) return 0;
    if (!state.clip.loop) return std::min(time, length);
    double t = std::fmod(time, length);
    // A loop that ends exactly on its length shows its last frame rather
    // than jumping back to the first one.
    if (t == 0 && time > 0) t = length;
    return t;
}

}  // namespace

bool AnimatorStateInfo::IsName(std::string_view name) const {
    return IsValid() && Animator::StringToHash(name) == nameHash;
}

int Animator::StringToHash(std::string_view name) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 16777619u;
    }
    return static_cast<int>(hash);
}

Animator::Animator() = default;

Animator::~Animator() {
    if (m_system) m_system->Unregister(*this);
}

// ---- controller -----------------------------------------------------------------

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    if (controller && !controller->IsFinalised()) {
        auto copy = std::make_shared<AnimatorController>(*controller);
        std::string error;
        if (!copy->Finalise(&error)) {
            Log::Error("Animator: controller refused: " + error);
            controller.reset();
        } else {
            controller = std::move(copy);
        }
    }
    m_controller = std::move(controller);
    ResetRuntime();
}

void Animator::SetController(AnimatorController controller) {
    SetController(std::make_shared<const AnimatorController>(std::move(controller)));
}

void Animator::Rebind() { ResetRuntime(); }

void Animator::ResetRuntime() {
    ++m_generation;
    m_layers.clear();
    m_parameters.clear();
    if (!m_controller) return;
    m_layers.resize(m_controller->layers.size());
    for (size_t i = 0; i < m_layers.size(); ++i) m_layers[i].current.state = m_controller->layers[i].defaultStateIndex;
    for (const AnimatorParameter& p : m_controller->parameters)
        m_parameters.push_back(ParameterValue{p.defaultFloat, p.defaultInt, p.defaultBool});
    // The scratch of an advance gets its room now, so playing never grows
    // it: a time per layer, and the events two states of every layer (a
    // cross-fade) fire in one pass.
    size_t events = 0;
    for (const AnimatorLayer& layer : m_controller->layers) {
        size_t most = 0;
        for (const AnimatorState& state : layer.states) most = std::max(most, state.clip.events.size());
        events += 2 * most;
    }
    m_timeBefore.reserve(m_layers.size());
    m_fired.reserve(events);
}

// ---- requests -----------------------------------------------------------------

const AnimatorLayer* Animator::LayerAt(int layer) const {
    if (!m_controller || layer < 0 || layer >= static_cast<int>(m_controller->layers.size())) return nullptr;
    return &m_controller->layers[static_cast<size_t>(layer)];
}

bool Animator::Play(std::string_view stateName, int layer, float normalisedTime) {
    return Enqueue(StringToHash(stateName), layer, normalisedTime, 0, stateName);
}
bool Animator::Play(int stateHash, int layer, float normalisedTime) {
    return Enqueue(stateHash, layer, normalisedTime, 0, {});
}
bool Animator::CrossFade(std::string_view stateName, float normalisedDuration, int layer, float normalisedTime) {
    return Enqueue(StringToHash(stateName), layer, normalisedTime, normalisedDuration, stateName);
}
bool Animator::CrossFade(int stateHash, float normalisedDuration, int layer, float normalisedTime) {
    return Enqueue(stateHash, layer, normalisedTime, normalisedDuration, {});
}

bool Animator::Enqueue(int stateHash, int layer, float normalisedTime, float duration, std::string_view what) {
    auto describe = [&] { return what.empty() ? "#" + std::to_string(stateHash) : "\"" + std::string(what) + "\""; };
    if (!m_controller) {
        Log::Warning("Animator on \"" + Name() + "\": no controller to play " + describe());
        return false;
    }
    int layerIndex = -1;
    int stateIndex = -1;
    if (layer == -1) {
        for (size_t i = 0; i < m_controller->layers.size() && stateIndex < 0; ++i) {
            stateIndex = m_controller->layers[i].FindState(stateHash);
            if (stateIndex >= 0) layerIndex = static_cast<int>(i);
        }
    } else if (const AnimatorLayer* l = LayerAt(layer)) {
        layerIndex = layer;
        stateIndex = l->FindState(stateHash);
    }
    if (stateIndex < 0) {
        Log::Warning("Animator on \"" + Name() + "\": no state " + describe() + " on layer " +
                     std::to_string(layer));
        return false;
    }
    if (std::isnan(normalisedTime)) normalisedTime = 0;
    if (!IsFromDefault(normalisedTime)) normalisedTime = std::max(normalisedTime, 0.0f);
    if (!(duration > 0) || !std::isfinite(duration)) duration = 0;
    m_layers[static_cast<size_t>(layerIndex)].pending = Request{stateIndex, normalisedTime, duration};
    return true;
}

bool Animator::IsPlayPending(int layer) const {
    return LayerAt(layer) && m_layers[static_cast<size_t>(layer)].pending.has_value();
}

void Animator::ApplyRequest(LayerRuntime& rt, const AnimatorLayer& layer, const Request& request) {
    const bool crossFade = request.duration > 0 && rt.current.state >= 0;
    if (IsFromDefault(request.normalisedTime)) {
        if (rt.inTransition && rt.next.state == request.state) {
            // Already on its way there: a cross-fade keeps fading, a play
            // completes it.
            if (!crossFade) {
                rt.current = rt.next;
                rt.next = {};
                rt.inTransition = false;
            }
            return;
        }
        if (rt.current.state == request.state) {
            rt.next = {};
            rt.inTransition = false;
            return;
        }
    }
    const AnimatorState& target = layer.states[static_cast<size_t>(request.state)];
    const double startNormalised = IsFromDefault(request.normalisedTime) ? 0.0 : request.normalisedTime;
    const double startTime = startNormalised * target.CycleLength();
    rt.next = {};
    rt.inTransition = false;
    if (crossFade) {
        StartTransition(rt, layer, request.state, request.duration, startTime);
    } else {
        rt.current = Playback{request.state, startTime, false};
    }
}

void Animator::StartTransition(LayerRuntime& rt, const AnimatorLayer& layer, int toState, float normalisedDuration,
                               double destinationTime) const {
    const double length =
        rt.current.state >= 0 ? normalisedDuration * layer.states[static_cast<size_t>(rt.current.state)].CycleLength() : 0;
    if (!(length > 0)) {
        rt.current = Playback{toState, destinationTime, false};
        rt.next = {};
        rt.inTransition = false;
        return;
    }
    rt.next = Playback{toState, destinationTime, false};
    rt.inTransition = true;
    rt.transitionLength = length;
    rt.transitionElapsed = 0;
}

// ---- advancing ------------------------------------------------------------------

void Animator::Update(float deltaSeconds) {
    if (m_advancing) {
        Log::Error("Animator on \"" + Name() + "\": Update called from its own clip event; ignored");
        return;
    }
    Advance(deltaSeconds);
}

void Animator::Advance(float rawDelta) {
    if (!m_controller || m_advancing) return;
    // Handlers may replace the controller; this copy keeps the states and
    // events of this advance alive until it ends.
    const std::shared_ptr<const AnimatorController> controller = m_controller;
    const uint64_t generation = m_generation;
    const double delta = (std::isfinite(rawDelta) && rawDelta > 0) ? static_cast<double>(rawDelta) * m_speed : 0.0;
    m_advancing = true;
    m_fired.clear();

    std::vector<double>& before = m_timeBefore;
    before.assign(m_layers.size(), 0.0);
    for (size_t li = 0; li < m_layers.size(); ++li) {
        LayerRuntime& rt = m_layers[li];
        const AnimatorLayer& layer = controller->layers[li];
        if (rt.pending) {
            const Request request = *rt.pending;
            rt.pending.reset();
            ApplyRequest(rt, layer, request);
        }
        if (rt.current.state < 0) continue;
        const AnimatorState& current = layer.states[static_cast<size_t>(rt.current.state)];
        before[li] = rt.current.time / current.CycleLength();
        MovePlayback(static_cast<int>(li), current, rt.current, delta * current.speed);
        if (rt.inTransition) {
            const AnimatorState& next = layer.states[static_cast<size_t>(rt.next.state)];
            MovePlayback(static_cast<int>(li), next, rt.next, delta * next.speed);
            rt.transitionElapsed += std::fabs(delta);
        }
    }

    // Handlers run only once every layer has moved, so nothing they do can
    // change a layer halfway through its step. They cannot touch m_fired:
    // Update from a handler is refused.
    for (size_t i = 0; i < m_fired.size(); ++i) {
        DeliverEvent(*m_fired[i].second);
        if (m_generation != generation) {
            m_fired.clear();
            m_advancing = false;
            return;
        }
    }
    m_fired.clear();

    if (delta != 0) {
        for (size_t li = 0; li < m_layers.size(); ++li) {
            LayerRuntime& rt = m_layers[li];
            if (rt.current.state < 0) continue;
            if (rt.inTransition) {
                if (rt.transitionElapsed >= rt.transitionLength) {
                    rt.current = rt.next;
                    rt.next = {};
                    rt.inTransition = false;
                }
            } else {
                EvaluateTransitions(rt, controller->layers[li], before[li]);
            }
        }
    }

    BindChannelsIfStale();
    for (size_t li = 0; li < m_layers.size(); ++li) ApplyCurves(li, m_layers[li], controller->layers[li]);
    m_advancing = false;
}

void Animator::MovePlayback(int layer, const AnimatorState& state, Playback& pb, double delta) {
    if (delta == 0 || !std::isfinite(delta)) return;
    const AnimationClip& clip = state.clip;
    const double from = pb.time;
    const bool inclusive = !pb.entered;
    pb.entered = true;
    double to = std::max(0.0, from + delta);
    if (clip.loop && clip.HasClip()) {
        const double cap = static_cast<double>(MAX_LOOPS_PER_ADVANCE) * clip.length;
        to = std::clamp(to, from - cap, from + cap);
    }
    pb.time = to;
    if (!clip.HasClip() || clip.events.empty() || to == from) return;

    const double length = clip.length;
    const bool forward = to > from;
    const double low = forward ? from : to;
    const double high = forward ? to : from;
    // Positions crossed: (from, to] forwards, [to, from) backwards; `from`
    // itself too on the first move of the state.
    auto crossed = [&](double p) {
        if (forward) return (inclusive ? p >= from : p > from) && p <= to;
        return p >= to && (inclusive ? p <= from : p < from);
    };
    const size_t start = m_fired.size();
    if (!clip.loop) {
        for (const AnimationClipEvent& e : clip.events)
            if (crossed(e.time)) m_fired.emplace_back(layer, &e);
    } else {
        const int64_t firstLoop = static_cast<int64_t>(std::floor(low / length));
        const int64_t lastLoop = static_cast<int64_t>(std::floor(high / length));
        for (int64_t k = firstLoop; k <= lastLoop; ++k)
            for (const AnimationClipEvent& e : clip.events)
                if (crossed(static_cast<double>(k) * length + e.time)) m_fired.emplace_back(layer, &e);
    }
    if (!forward) std::reverse(m_fired.begin() + static_cast<std::ptrdiff_t>(start), m_fired.end());
}

void Animator::EvaluateTransitions(LayerRuntime& rt, const AnimatorLayer& layer, double before) {
    const AnimatorState& state = layer.states[static_cast<size_t>(rt.current.state)];
    const double after = rt.current.time / state.CycleLength();
    for (const AnimatorTransition& t : state.transitions) {
        if (!t.hasExitTime && t.conditions.empty()) continue;
        if (t.hasExitTime && !ExitReached(state, before, after, t.exitTime)) continue;
        bool holds = true;
        for (const AnimatorCondition& c : t.conditions) holds = holds && ConditionHolds(c);
        if (!holds) continue;
        for (const AnimatorCondition& c : t.conditions)
            if (m_controller->parameters[static_cast<size_t>(c.parameterIndex)].type == AnimatorParameterType::Trigger)
                m_parameters[static_cast<size_t>(c.parameterIndex)].b = false;
        StartTransition(rt, layer, t.toIndex, t.duration, 0.0);
        return;
    }
}

bool Animator::ConditionHolds(const AnimatorCondition& c) const {
    const size_t index = static_cast<size_t>(c.parameterIndex);
    const ParameterValue& v = m_parameters[index];
    const bool isInt = m_controller->parameters[index].type == AnimatorParameterType::Int;
    const double number = isInt ? static_cast<double>(v.i) : static_cast<double>(v.f);
    switch (c.mode) {
        case AnimatorConditionMode::If: return v.b;
        case AnimatorConditionMode::IfNot: return !v.b;
        case AnimatorConditionMode::Greater: return number > c.threshold;
        case AnimatorConditionMode::Less: return number < c.threshold;
        case AnimatorConditionMode::Equals: return number == static_cast<double>(c.threshold);
        case AnimatorConditionMode::NotEqual: return number != static_cast<double>(c.threshold);
    }
    return false;
}

void Animator::DeliverEvent(const AnimationClipEvent& event) {
    // A handler may add or destroy components; deliver to the ones present
    // when the event fired that are still alive. The first few are kept in
    // place, so most deliveries allocate nothing.
    constexpr size_t IN_PLACE = 8;
    Ref<Component> inPlace[IN_PLACE];
    std::vector<Ref<Component>> more;
    const auto& components = GetObject().Components();
    const size_t count = components.size();
    for (size_t i = 0; i < count; ++i) {
        if (i < IN_PLACE) inPlace[i] = Ref<Component>(components[i].get());
        else more.emplace_back(components[i].get());
    }
    for (size_t i = 0; i < count; ++i)
        if (Component* c = (i < IN_PLACE ? inPlace[i] : more[i - IN_PLACE]).Get())
            c->OnAnimationEvent(event.function, event.argument);
}

void Animator::BindChannelsIfStale() {
    const uint64_t hierarchy = GetEngine().HierarchyVersion();
    if (m_bound && m_boundGeneration == m_generation && m_boundHierarchy == hierarchy) return;
    BindChannels();
    m_bound = true;
    m_boundGeneration = m_generation;
    m_boundHierarchy = hierarchy;
}

void Animator::BindChannels() {
    // Every hierarchy change in the engine rebinds every animator at its
    // next advance: the lists are refilled in the room they already have,
    // so a rebind of an unchanged controller allocates nothing.
    m_channels.clear();
    if (!m_controller) {
        m_curveChannels.clear();
        return;
    }
    const AnimatorController& controller = *m_controller;
    m_curveChannels.resize(controller.layers.size());
    for (size_t li = 0; li < controller.layers.size(); ++li) {
        const AnimatorLayer& layer = controller.layers[li];
        m_curveChannels[li].resize(layer.states.size());
        for (size_t si = 0; si < layer.states.size(); ++si) {
            std::vector<uint32_t>& channels = m_curveChannels[li][si];
            channels.clear();
            for (const PropertyCurve& c : layer.states[si].clip.curves) {
                auto same = std::find_if(m_channels.begin(), m_channels.end(), [&](const Channel& ch) {
                    return ch.curve->kind == c.kind && ch.curve->target == c.target && ch.curve->property == c.property;
                });
                if (same == m_channels.end()) {
                    Channel channel;
                    channel.curve = &c;
                    Transform* target = c.target.empty() ? &GetTransform() : GetTransform().Find(c.target);
                    if (target) {
                        channel.target = Ref<Transform>(target, target->GetObject());
                        if (c.kind == AnimatedProperty::Custom)
                            for (const auto& component : target->GetObject().Components())
                                if (auto* receiver = dynamic_cast<AnimatedPropertyTarget*>(component.get()))
                                    channel.receivers.push_back({Ref<Component>(component.get()), receiver});
                    }
                    m_channels.push_back(std::move(channel));
                    same = m_channels.end() - 1;
                }
                channels.push_back(static_cast<uint32_t>(same - m_channels.begin()));
            }
        }
    }
    // A sampling pass touches each channel at most once.
    m_sampled.reserve(m_channels.size());
    m_turns.reserve(m_channels.size());
}

void Animator::ApplyCurves(size_t layerIndex, const LayerRuntime& rt, const AnimatorLayer& layer) {
    if (rt.current.state < 0 || layerIndex >= m_curveChannels.size()) return;
    // The current state's values, then the next state's blended over them
    // by the cross-fade's progress (a property only the next state drives
    // takes its value as it is).
    const uint64_t stamp = ++m_sampleStamp;
    m_sampled.clear();
    auto collect = [&](const Playback& pb, float weight) {
        const AnimatorState& state = layer.states[static_cast<size_t>(pb.state)];
        if (state.clip.curves.empty()) return;
        const std::vector<uint32_t>& channels = m_curveChannels[layerIndex][static_cast<size_t>(pb.state)];
        const float t = static_cast<float>(ClipTime(state, pb.time));
        for (size_t i = 0; i < state.clip.curves.size(); ++i) {
            const float value = state.clip.curves[i].curve.Evaluate(t);
            Channel& ch = m_channels[channels[i]];
            if (ch.stamp != stamp) {
                ch.stamp = stamp;
                ch.value = value;
                m_sampled.push_back(channels[i]);
            } else {
                ch.value += (value - ch.value) * weight;
            }
        }
    };
    collect(rt.current, 1);
    if (rt.inTransition) {
        const float weight = static_cast<float>(std::clamp(rt.transitionElapsed / rt.transitionLength, 0.0, 1.0));
        collect(rt.next, weight);
    }
    // Euler channels of one target gather here and are written as one
    // rotation once every sample is in.
    m_turns.clear();
    for (uint32_t index : m_sampled) {
        const Channel& ch = m_channels[index];
        Transform* target = ch.target.Get();
        if (!target) continue;
        const float value = ch.value;
        const AnimatedProperty kind = ch.curve->kind;
        if (kind == AnimatedProperty::LocalEulerX || kind == AnimatedProperty::LocalEulerY ||
            kind == AnimatedProperty::LocalEulerZ) {
            auto turn = std::find_if(m_turns.begin(), m_turns.end(), [&](const Turn& t) { return t.target == target; });
            if (turn == m_turns.end()) turn = m_turns.insert(m_turns.end(), {target, target->LocalEulerAngles()});
            const float degrees = std::isfinite(value) ? value : 0.0f;
            if (kind == AnimatedProperty::LocalEulerX) turn->degrees.x = degrees;
            else if (kind == AnimatedProperty::LocalEulerY) turn->degrees.y = degrees;
            else turn->degrees.z = degrees;
            continue;
        }
        Vector3 position = target->LocalPosition();
        Vector3 scale = target->LocalScale();
        switch (kind) {
            case AnimatedProperty::LocalPositionX: position.x = value; target->SetLocalPosition(position); break;
            case AnimatedProperty::LocalPositionY: position.y = value; target->SetLocalPosition(position); break;
            case AnimatedProperty::LocalPositionZ: position.z = value; target->SetLocalPosition(position); break;
            case AnimatedProperty::LocalScaleX: scale.x = value; target->SetLocalScale(scale); break;
            case AnimatedProperty::LocalScaleY: scale.y = value; target->SetLocalScale(scale); break;
            case AnimatedProperty::LocalScaleZ: scale.z = value; target->SetLocalScale(scale); break;
            case AnimatedProperty::LocalEulerX:
            case AnimatedProperty::LocalEulerY:
            case AnimatedProperty::LocalEulerZ: break;  // gathered above
            case AnimatedProperty::Active:
                target->GetObject().SetActive(value > 0.5f);  // no hooks run when it already is so
                break;
            case AnimatedProperty::Custom:
                for (const Receiver& r : ch.receivers)
                    if (r.owner) r.target->SetAnimatedProperty(ch.curve->property, value);
                break;
        }
    }
    for (const Turn& t : m_turns) t.target->SetLocalEulerAngles(t.degrees);
}

// ---- parameters -----------------------------------------------------------------

int Animator::FindParameterOrWarn(int nameHash, AnimatorParameterType type, std::string_view what) {
    const int index = m_controller ? m_controller->FindParameter(nameHash) : -1;
    const bool fits =
        index >= 0 && (m_controller->parameters[static_cast<size_t>(index)].type == type ||
                       (type == AnimatorParameterType::Bool &&
                        m_controller->parameters[static_cast<size_t>(index)].type == AnimatorParameterType::Trigger &&
                        what == "ResetTrigger"));
    if (fits) return index;
    if (std::find(m_warnedParameters.begin(), m_warnedParameters.end(), nameHash) == m_warnedParameters.end()) {
        m_warnedParameters.push_back(nameHash);
        Log::Warning("Animator on \"" + Name() + "\": " + std::string(what) + " on " +
                     (index < 0 ? "unknown parameter" : "a parameter of another type") + " #" +
                     std::to_string(nameHash));
    }
    return -1;
}

void Animator::SetBool(int nameHash, bool value) {
    int i = FindParameterOrWarn(nameHash, AnimatorParameterType::Bool, "SetBool");
    if (i >= 0) m_parameters[static_cast<size_t>(i)].b = value;
}
void Animator::SetInt(int nameHash, int value) {
    int i = FindParameterOrWarn(nameHash, AnimatorParameterType::Int, "SetInt");
    if (i >= 0) m_parameters[static_cast<size_t>(i)].i = value;
}
void Animator::SetFloat(int nameHash, float value) {
    int i = FindParameterOrWarn(nameHash, AnimatorParameterType::Float, "SetFloat");
    if (i >= 0 && std::isfinite(value)) m_parameters[static_cast<size_t>(i)].f = value;
}
void Animator::SetTrigger(int nameHash) {
    int i = FindParameterOrWarn(nameHash, AnimatorParameterType::Trigger, "SetTrigger");
    if (i >= 0) m_parameters[static_cast<size_t>(i)].b = true;
}
void Animator::ResetTrigger(int nameHash) {
    int i = FindParameterOrWarn(nameHash, AnimatorParameterType::Trigger, "ResetTrigger");
    if (i >= 0) m_parameters[static_cast<size_t>(i)].b = false;
}
void Animator::SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
void Animator::SetInt(std::string_view name, int value) { SetInt(StringToHash(name), value); }
void Animator::SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
void Animator::SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
void Animator::ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }

bool Animator::GetBool(std::string_view name) const {
    const int i = m_controller ? m_controller->FindParameter(StringToHash(name)) : -1;
    return i >= 0 && m_parameters[static_cast<size_t>(i)].b;
}
int Animator::GetInt(std::string_view name) const {
    const int i = m_controller ? m_controller->FindParameter(StringToHash(name)) : -1;
    return i >= 0 ? m_parameters[static_cast<size_t>(i)].i : 0;
}
float Animator::GetFloat(std::string_view name) const {
    const int i = m_controller ? m_controller->FindParameter(StringToHash(name)) : -1;
    return i >= 0 ? m_parameters[static_cast<size_t>(i)].f : 0.0f;
}
bool Animator::HasParameter(std::string_view name) const {
    return m_controller && m_controller->FindParameter(StringToHash(name)) >= 0;
}
const std::vector<AnimatorParameter>& Animator::Parameters() const {
    static const std::vector<AnimatorParameter> none;
    return m_controller ? m_controller->parameters : none;
}

// ---- queries --------------------------------------------------------------------

int Animator::LayerCount() const { return m_controller ? static_cast<int>(m_controller->layers.size()) : 0; }

int Animator::GetLayerIndex(std::string_view name) const {
    for (int i = 0; i < LayerCount(); ++i)
        if (m_controller->layers[static_cast<size_t>(i)].name == name) return i;
    return -1;
}

AnimatorStateInfo Animator::InfoFor(const AnimatorLayer& layer, const Playback& pb) const {
    AnimatorStateInfo info;
    if (pb.state < 0 || pb.state >= static_cast<int>(layer.states.size())) return info;
    const AnimatorState& state = layer.states[static_cast<size_t>(pb.state)];
    info.nameHash = state.nameHash;
    info.normalisedTime = static_cast<float>(pb.time / state.CycleLength());
    info.length = state.clip.length;
    info.speed = state.speed;
    info.loop = state.clip.loop;
    info.stateIndex = pb.state;
    return info;
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    const AnimatorLayer* l = LayerAt(layer);
    return l ? InfoFor(*l, m_layers[static_cast<size_t>(layer)].current) : AnimatorStateInfo{};
}

AnimatorStateInfo Animator::GetNextStateInfo(int layer) const {
    const AnimatorLayer* l = LayerAt(layer);
    if (!l || !m_layers[static_cast<size_t>(layer)].inTransition) return {};
    return InfoFor(*l, m_layers[static_cast<size_t>(layer)].next);
}

bool Animator::IsInTransition(int layer) const {
    return LayerAt(layer) && m_layers[static_cast<size_t>(layer)].inTransition;
}

const AnimationClip* Animator::CurrentClip(int layer) const {
    const AnimatorLayer* l = LayerAt(layer);
    if (!l) return nullptr;
    const int state = m_layers[static_cast<size_t>(layer)].current.state;
    if (state < 0) return nullptr;
    const AnimationClip& clip = l->states[static_cast<size_t>(state)].clip;
    return clip.HasClip() ? &clip : nullptr;
}

std::vector<AnimatorClipInfo> Animator::GetCurrentClipInfo(int layer) const {
    const AnimationClip* clip = CurrentClip(layer);
    if (!clip) return {};
    return {AnimatorClipInfo{clip->name, clip->length, 1.0f}};
}

float Animator::GetCurrentClipLength(int layer) const {
    const AnimationClip* clip = CurrentClip(layer);
    return clip ? clip->length : 0;
}

bool Animator::HasState(int layer, int stateHash) const {
    const AnimatorLayer* l = LayerAt(layer);
    return l && l->FindState(stateHash) >= 0;
}

void Animator::SetSpeed(float speed) { m_speed = std::isfinite(speed) ? speed : 0.0f; }

// ---- component hooks -----------------------------------------------------------

void Animator::Reflect(Fields& f) {
    f("m_controller", m_controllerAsset);
    f("m_speed", m_speed);
    f("m_updateMode", m_updateMode);
}

void Animator::OnCreated() {
    GetEngine().GetSubsystem<AnimationSystem>().Register(*this);
    if (!m_controller && m_controllerAsset) {
        if (auto loaded = m_controllerAsset.Get()) SetController(std::shared_ptr<const AnimatorController>(loaded));
    }
    // Bound now, while the object comes to life, rather than at the first
    // advance (an animator switched on later would bind in a running frame).
    BindChannelsIfStale();
}

void Animator::OnDestroyed() {
    if (m_system) m_system->Unregister(*this);
}

}  // namespace engine
