#pragma once
// VirtualCamera is one candidate view of the camera rig. It does not draw:
// the CameraBrain on the main camera shows the live virtual camera with the
// highest priority and blends when that changes.
//
// A virtual camera's pose is its own Transform, which it moves itself:
//   position  follow target's position + m_followOffset (world space),
//             eased towards with time constant m_damping while the camera
//             is live; without a follow target, the authored position
//   rotation  looking at the look-at target (+ m_lookAtOffset); without
//             one, the authored rotation
// A target that is destroyed is simply no longer followed: the camera stays
// at its last pose. Priority ties go to the camera whose priority changed
// (or which was enabled) last.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

class CameraRig;

// What a camera shows: where it stands, where it looks, how wide.
struct CameraPose {
    Vector3 position;
    Quaternion rotation = Quaternion::Identity();
    float fieldOfView = 40.0f;
};

class VirtualCamera : public Component {
public:
    int Priority() const { return m_priority; }
    // A changed value makes this camera the latest among its equals.
    void SetPriority(int priority);
    // Order of the last priority change or enable; higher is later.
    uint64_t PriorityStamp() const { return m_priorityStamp; }

    Transform* FollowTarget() const { return m_follow.Get(); }
    void SetFollowTarget(Transform* target);
    const Vector3& FollowOffset() const { return m_followOffset; }
    void SetFollowOffset(const Vector3& offset) { m_followOffset = offset; }
    // Seconds; 0 follows rigidly.
    float Damping() const { return m_damping; }
    void SetDamping(float seconds) { m_damping = seconds > 0 ? seconds : 0; }

    Transform* LookAtTarget() const { return m_lookAt.Get(); }
    void SetLookAtTarget(Transform* target);
    const Vector3& LookAtOffset() const { return m_lookAtOffset; }
    void SetLookAtOffset(const Vector3& offset) { m_lookAtOffset = offset; }

    float FieldOfView() const { return m_fieldOfView; }
    // Clamped to (0, 179] degrees.
    void SetFieldOfView(float degrees);

    // The pose as of the last update (the Transform and the field of view).
    CameraPose Pose() const;

    // Moves the camera onto its targets; `damp` eases the follow, otherwise
    // it lands on the follow point at once. Runs at most once per frame
    // (the brain calls it); `force` runs it again.
    void UpdatePose(float dt, bool damp, bool force = false);

    void OnEnabled() override;
    void OnDisabled() override;
    void Reflect(Fields& fields) override;

private:
    friend class CameraRig;
    int m_priority = 10;
    Ref<Transform> m_follow;
    Vector3 m_followOffset;
    float m_damping = 0;
    Ref<Transform> m_lookAt;
    Vector3 m_lookAtOffset;
    float m_fieldOfView = 40.0f;

    CameraRig* m_rig = nullptr;
    uint64_t m_priorityStamp = 0;
    int64_t m_updatedFrame = -1;
};

}  // namespace engine
