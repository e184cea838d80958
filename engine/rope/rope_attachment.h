#pragma once
// RopeAttachment: pins the particles of one of its rope's groups to a
// target transform. While the target lives, every solver step puts those
// particles on the target's position, where the constraints cannot move
// them (the rest of the rope follows). The target
// is a weak handle: once it is destroyed, or set to none, the attachment
// lets go and the particles fall free with their own inverse masses.
//
// The component lives on the rope's object (or anywhere below the rope's
// solver, naming its rope); a rope may have several.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class Rope;
class RopeSolver;
class Transform;

class RopeAttachment : public Component {
public:
    ~RopeAttachment() override;

    Transform* Target() const { return m_target.Get(); }
    void SetTarget(Transform* target);
    Rope* GetRope() const;
    void SetRope(Rope* rope);
    int Group() const { return m_group; }
    void SetGroup(int group) { m_group = group; }
    // The rope's particle numbers of the group (empty for an unknown group
    // or without a rope).
    const std::vector<int>& ParticleGroupIndices() const;

    void Reflect(Fields& fields) override;
    void OnCreated() override;
    void OnDestroyed() override;

private:
    friend class RopeSolver;
    RopeSolver* m_solver = nullptr;
    Ref<Transform> m_target;
    Ref<Rope> m_rope;
    int m_group = 1;
};

}  // namespace engine
