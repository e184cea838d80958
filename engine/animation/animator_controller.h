#pragma once
// AnimatorController: the data an Animator plays. Layers of named states,
// each state playing one clip (length, loop flag, clip events, property
// curves) at its own speed, with transitions to other states of its layer
// that fire by exit time and/or parameter conditions. Loaded from
// content/Resources/<path>.json or built in code; either way Finalise()
// checks it and resolves names to indices before an Animator uses it.
//
// Content form, the asset file's "fields" (every key optional but names):
//   {"type": "AnimatorController", "fields": {
//     "parameters": [{"name": "Open", "type": "bool" | "int" | "float" | "trigger",
//                     "defaultBool": false, "defaultInt": 0, "defaultFloat": 0}],
//     "layers": [{
//       "name": "Base",
//       "defaultState": "Idle",            // the first state when absent
//       "states": [{
//         "name": "Idle",
//         "speed": 1,
//         "clip": {"name": "idle", "length": 1.5, "loop": true,
//                  "events": [{"time": 0.75, "function": "Processed", "argument": ""}],
//                  "curves": [{"target": "Body/Lid", "property": "localPosition.y",
//                              "curve": <AnimationCurve>}]},
//         "transitions": [{"to": "Process", "hasExitTime": true, "exitTime": 1,
//                          "duration": 0.25,
//                          "conditions": [{"parameter": "Open", "mode": "if", "threshold": 0}]}]
//       }]
//     }]
//   }}
// Condition modes: "if", "ifNot", "greater", "less", "equals", "notEqual".
// Clip event and curve times are clip seconds; exit time and transition
// duration are normalised (fractions of the source state's length). A state
// without a clip (no "clip", or length 0) counts one nominal second for its
// normalised time, so exit times still work on it.
//
// Curve properties: "localPosition.x|y|z", "localScale.x|y|z" and
// "localEulerAngles.x|y|z" (degrees) act on the target's Transform (on a UI
// element position moves its anchored position); "active" switches the
// target's object on while the value is above 0.5 and off otherwise; every
// other name is offered to the target's components that implement
// AnimatedPropertyTarget, which know their own names ("colour.r|g|b|a" of
// graphics and sprite renderers, "material.colour.r|g|b|a" of mesh and
// sprite renderers, "alpha" of canvas groups, "fillAmount" of images). The
// target is a path below the animator's object ("" is the object itself); a
// target that is not there is skipped.
//
// The euler channels of one target are written together as one rotation;
// the channels a clip does not drive keep the target's current angles (as
// Transform::LocalEulerAngles reads them), so a clip spinning a tilted part
// about y leaves its tilt alone.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/animation/animation_curve.h"
#include "engine/content/asset.h"

namespace engine {

class Fields;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
    int nameHash = 0;  // filled by Finalise

    void Reflect(Fields& fields);
};

// If/IfNot test bools and triggers; Greater/Less test ints and floats;
// Equals/NotEqual test ints.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
    int parameterIndex = -1;  // filled by Finalise

    void Reflect(Fields& fields);
};

struct AnimatorTransition {
    std::string to;
    // With an exit time the transition can only start once the source state
    // has played that far (normalised). On a looping state an exit time
    // below 1 is reached again in every loop.
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0;  // normalised, of the source state's length
    // All must hold. A transition with neither exit time nor conditions
    // never fires (it would leave the state at once, every time).
    std::vector<AnimatorCondition> conditions;
    int toIndex = -1;  // filled by Finalise

    void Reflect(Fields& fields);
};

struct AnimationClipEvent {
    float time = 0;  // clip seconds; clamped into the clip by Finalise
    std::string function;
    std::string argument;

    void Reflect(Fields& fields);
};

enum class AnimatedProperty {
    LocalPositionX, LocalPositionY, LocalPositionZ,
    LocalScaleX, LocalScaleY, LocalScaleZ,
    LocalEulerX, LocalEulerY, LocalEulerZ,
    Active,
    // Any other name ("colour.a" of graphics and sprites, "alpha" of canvas
    // groups, "fillAmount" of images, ...) is handed to the target's
    // AnimatedPropertyTarget components, which know their own names.
    Custom,
};

struct PropertyCurve {
    std::string target;    // path below the animator's object; "" = itself
    std::string property;  // see the header comment
    AnimationCurve curve;
    AnimatedProperty kind = AnimatedProperty::Custom;  // filled by Finalise

    void Reflect(Fields& fields);
};

struct AnimationClip {
    std::string name;
    float length = 0;  // seconds; 0 = the state has no clip
    bool loop = false;
    std::vector<AnimationClipEvent> events;  // sorted by time by Finalise
    std::vector<PropertyCurve> curves;

    bool HasClip() const { return length > 0; }

    void Reflect(Fields& fields);
};

struct AnimatorState {
    std::string name;
    float speed = 1;
    AnimationClip clip;
    std::vector<AnimatorTransition> transitions;
    int nameHash = 0;  // filled by Finalise

    // Seconds that make one unit of normalised time.
    float CycleLength() const { return clip.HasClip() ? clip.length : 1.0f; }

    void Reflect(Fields& fields);
};

struct AnimatorLayer {
    std::string name;
    std::string defaultState;  // "" = the first state
    std::vector<AnimatorState> states;
    int defaultStateIndex = -1;  // filled by Finalise; -1 only for a layer without states

    // Index of the state with that name hash, or -1.
    int FindState(int nameHash) const;

    void Reflect(Fields& fields);
};

class AnimatorController : public Asset {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    // Checks names and references and fills the resolved fields. Fails
    // (false, `error` filled) on duplicate or unnamed states or parameters,
    // transitions to unknown states, unknown default states, conditions on
    // unknown parameters or with a mode that does not fit the parameter's
    // type, and negative or non-finite lengths, speeds or times.
    bool Finalise(std::string* error = nullptr);
    bool IsFinalised() const { return m_finalised; }

    // Index of the parameter with that name hash, or -1.
    int FindParameter(int nameHash) const;

    // Reads the content form and finalises; a controller that does not
    // finalise is a read error.
    void Reflect(Fields& fields) override;

    // Parses the "fields" object of the content form (for tools and tests;
    // the asset loader goes through Reflect); nothing, with `error` filled,
    // when the data is malformed.
    static std::optional<AnimatorController> FromJson(const nlohmann::json& json, std::string* error = nullptr);

private:
    bool m_finalised = false;
};

std::optional<AnimatedProperty> ParseAnimatedProperty(std::string_view name);

}  // namespace engine
