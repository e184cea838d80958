#pragma once
// UIFollowWorldSpaceObject: keeps a UI element over a world object, every
// frame, at the target's canvas position plus an offset. Without a canvas
// of its own it takes the screen stack's root canvas.

#include "core_framework/utilities/base_behaviour.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

namespace engine {
class Canvas;
class Transform;
}  // namespace engine

namespace BRCore::UI {

class UIFollowWorldSpaceObject : public BRCore::BaseBehaviour {
public:
    void SetTarget(engine::Transform* target);
    void SetCanvas(engine::Canvas* canvas);
    void SetFollow(bool follow) { m_follow = follow; }
    void SetOffset(engine::Vector2 offset) { m_offset = offset; }
    void SetPosition();

    void OnFirstFrame() override;
    void OnUpdate() override;
    void Reflect(engine::Fields& fields) override;

private:
    engine::Ref<engine::Transform> m_followTarget;
    engine::Ref<engine::Canvas> m_canvas;
    bool m_follow = true;
    engine::Vector2 m_offset{};
};

}  // namespace BRCore::UI
