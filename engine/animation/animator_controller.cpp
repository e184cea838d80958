/*
 * Turns an animator controller described by names into one linked by hashes and indices, and
 * refuses data that does not hold together. Content enters through FromJson, which runs the
 * Reflect methods from the controller down to the single keys of its records; once everything has
 * been read without errors, the controller's Reflect calls Finalise. Finalise checks the whole
 * tree and fills in the derived fields, and a controller built in code can be put through the same
 * step directly. The first problem found ends the run with a message that names the layer, state
 * and transition concerned.
 */
#include "engine/animation/animator_controller.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/animation/animator.h"
#include "engine/content/fields.h"

namespace engine {

namespace {

// Returns false so that a check can report and leave in one statement; with a null error the text
// is dropped.
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// The finite test also turns away NaN and infinity; zero passes.
bool IsNonNegativeFinite(float v) { return std::isfinite(v) && v >= 0; }

const char* ParameterTypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}

// Equals and NotEqual are accepted for ints only, so a float parameter can be tested with Greater
// or Less but not for equality. If and IfNot take bools and triggers alike.
bool ModeFitsType(AnimatorConditionMode mode, AnimatorParameterType type) {
    switch (mode) {
        case AnimatorConditionMode::If:
        case AnimatorConditionMode::IfNot:
            return type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        case AnimatorConditionMode::Greater:
        case AnimatorConditionMode::Less:
            return type == AnimatorParameterType::Int || type == AnimatorParameterType::Float;
        case AnimatorConditionMode::Equals:
        case AnimatorConditionMode::NotEqual:
            return type == AnimatorParameterType::Int;
    }
    return false;
}

}  // namespace

// Matching is exact and case-sensitive. Any other non-empty name becomes Custom, so a misspelling
// such as "localposition.x" is not an error here; only an empty name yields nullopt, which
// Finalise reports.
std::optional<AnimatedProperty> ParseAnimatedProperty(std::string_view name) {
    static const std::pair<std::string_view, AnimatedProperty> known[] = {
        {"localPosition.x", AnimatedProperty::LocalPositionX}, {"localPosition.y", AnimatedProperty::LocalPositionY},
        {"localPosition.z", AnimatedProperty::LocalPositionZ}, {"localScale.x", AnimatedProperty::LocalScaleX},
        {"localScale.y", AnimatedProperty::LocalScaleY},       {"localScale.z", AnimatedProperty::LocalScaleZ},
        {"localEulerAngles.x", AnimatedProperty::LocalEulerX}, {"localEulerAngles.y", AnimatedProperty::LocalEulerY},
        {"localEulerAngles.z", AnimatedProperty::LocalEulerZ}, {"active", AnimatedProperty::Active},
    };
    for (const auto& [text, kind] : known)
        if (text == name) return kind;
    if (name.empty()) return std::nullopt;
    return AnimatedProperty::Custom;
}

// Compares stored hashes, not names, so it finds nothing useful until Finalise has set nameHash on
// the layer's states. Gives -1 when there is no match.
int AnimatorLayer::FindState(int nameHash) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == nameHash) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(int nameHash) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].nameHash == nameHash) return static_cast<int>(i);
    return -1;
}

// Can be run again after edits, since every derived field is recomputed. It works in place and
// stops at the first failure, so a refused controller may be left partly updated.
bool AnimatorController::Finalise(std::string* error) {
    // Cleared first so that a failure on any path below leaves the controller marked as not
    // finalised.
    m_finalised = false;
    // Holds hashes, so two different names that share a hash are also refused as declared twice.
    // It is emptied for each layer: two layers may both have a state "Idle", one layer may not.
    std::unordered_set<int> seen;
    for (AnimatorParameter& p : parameters) {
        if (p.name.empty()) return Fail(error, "a parameter has no name");
        p.nameHash = Animator::StringToHash(p.name);
        if (!seen.insert(p.nameHash).second) return Fail(error, "parameter \"" + p.name + "\" is declared twice");
        if (!std::isfinite(p.defaultFloat)) return Fail(error, "parameter \"" + p.name + "\" has a non-finite default");
    }

    for (size_t li = 0; li < layers.size(); ++li) {
        AnimatorLayer& layer = layers[li];
        const std::string where = "layer \"" + (layer.name.empty() ? std::to_string(li) : layer.name) + "\"";
        seen.clear();
        for (AnimatorState& state : layer.states) {
            if (state.name.empty()) return Fail(error, where + ": a state has no name");
            state.nameHash = Animator::StringToHash(state.name);
            if (!seen.insert(state.nameHash).second)
                return Fail(error, where + ": state \"" + state.name + "\" is declared twice");
        }
        // No named default means the first state, or -1 for a layer without states.
        if (layer.defaultState.empty()) {
            layer.defaultStateIndex = layer.states.empty() ? -1 : 0;
        } else {
            layer.defaultStateIndex = layer.FindState(Animator::StringToHash(layer.defaultState));
            if (layer.defaultStateIndex < 0)
                return Fail(error, where + ": default state \"" + layer.defaultState + "\" does not exist");
        }

        // A second pass, because a transition may lead to a state further down the list: state 0
        // can point to state 2 only once state 2 has its hash.
        for (AnimatorState& state : layer.states) {
            const std::string at = where + ", state \"" + state.name + "\"";
            if (!std::isfinite(state.speed)) return Fail(error, at + ": speed must be finite");
            AnimationClip& clip = state.clip;
            // Must come before the events are clamped: std::clamp needs an upper bound that is not
            // below 0.
            if (!IsNonNegativeFinite(clip.length)) return Fail(error, at + ": clip length must be 0 or more");
            for (AnimationClipEvent& e : clip.events) {
                // NaN would pass through the clamp unchanged and break the ordering the sort
                // relies on. With a clip length of 2, times of -1 and 2.5 become 0 and 2.
                if (!std::isfinite(e.time)) return Fail(error, at + ": an event time is not finite");
                if (e.function.empty()) return Fail(error, at + ": an event has no function name");
                // Outside the clip an event could never be crossed on a loop
                // and would be crossed at odd moments otherwise.
                e.time = std::clamp(e.time, 0.0f, clip.length);
            }
            // Sorted after clamping, and stably, so events that share a time keep their listed
            // order, including those the clamp moved onto the same end.
            std::stable_sort(clip.events.begin(), clip.events.end(),
                             [](const AnimationClipEvent& a, const AnimationClipEvent& b) { return a.time < b.time; });
            for (PropertyCurve& c : clip.curves) {
                auto kind = ParseAnimatedProperty(c.property);
                if (!kind) return Fail(error, at + ": a curve has no property");
                if (c.curve.Length() == 0) return Fail(error, at + ": curve \"" + c.property + "\" has no keys");
                c.kind = *kind;
            }
            // The indices stored here are positions in the states and parameters vectors;
            // inserting, removing or reordering entries makes them stale until Finalise runs
            // again.
            for (AnimatorTransition& t : state.transitions) {
                const std::string tr = at + ", transition to \"" + t.to + "\"";
                t.toIndex = layer.FindState(Animator::StringToHash(t.to));
                if (t.toIndex < 0) return Fail(error, tr + ": no such state");
                // Checked even when hasExitTime is false. There is no upper limit, so an exit time
                // of 2.5 is accepted.
                if (!IsNonNegativeFinite(t.exitTime) || !IsNonNegativeFinite(t.duration))
                    return Fail(error, tr + ": exit time and duration must be 0 or more");
                for (AnimatorCondition& c : t.conditions) {
                    c.parameterIndex = FindParameter(Animator::StringToHash(c.parameter));
                    if (c.parameterIndex < 0) return Fail(error, tr + ": unknown parameter \"" + c.parameter + "\"");
                    if (!std::isfinite(c.threshold)) return Fail(error, tr + ": threshold must be finite");
                    const AnimatorParameterType type = parameters[c.parameterIndex].type;
                    if (!ModeFitsType(c.mode, type))
                        return Fail(error, tr + ": the condition mode does not fit " + ParameterTypeName(type) +
                                               " parameter \"" + c.parameter + "\"");
                }
            }
        }
    }
    m_finalised = true;
    return true;
}

// ---- content form --------------------------------------------------------------

}  // namespace engine

// Spells the types as ParameterTypeName does; keep the two in step so that error messages use the
// words found in content.
template <>
struct engine::EnumNames<engine::AnimatorParameterType> {
    static constexpr std::pair<AnimatorParameterType, std::string_view> VALUES[] = {
        {AnimatorParameterType::Float, "float"},
        {AnimatorParameterType::Int, "int"},
        {AnimatorParameterType::Bool, "bool"},
        {AnimatorParameterType::Trigger, "trigger"},
    };
};

// An explicit specialisation has to be declared before any use that would instantiate it, so both
// tables stand ahead of the Reflect methods that pass these enums.
template <>
struct engine::EnumNames<engine::AnimatorConditionMode> {
    static constexpr std::pair<AnimatorConditionMode, std::string_view> VALUES[] = {
        {AnimatorConditionMode::If, "if"},           {AnimatorConditionMode::IfNot, "ifNot"},
        {AnimatorConditionMode::Greater, "greater"}, {AnimatorConditionMode::Less, "less"},
        {AnimatorConditionMode::Equals, "equals"},   {AnimatorConditionMode::NotEqual, "notEqual"},
    };
};

namespace engine {

// nameHash is left out, as are the derived indices and kinds in the methods below, because
// Finalise recomputes them from the names.
void AnimatorParameter::Reflect(Fields& f) {
    f("name", name);
    f("type", type);
    f("defaultFloat", defaultFloat);
    f("defaultInt", defaultInt);
    f("defaultBool", defaultBool);
}

void AnimatorCondition::Reflect(Fields& f) {
    f("parameter", parameter);
    f("mode", mode);
    f("threshold", threshold);
}

void AnimatorTransition::Reflect(Fields& f) {
    f("to", to);
    f("hasExitTime", hasExitTime);
    f("exitTime", exitTime);
    f("duration", duration);
    f("conditions", conditions);
}

void AnimationClipEvent::Reflect(Fields& f) {
    f("time", time);
    f("function", function);
    f("argument", argument);
}

void PropertyCurve::Reflect(Fields& f) {
    f("target", target);
    f("property", property);
    f("curve", curve);
}

// After Finalise the events are already clamped and sorted, so reflecting the clip out then gives
// those times and that order, not the ones first entered.
void AnimationClip::Reflect(Fields& f) {
    f("name", name);
    f("length", length);
    f("loop", loop);
    f("events", events);
    f("curves", curves);
}

void AnimatorState::Reflect(Fields& f) {
    f("name", name);
    f("speed", speed);
    f("clip", clip);
    f("transitions", transitions);
}

void AnimatorLayer::Reflect(Fields& f) {
    f("name", name);
    f("defaultState", defaultState);
    f("states", states);
}

void AnimatorController::Reflect(Fields& f) {
    f("parameters", parameters);
    f("layers", layers);
    // Linking waits until the whole tree is read, since transitions and conditions refer to other
    // parts of it. It is skipped after read errors, and its own failure is recorded as one more
    // error on the reader.
    if (f.IsReading() && !f.HadErrors()) {
        std::string error;
        if (!Finalise(&error)) f.Fail(error);
    }
}

// Returns nullopt on failure, with all collected messages joined by newlines in error, replacing
// its old text. On success error is left untouched, and it may be null.
std::optional<AnimatorController> AnimatorController::FromJson(const nlohmann::json& json, std::string* error) {
    std::vector<std::string> errors;
    AnimatorController out;
    Fields reader = Fields::Reader(json, errors, nullptr, "controller");
    out.Reflect(reader);
    if (!reader.Finish()) {
        if (error) {
            error->clear();
            for (const std::string& e : errors) *error += (error->empty() ? "" : "\n") + e;
        }
        return std::nullopt;
    }
    return out;
}

}  // namespace engine
