/*
 * Evaluates keyframed curves by cubic Hermite interpolation and converts them to and from JSON.
 * Evaluate first brings the time into the key range by the wrap modes, then EvaluateInside finds
 * the segment by binary search and blends its two keys. That search needs m_keys in time order,
 * which the constructor and AddKey maintain. FromJson checks the keys, sorts them and derives
 * absent tangents before it builds the curve; a failure travels back as an empty result with a
 * message, which the field codec hands on.
 */
#include "engine/animation/animation_curve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include <nlohmann/json.hpp>

#include "engine/content/fields.h"

namespace engine {

namespace {

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Maps `time` into [start, end] for repeating wrap modes.
float WrapTime(float time, float start, float end, CurveWrapMode mode) {
    const float span = end - start;
    // Also true for a NaN span, and keeps fmod from dividing by zero when the keys share one time.
    if (!(span > 0)) return start;
    switch (mode) {
        case CurveWrapMode::Clamp:
            return std::clamp(time, start, end);
        case CurveWrapMode::Loop: {
            // fmod keeps the sign of its first operand, so times before the start need one span
            // added: with keys from 0 to 2, -0.5 becomes 1.5.
            float offset = std::fmod(time - start, span);
            if (offset < 0) offset += span;
            return start + offset;
        }
        case CurveWrapMode::PingPong: {
            // A full cycle is there and back, twice the span. With keys from 0 to 2, time 3 is one
            // past the turn and maps to 1.
            float offset = std::fmod(time - start, 2 * span);
            if (offset < 0) offset += 2 * span;
            return offset <= span ? start + offset : end - (offset - span);
        }
    }
    return start;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : m_keys(std::move(keys)) {
    // A stable sort keeps keys of equal time in the order given. That order counts: the curve runs
    // towards the first of them and continues from the last, which makes a jump.
    std::stable_sort(m_keys.begin(), m_keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Tangents equal to the slope reduce the Hermite blend to a straight line. Equal times would
    // divide by zero, so they get slope 0.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    // Flat tangents at both ends give a slow start and finish: a quarter of the way through the
    // time, about 0.156 of the change is done.
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

int AnimationCurve::AddKey(const Keyframe& key) {
    // The new key goes behind keys of the same time, so its value is the one read at that time.
    // The returned index holds until another key is inserted or removed before it.
    auto at = std::upper_bound(m_keys.begin(), m_keys.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    at = m_keys.insert(at, key);
    return static_cast<int>(at - m_keys.begin());
}

int AnimationCurve::AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= Length()) return;
    m_keys.erase(m_keys.begin() + index);
}

float AnimationCurve::Evaluate(float time) const {
    if (m_keys.empty()) return 0;
    // NaN is caught here because its comparisons are false, which would carry it through the
    // search to the last key.
    if (m_keys.size() == 1 || std::isnan(time)) return m_keys.front().value;
    const float start = m_keys.front().time;
    const float end = m_keys.back().time;
    // A time exactly on an end is not wrapped. Looping over keys from 0 to 2, time 2 still gives
    // the last key's value, while time 4 gives the first key's.
    if (time < start) {
        if (m_preWrap == CurveWrapMode::Clamp) return m_keys.front().value;
        time = WrapTime(time, start, end, m_preWrap);
    } else if (time > end) {
        if (m_postWrap == CurveWrapMode::Clamp) return m_keys.back().value;
        time = WrapTime(time, start, end, m_postWrap);
    }
    return EvaluateInside(time);
}

float AnimationCurve::EvaluateInside(float time) const {
    // First key strictly after `time`; the segment is the one before it.
    auto next = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    if (next == m_keys.begin()) return m_keys.front().value;
    // Reached when the time is that of the last key, as no key lies strictly after it.
    if (next == m_keys.end()) return m_keys.back().value;
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    const float span = b.time - a.time;
    if (!(span > 0)) return b.value;
    // An infinite tangent on either side of the segment makes a step: the left value holds until
    // the next key's time. In the formula below it would yield infinity or NaN.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    // Position within the segment, from 0 up to but not including 1; the four weights below are
    // the cubic Hermite basis.
    const float s = (time - a.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time, so they are scaled by the span. From (0, 0) to (2, 10)
    // with both tangents 5, time 0.5 gives s = 0.25 and 1.40625 + 1.5625 - 0.46875 = 2.5, on the
    // straight line.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

// ToJson writes these names and ParseCurveWrapMode reads them back, case included, so the two must
// change together.
const char* CurveWrapModeName(CurveWrapMode mode) {
    switch (mode) {
        case CurveWrapMode::Clamp: return "clamp";
        case CurveWrapMode::Loop: return "loop";
        case CurveWrapMode::PingPong: return "pingPong";
    }
    return "clamp";
}

std::optional<CurveWrapMode> ParseCurveWrapMode(std::string_view text) {
    if (text == "clamp") return CurveWrapMode::Clamp;
    if (text == "loop") return CurveWrapMode::Loop;
    if (text == "pingPong") return CurveWrapMode::PingPong;
    return std::nullopt;
}

// Takes either a bare array of keys, which leaves the wrap modes at their defaults, or an object.
// An object without "keys" is accepted and gives an empty curve, which evaluates to 0. `error` may
// be null and is written only on failure.
std::optional<AnimationCurve> AnimationCurve::FromJson(const nlohmann::json& json, std::string* error) {
    const nlohmann::json* keys = nullptr;
    if (json.is_array()) {
        keys = &json;
    } else if (json.is_object()) {
        auto it = json.find("keys");
        if (it == json.end()) {
            keys = nullptr;
        } else if (!it->is_array()) {
            SetError(error, "curve \"keys\" must be an array");
            return std::nullopt;
        } else {
            keys = &*it;
        }
    } else {
        SetError(error, "a curve must be an object or an array of keys");
        return std::nullopt;
    }

    // The flags tell an absent tangent from one given as 0; absent ones can be filled in only
    // after sorting, when the neighbours are known.
    struct Parsed {
        Keyframe key;
        bool hasIn = false;
        bool hasOut = false;
    };
    std::vector<Parsed> parsed;
    if (keys) {
        for (size_t i = 0; i < keys->size(); ++i) {
            const nlohmann::json& k = (*keys)[i];
            const std::string where = "curve key " + std::to_string(i);
            if (!k.is_object()) {
                SetError(error, where + " must be an object");
                return std::nullopt;
            }
            auto time = k.find("time");
            auto value = k.find("value");
            if (time == k.end() || !time->is_number() || value == k.end() || !value->is_number()) {
                SetError(error, where + " needs numeric \"time\" and \"value\"");
                return std::nullopt;
            }
            Parsed p;
            p.key.time = time->get<float>();
            p.key.value = value->get<float>();
            // A JSON number can exceed the float range, such as 1e300, and an infinite time or
            // value would spoil the slopes and the interpolation.
            if (!std::isfinite(p.key.time) || !std::isfinite(p.key.value)) {
                SetError(error, where + " has a time or value out of range");
                return std::nullopt;
            }
            for (auto [name, slot, flag] : {std::tuple{"inTangent", &p.key.inTangent, &p.hasIn},
                                            std::tuple{"outTangent", &p.key.outTangent, &p.hasOut}}) {
                auto t = k.find(name);
                if (t == k.end()) continue;
                if (t->is_number()) {
                    *slot = t->get<float>();
                } else if (t->is_string() && (*t == "infinity" || *t == "-infinity")) {
                    *slot = *t == "infinity" ? std::numeric_limits<float>::infinity()
                                             : -std::numeric_limits<float>::infinity();
                } else {
                    SetError(error, where + " has a non-numeric \"" + name + "\"");
                    return std::nullopt;
                }
                *flag = true;
            }
            parsed.push_back(p);
        }
    }
    // Sorted before the slopes are taken, since these use the neighbours in time, not in file
    // order.
    std::stable_sort(parsed.begin(), parsed.end(),
                     [](const Parsed& a, const Parsed& b) { return a.key.time < b.key.time; });
    std::vector<Keyframe> out;
    out.reserve(parsed.size());
    for (size_t i = 0; i < parsed.size(); ++i) {
        Keyframe k = parsed[i].key;
        auto slope = [&](size_t a, size_t b) {
            const float span = parsed[b].key.time - parsed[a].key.time;
            return span > 0 ? (parsed[b].key.value - parsed[a].key.value) / span : 0.0f;
        };
        // An absent tangent takes the slope of the segment on its own side; an end key borrows its
        // only segment, and a lone key gets 0. For keys (0, 0), (1, 2) and (3, 2) the middle one
        // arrives with slope 2 and leaves with 0, so the curve runs in straight lines.
        if (!parsed[i].hasIn) k.inTangent = i > 0 ? slope(i - 1, i) : (i + 1 < parsed.size() ? slope(i, i + 1) : 0);
        if (!parsed[i].hasOut)
            k.outTangent = i + 1 < parsed.size() ? slope(i, i + 1) : (i > 0 ? slope(i - 1, i) : 0);
        out.push_back(k);
    }

    AnimationCurve curve(std::move(out));
    if (json.is_object()) {
        for (auto [name, slot] : {std::pair{"preWrapMode", &curve.m_preWrap}, std::pair{"postWrapMode", &curve.m_postWrap}}) {
            auto it = json.find(name);
            if (it == json.end()) continue;
            // Stays empty for a non-string as well as for an unknown name, so both fail with the
            // same message.
            std::optional<CurveWrapMode> mode;
            if (it->is_string()) mode = ParseCurveWrapMode(it->get<std::string>());
            if (!mode) {
                SetError(error, std::string("curve \"") + name + "\" must be \"clamp\", \"loop\" or \"pingPong\"");
                return std::nullopt;
            }
            *slot = *mode;
        }
    }
    return curve;
}

nlohmann::json AnimationCurve::ToJson() const {
    nlohmann::json keys = nlohmann::json::array();
    for (const Keyframe& k : m_keys) {
        nlohmann::json j{{"time", k.time}, {"value", k.value}};
        // JSON has no infinity, so stepped tangents are written as text.
        auto tangent = [](float v) -> nlohmann::json {
            if (std::isfinite(v)) return v;
            return v > 0 ? "infinity" : "-infinity";
        };
        // Both tangents are written even where FromJson had derived them, so reading back does not
        // compute them anew.
        j["inTangent"] = tangent(k.inTangent);
        j["outTangent"] = tangent(k.outTangent);
        keys.push_back(std::move(j));
    }
    return nlohmann::json{{"keys", std::move(keys)},
                          {"preWrapMode", CurveWrapModeName(m_preWrap)},
                          {"postWrapMode", CurveWrapModeName(m_postWrap)}};
}

bool FieldCodec<AnimationCurve>::Read(const nlohmann::json& in, AnimationCurve& out, Fields& f) {
    std::string error;
    auto curve = AnimationCurve::FromJson(in, &error);
    // On failure `out` keeps the curve it had.
    if (!curve) return f.Fail(error);
    out = std::move(*curve);
    return true;
}

nlohmann::json FieldCodec<AnimationCurve>::Write(const AnimationCurve& value, Fields&) { return value.ToJson(); }

}  // namespace engine
