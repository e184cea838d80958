#pragma once
// PlayerFTUEArrow: the ground arrow at the player's feet that points to the
// next due tutorial step, in the first level only (level index 0).
//
//   first frame  in a later level it switches itself off for good;
//                otherwise it follows its parent, moves under the root of
//                its hierarchy keeping its world placement, and turns active
//   every frame  inactive: the arrow is hidden. Active: with a target
//                (the level controller's GetNextFtueItemTransform) the
//                arrow shows and turns towards it, without one it hides
//   turning      it stands on the followed point + GROUND_Y_OFFSET and its
//                forward is smoothed (m_smoothing seconds) towards the
//                target at the arrow's own height

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

namespace OilField {

class PlayerFTUEArrow : public engine::Component {
public:
    static constexpr float GROUND_Y_OFFSET = 0.075f;

    // Becomes active (starts pointing).
    void StartMovement() { m_isActive = true; }
    bool IsActive() const { return m_isActive; }
    engine::SceneObject* GetSpriteHolder() const { return m_spriteHolder.Get(); }
    void SetSpriteHolder(engine::SceneObject* arrow) { m_spriteHolder = arrow; }
    void SetSmoothing(float seconds) { m_smoothing = seconds; }
    engine::Transform* GetFollowTransform() const { return m_followTransform.Get(); }

    void OnFirstFrame() override;
    void OnUpdate() override;
    void OnDestroyed() override { m_isActive = false; }
    void Reflect(engine::Fields& fields) override;

private:
    void SetArrowShown(bool shown);
    void Turn(const engine::Vector3& target);

    engine::Ref<engine::SceneObject> m_spriteHolder;
    float m_smoothing = 0.1f;
    bool m_isActive = false;
    engine::Vector3 m_currentRotVel;
    engine::Ref<engine::Transform> m_followTransform;
};

}  // namespace OilField
