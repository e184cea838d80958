#include "engine/animation/animator_controller.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/animation/animator.h"

namespace engine {

namespace {

bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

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

std::optional<AnimatedProperty> ParseAnimatedProperty(std::string_view name) {
    static const std::pair<std::string_view, AnimatedProperty> known[] = {
        {"localPosition.x", AnimatedProperty::LocalPositionX}, {"localPosition.y", AnimatedProperty::LocalPositionY},
        {"localPosition.z", AnimatedProperty::LocalPositionZ}, {"localScale.x", AnimatedProperty::LocalScaleX},
        {"localScale.y", AnimatedProperty::LocalScaleY},       {"localScale.z", AnimatedProperty::LocalScaleZ},
    };
    for (const auto& [text, kind] : known)
        if (text == name) return kind;
    if (name.empty()) return std::nullopt;
    return AnimatedProperty::Custom;
}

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

bool AnimatorController::Finalise(std::string* error) {
    m_finalised = false;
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
        if (layer.defaultState.empty()) {
            layer.defaultStateIndex = layer.states.empty() ? -1 : 0;
        } else {
            layer.defaultStateIndex = layer.FindState(Animator::StringToHash(layer.defaultState));
            if (layer.defaultStateIndex < 0)
                return Fail(error, where + ": default state \"" + layer.defaultState + "\" does not exist");
        }

        for (AnimatorState& state : layer.states) {
            const std::string at = where + ", state \"" + state.name + "\"";
            if (!std::isfinite(state.speed)) return Fail(error, at + ": speed must be finite");
            AnimationClip& clip = state.clip;
            if (!IsNonNegativeFinite(clip.length)) return Fail(error, at + ": clip length must be 0 or more");
            for (AnimationClipEvent& e : clip.events) {
                if (!std::isfinite(e.time)) return Fail(error, at + ": an event time is not finite");
                if (e.function.empty()) return Fail(error, at + ": an event has no function name");
                // Outside the clip an event could never be crossed on a loop
                // and would be crossed at odd moments otherwise.
                e.time = std::clamp(e.time, 0.0f, clip.length);
            }
            std::stable_sort(clip.events.begin(), clip.events.end(),
                             [](const AnimationClipEvent& a, const AnimationClipEvent& b) { return a.time < b.time; });
            for (PropertyCurve& c : clip.curves) {
                auto kind = ParseAnimatedProperty(c.property);
                if (!kind) return Fail(error, at + ": a curve has no property");
                c.kind = *kind;
            }
            for (AnimatorTransition& t : state.transitions) {
                const std::string tr = at + ", transition to \"" + t.to + "\"";
                t.toIndex = layer.FindState(Animator::StringToHash(t.to));
                if (t.toIndex < 0) return Fail(error, tr + ": no such state");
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

namespace {

// Small typed readers that name the offending path in their error.
class Reader {
public:
    explicit Reader(std::string* error) : m_error(error) {}

    bool Fail(const std::string& path, const std::string& text) {
        if (m_error) *m_error = path + ": " + text;
        return false;
    }
    bool Object(const nlohmann::json& j, const std::string& path) {
        return j.is_object() || Fail(path, "must be an object");
    }
    bool String(const nlohmann::json& j, const char* key, std::string& out, const std::string& path,
                bool required = false) {
        auto it = j.find(key);
        if (it == j.end()) return !required || Fail(path, std::string("\"") + key + "\" is required");
        if (!it->is_string()) return Fail(path, std::string("\"") + key + "\" must be text");
        out = it->get<std::string>();
        return true;
    }
    bool Number(const nlohmann::json& j, const char* key, float& out, const std::string& path) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_number()) return Fail(path, std::string("\"") + key + "\" must be a number");
        out = it->get<float>();
        return true;
    }
    bool Bool(const nlohmann::json& j, const char* key, bool& out, const std::string& path) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_boolean()) return Fail(path, std::string("\"") + key + "\" must be true or false");
        out = it->get<bool>();
        return true;
    }
    // Visits each element of an optional array member.
    template <class F>
    bool Each(const nlohmann::json& j, const char* key, const std::string& path, F&& visit) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_array()) return Fail(path, std::string("\"") + key + "\" must be an array");
        for (size_t i = 0; i < it->size(); ++i) {
            const std::string at = path + "." + key + "[" + std::to_string(i) + "]";
            if (!Object((*it)[i], at) || !visit((*it)[i], at)) return false;
        }
        return true;
    }

private:
    std::string* m_error;
};

std::optional<AnimatorParameterType> ParseParameterType(const std::string& text) {
    if (text == "float") return AnimatorParameterType::Float;
    if (text == "int") return AnimatorParameterType::Int;
    if (text == "bool") return AnimatorParameterType::Bool;
    if (text == "trigger") return AnimatorParameterType::Trigger;
    return std::nullopt;
}

std::optional<AnimatorConditionMode> ParseConditionMode(const std::string& text) {
    if (text == "if") return AnimatorConditionMode::If;
    if (text == "ifNot") return AnimatorConditionMode::IfNot;
    if (text == "greater") return AnimatorConditionMode::Greater;
    if (text == "less") return AnimatorConditionMode::Less;
    if (text == "equals") return AnimatorConditionMode::Equals;
    if (text == "notEqual") return AnimatorConditionMode::NotEqual;
    return std::nullopt;
}

}  // namespace

std::optional<AnimatorController> AnimatorController::FromJson(const nlohmann::json& json, std::string* error) {
    Reader r(error);
    AnimatorController out;
    if (!r.Object(json, "controller")) return std::nullopt;

    bool ok = r.Each(json, "parameters", "controller", [&](const nlohmann::json& j, const std::string& at) {
        AnimatorParameter p;
        std::string type = "bool";
        if (!r.String(j, "name", p.name, at, true) || !r.String(j, "type", type, at)) return false;
        auto parsed = ParseParameterType(type);
        if (!parsed) return r.Fail(at, "type \"" + type + "\" is not bool, int, float or trigger");
        p.type = *parsed;
        auto def = j.find("default");
        if (def != j.end()) {
            switch (p.type) {
                case AnimatorParameterType::Bool:
                case AnimatorParameterType::Trigger:
                    if (!def->is_boolean()) return r.Fail(at, "\"default\" must be true or false");
                    p.defaultBool = def->get<bool>();
                    break;
                case AnimatorParameterType::Int:
                    if (!def->is_number_integer()) return r.Fail(at, "\"default\" must be a whole number");
                    if (def->is_number_unsigned() ? def->get<uint64_t>() > INT32_MAX
                                                  : (def->get<int64_t>() > INT32_MAX || def->get<int64_t>() < INT32_MIN))
                        return r.Fail(at, "\"default\" is out of range");
                    p.defaultInt = def->get<int>();
                    break;
                case AnimatorParameterType::Float:
                    if (!def->is_number()) return r.Fail(at, "\"default\" must be a number");
                    p.defaultFloat = def->get<float>();
                    break;
            }
        }
        out.parameters.push_back(std::move(p));
        return true;
    });
    if (!ok) return std::nullopt;

    ok = r.Each(json, "layers", "controller", [&](const nlohmann::json& j, const std::string& at) {
        AnimatorLayer layer;
        if (!r.String(j, "name", layer.name, at) || !r.String(j, "defaultState", layer.defaultState, at)) return false;
        bool statesOk = r.Each(j, "states", at, [&](const nlohmann::json& sj, const std::string& sat) {
            AnimatorState state;
            if (!r.String(sj, "name", state.name, sat, true) || !r.Number(sj, "speed", state.speed, sat)) return false;
            auto clipIt = sj.find("clip");
            if (clipIt != sj.end()) {
                const std::string cat = sat + ".clip";
                const nlohmann::json& cj = *clipIt;
                AnimationClip& clip = state.clip;
                if (!r.Object(cj, cat) || !r.String(cj, "name", clip.name, cat) ||
                    !r.Number(cj, "length", clip.length, cat) || !r.Bool(cj, "loop", clip.loop, cat))
                    return false;
                bool inner = r.Each(cj, "events", cat, [&](const nlohmann::json& ej, const std::string& eat) {
                    AnimationClipEvent e;
                    if (!r.Number(ej, "time", e.time, eat) || !r.String(ej, "function", e.function, eat, true) ||
                        !r.String(ej, "argument", e.argument, eat))
                        return false;
                    clip.events.push_back(std::move(e));
                    return true;
                });
                inner = inner && r.Each(cj, "curves", cat, [&](const nlohmann::json& kj, const std::string& kat) {
                    PropertyCurve c;
                    if (!r.String(kj, "target", c.target, kat) || !r.String(kj, "property", c.property, kat, true))
                        return false;
                    auto curveIt = kj.find("curve");
                    if (curveIt == kj.end()) return r.Fail(kat, "\"curve\" is required");
                    std::string curveError;
                    auto curve = AnimationCurve::FromJson(*curveIt, &curveError);
                    if (!curve) return r.Fail(kat + ".curve", curveError);
                    c.curve = std::move(*curve);
                    clip.curves.push_back(std::move(c));
                    return true;
                });
                if (!inner) return false;
            }
            bool transitionsOk = r.Each(sj, "transitions", sat, [&](const nlohmann::json& tj, const std::string& tat) {
                AnimatorTransition t;
                if (!r.String(tj, "to", t.to, tat, true) || !r.Bool(tj, "hasExitTime", t.hasExitTime, tat) ||
                    !r.Number(tj, "exitTime", t.exitTime, tat) || !r.Number(tj, "duration", t.duration, tat))
                    return false;
                bool conditionsOk = r.Each(tj, "conditions", tat, [&](const nlohmann::json& cj, const std::string& cat) {
                    AnimatorCondition c;
                    std::string mode;
                    if (!r.String(cj, "parameter", c.parameter, cat, true) || !r.String(cj, "mode", mode, cat, true) ||
                        !r.Number(cj, "threshold", c.threshold, cat))
                        return false;
                    auto parsed = ParseConditionMode(mode);
                    if (!parsed)
                        return r.Fail(cat, "mode \"" + mode + "\" is not if, ifNot, greater, less, equals or notEqual");
                    c.mode = *parsed;
                    t.conditions.push_back(std::move(c));
                    return true;
                });
                if (!conditionsOk) return false;
                state.transitions.push_back(std::move(t));
                return true;
            });
            if (!transitionsOk) return false;
            layer.states.push_back(std::move(state));
            return true;
        });
        if (!statesOk) return false;
        out.layers.push_back(std::move(layer));
        return true;
    });
    if (!ok) return std::nullopt;

    std::string finaliseError;
    if (!out.Finalise(&finaliseError)) {
        if (error) *error = "controller: " + finaliseError;
        return std::nullopt;
    }
    return out;
}

}  // namespace engine
