#include "engine/render/camera_brain.h"

#include "engine/core/engine.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/render/camera_rig.h"

namespace engine {

namespace {
CameraPose Mix(const CameraPose& a, const CameraPose& b, float w) {
    return {Vector3::LerpUnclamped(a.position, b.position, w), Quaternion::Slerp(a.rotation, b.rotation, w),
            Mathf::LerpUnclamped(a.fieldOfView, b.fieldOfView, w)};
}
}  // namespace

float CameraBlend::Weight(float t) const {
    t = Mathf::Clamp01(t);
    switch (m_style) {
        case CameraBlendStyle::CUT: return 1.0f;
        case CameraBlendStyle::LINEAR: return t;
        case CameraBlendStyle::EASE_IN: return t * t;
        case CameraBlendStyle::EASE_OUT: return 1.0f - (1.0f - t) * (1.0f - t);
        case CameraBlendStyle::EASE_IN_OUT: return t * t * (3.0f - 2.0f * t);
    }
    return t;
}

CameraBlend CameraBrain::BlendBetween(const VirtualCamera* from, const VirtualCamera* to) const {
    const std::string& fromName = from ? from->GetObject().Name() : std::string();
    const std::string& toName = to ? to->GetObject().Name() : std::string();
    const CameraBlendRule* toOnly = nullptr;
    const CameraBlendRule* fromOnly = nullptr;
    for (const CameraBlendRule& rule : m_customBlends) {
        const bool fromMatches = !rule.m_from.empty() && from && rule.m_from == fromName;
        const bool toMatches = !rule.m_to.empty() && to && rule.m_to == toName;
        if (fromMatches && toMatches) return rule.m_blend;
        if (!toOnly && toMatches && rule.m_from.empty()) toOnly = &rule;
        if (!fromOnly && fromMatches && rule.m_to.empty()) fromOnly = &rule;
    }
    if (toOnly) return toOnly->m_blend;
    if (fromOnly) return fromOnly->m_blend;
    return m_defaultBlend;
}

bool CameraBrain::IsBlending() const {
    if (m_blending) return true;
    // A priority change the brain has not seen yet is a blend about to start.
    if (!m_shownAny || !IsActiveAndEnabled()) return false;
    const CameraRig* rig = GetEngine().FindSubsystem<CameraRig>();
    VirtualCamera* best = rig ? rig->Best() : nullptr;
    VirtualCamera* active = m_active.Get();
    return best && best != active && !BlendBetween(active, best).IsCut();
}

float CameraBrain::BlendProgress() const {
    if (!m_blending) return 1.0f;
    return Mathf::Clamp01(m_blendElapsed / m_blend.m_time);
}

void CameraBrain::OnLateUpdate() {
    const FrameTime& time = GetEngine().GetTime();
    ManualUpdate(m_ignoreTimeScale ? time.UnscaledDelta() : time.Delta());
}

void CameraBrain::ManualUpdate(float dt) {
    CameraRig& rig = GetEngine().GetSubsystem<CameraRig>();
    VirtualCamera* best = rig.Best();
    VirtualCamera* previous = m_active.Get();
    const bool switched = best && best != previous;
    if (switched) {
        const CameraBlend blend = BlendBetween(previous, best);
        if (!m_shownAny || blend.IsCut()) {
            m_blending = false;
        } else {
            // From the camera shown so far when it is still whole and no blend
            // is running, else from what is on screen now.
            m_blendFrom = m_blending ? Ref<VirtualCamera>() : m_active;
            m_blendFromPose = m_output;
            m_blend = blend;
            m_blendElapsed = 0;
            m_blending = true;
        }
        m_active = best;
    }

    // Every live camera follows its targets; only the ones on screen ease,
    // the others wait at their follow points ready to be cut or blended to.
    VirtualCamera* shown = m_active.Get();
    for (VirtualCamera* camera : rig.Cameras()) {
        const bool onScreen = camera == shown || (m_blending && camera == m_blendFrom.Get());
        camera->UpdatePose(dt, onScreen && !(switched && camera == shown));
    }

    if (switched) {
        m_shownAny = true;
        cameraActivated.Send(best, previous);
    }
    if (!shown) {
        m_blending = false;
        return;  // nothing live: the main camera keeps its pose
    }

    if (m_blending) {
        m_blendElapsed += dt > 0 ? dt : 0;
        if (VirtualCamera* from = m_blendFrom.Get()) m_blendFromPose = from->Pose();
        // A hair of slack so that a blend of N frames ends on its Nth frame.
        if (m_blendElapsed >= m_blend.m_time - 1e-4f) {
            m_blending = false;
            m_blendFrom.Reset();
            m_output = shown->Pose();
        } else {
            m_output = Mix(m_blendFromPose, shown->Pose(), m_blend.Weight(m_blendElapsed / m_blend.m_time));
        }
    } else {
        m_output = shown->Pose();
    }
    Apply();
}

void CameraBrain::Apply() {
    GetTransform().SetPositionAndRotation(m_output.position, m_output.rotation);
    if (Camera* camera = GetComponent<Camera>()) camera->SetFieldOfView(m_output.fieldOfView);
}

void CameraBrain::Reflect(Fields& f) {
    f("m_defaultBlend", m_defaultBlend);
    f("m_customBlends", m_customBlends);
    f("m_ignoreTimeScale", m_ignoreTimeScale);
}

}  // namespace engine
