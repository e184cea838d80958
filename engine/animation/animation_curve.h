#pragma once
// AnimationCurve: an editor-style float curve made of keyframes joined by
// cubic Hermite segments. Clips use it to drive transform components and
// colour alphas over clip time; gameplay code uses it for tuning tables
// (cost per level, ease shapes) read from content.
//
// Before the first key and after the last one the curve follows its wrap
// modes: Clamp holds the end value, Loop repeats the keyed span, PingPong
// repeats it mirrored. A curve without keys evaluates to 0.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    // Slopes (value per second) leaving the key backwards and forwards. An
    // infinite tangent on either side of a segment makes it a step that
    // holds the earlier key's value.
    float inTangent = 0;
    float outTangent = 0;

    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

enum class CurveWrapMode { Clamp, Loop, PingPong };

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat at both ends: eases out of v0 and into v1.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    // `value` from t0 to t1.
    static AnimationCurve Constant(float t0, float t1, float value);

    float Evaluate(float time) const;

    // Keeps the keys ordered by time; answers the new key's index. Keys that
    // share a time are kept in insertion order.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value);
    // Out-of-range indices are ignored.
    void RemoveKey(int index);
    const std::vector<Keyframe>& Keys() const { return m_keys; }
    int Length() const { return static_cast<int>(m_keys.size()); }

    CurveWrapMode PreWrapMode() const { return m_preWrap; }
    CurveWrapMode PostWrapMode() const { return m_postWrap; }
    void SetPreWrapMode(CurveWrapMode mode) { m_preWrap = mode; }
    void SetPostWrapMode(CurveWrapMode mode) { m_postWrap = mode; }

    // Content form:
    //   {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 1}, ...],
    //    "preWrapMode": "clamp" | "loop" | "pingPong", "postWrapMode": ...}
    // A key that leaves out a tangent gets the straight-line slope towards
    // its neighbour on that side, so a list of bare (time, value) keys reads
    // as a polyline. A stepped tangent is written "infinity" (or
    // "-infinity"). A bare array of keys is accepted in place of the object.
    // Answers nothing and fills `error` for malformed input.
    static std::optional<AnimationCurve> FromJson(const nlohmann::json& json, std::string* error = nullptr);
    nlohmann::json ToJson() const;

    friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

private:
    float EvaluateInside(float time) const;

    std::vector<Keyframe> m_keys;
    CurveWrapMode m_preWrap = CurveWrapMode::Clamp;
    CurveWrapMode m_postWrap = CurveWrapMode::Clamp;
};

const char* CurveWrapModeName(CurveWrapMode mode);
std::optional<CurveWrapMode> ParseCurveWrapMode(std::string_view text);

// Lets Reflect functions list curves: f("m_costCurve", m_costCurve), in the
// content form above.
class Fields;
template <class T>
struct FieldCodec;
template <>
struct FieldCodec<AnimationCurve> {
    static bool Read(const nlohmann::json& in, AnimationCurve& out, Fields& f);
    static nlohmann::json Write(const AnimationCurve& value, Fields& f);
};

}  // namespace engine
