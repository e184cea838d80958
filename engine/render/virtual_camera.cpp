/*
 * Moves a camera's own Transform onto its follow and look-at targets and hands out the result as a
 * pose. UpdatePose does the moving, while Pose only reads, so a fresh pose needs an update first.
 * Enabling registers the camera with the CameraRig, whose stamps SetPriority uses to mark the
 * latest change.
 */
#include "engine/render/virtual_camera.h"

#include <cmath>

#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/render/camera_rig.h"

namespace engine {

void VirtualCamera::SetPriority(int priority) {
    // Setting the same priority again takes no new stamp, so the order among equals stays as it
    // was.
    if (priority == m_priority) return;
    m_priority = priority;
    if (m_rig) m_priorityStamp = m_rig->NextStamp();
}

void VirtualCamera::SetFollowTarget(Transform* target) {
    m_follow = target ? Ref<Transform>(target, target->GetObject()) : Ref<Transform>();
}

void VirtualCamera::SetLookAtTarget(Transform* target) {
    m_lookAt = target ? Ref<Transform>(target, target->GetObject()) : Ref<Transform>();
}

void VirtualCamera::SetFieldOfView(float degrees) {
    // The negated test also catches NaN, which a plain comparison would let through to the stored
    // value.
    if (!(degrees > 1e-3f)) degrees = 1e-3f;
    m_fieldOfView = degrees > 179.0f ? 179.0f : degrees;
}

CameraPose VirtualCamera::Pose() const {
    const Transform& t = GetTransform();
    return {t.Position(), t.Rotation(), m_fieldOfView};
}

void VirtualCamera::UpdatePose(float dt, bool damp, bool force) {
    const int64_t frame = GetEngine().GetTime().FrameCount();
    if (!force && frame == m_updatedFrame) return;
    m_updatedFrame = frame;
    Transform& own = GetTransform();
    Vector3 position = own.Position();
    if (Transform* follow = m_follow.Get()) {
        const Vector3 wanted = follow->Position() + m_followOffset;
        if (damp && m_damping > 0) {
            // Exponential approach: the same lag whatever the frame rate.
            const float keep = dt > 0 ? std::exp(-dt / m_damping) : 1.0f;
            // With damping 0.5 and dt 0.5, keep is exp(-1), about 0.37, so a gap of 10 units
            // shrinks to 3.7.
            position = wanted + (position - wanted) * keep;
        } else {
            position = wanted;
        }
        own.SetPosition(position);
    }
    if (Transform* look = m_lookAt.Get()) {
        const Vector3 direction = look->Position() + m_lookAtOffset - position;
        // A target practically at the camera gives no direction to look along, so the last
        // rotation stays.
        if (direction.SqrLength() > 1e-10f) own.SetRotation(Quaternion::LookRotation(direction));
    }
}

void VirtualCamera::OnEnabled() { GetEngine().GetSubsystem<CameraRig>().Register(*this); }

void VirtualCamera::OnDisabled() {
    if (m_rig) m_rig->Unregister(*this);
}

void VirtualCamera::Reflect(Fields& f) {
    f("m_priority", m_priority);
    f("m_follow", m_follow);
    f("m_followOffset", m_followOffset);
    f("m_damping", m_damping);
    f("m_lookAt", m_lookAt);
    f("m_lookAtOffset", m_lookAtOffset);
    f("m_fieldOfView", m_fieldOfView);
    if (f.IsReading()) {
        // Reading writes the fields directly, so the setters run here to apply their limits.
        SetDamping(m_damping);
        SetFieldOfView(m_fieldOfView);
    }
}

}  // namespace engine
