#pragma once
// RopeDraggingController: the hose's end handling. At its first frame it
// finds the rope, its length cursor and the pulser among its children,
// pays the rope out to m_maxRopeLength, puts the handle where the rope's
// end particle lies, makes the end attachment follow the handle and
// switches the rope's solver off (the hose is still appearing).
// m_maxMovementRadius is how far the player may walk from the hose while
// holding it.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Rope;
class RopeAttachment;
class RopeCursor;
class RopeSolver;
}  // namespace engine

namespace OilField {

class RopeSizePulser;

class RopeDraggingController : public engine::Component {
public:
    float MaxRopeLength() const { return m_maxRopeLength; }
    float MaxMoveRadius() const { return m_maxMovementRadius; }
    engine::Transform* GetRopeEnd() const { return m_ropeEndTransform.Get(); }
    engine::RopeAttachment* GetEndAttachment() const { return m_endAttachment.Get(); }
    engine::RopeAttachment* GetExtendedEndAttachment() const { return m_extendedEndAttachment.Get(); }
    engine::Rope* GetRope() const { return m_rope.Get(); }
    engine::RopeSolver* GetSolver() const;

    void SetParts(engine::Transform* handle, engine::RopeAttachment* end, engine::RopeAttachment* extended);

    void Reflect(engine::Fields& fields) override;
    void OnFirstFrame() override;

private:
    engine::Ref<engine::Transform> m_ropeEndTransform;
    engine::Ref<engine::RopeAttachment> m_endAttachment;
    engine::Ref<engine::RopeAttachment> m_extendedEndAttachment;
    float m_maxRopeLength = 12;
    float m_maxMovementRadius = 25;
    engine::Ref<engine::Rope> m_rope;
    engine::Ref<engine::RopeCursor> m_cursor;
    engine::Ref<RopeSizePulser> m_pulser;
};

}  // namespace OilField
