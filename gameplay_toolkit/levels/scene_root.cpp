/*
 * Places a scene's root at the point where the previous one ended and reports it to the scene
 * handler. OnCreated relies on the rotated point getters, so its steps depend on each other:
 * rotate, then move, then register. The editor accessors below work on the same stored points but
 * leave rotation out.
 */
#include "gameplay_toolkit/levels/scene_root.h"
#include "engine/content/fields.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "gameplay_toolkit/levels/scene_handler.h"

namespace BRGameplay {

void SceneRoot::Reflect(engine::Fields& f) {
    f("m_endPosition", m_endPosition);
    f("m_startPosition", m_startPosition);
    f("m_endPointForward", m_endPointForward);
}

void SceneRoot::OnCreated() {
    // Without a handler the root stays where its scene put it.
    if (!SceneHandler::Exist()) return;
    SceneHandler& handler = *SceneHandler::Instance();
    engine::Transform& transform = GetObject().GetTransform();
    // A zero direction (left by a finished scenario) gives the identity.
    if (handler.IsUsingOrientation()) transform.SetRotation(engine::Quaternion::LookRotation(handler.OrientationForNextRoot()));
    // StartPoint uses the current rotation, so the turn has to come first. With no rotation, a
    // next position of z = 50 and a start point of -10, the root moves to 60 and its start lies on
    // 50; an end point of 10 then makes 70 the next position.
    transform.SetPosition(handler.PositionForNextRoot() - StartPoint());
    handler.RegisterRoot(*this);
}

engine::Vector3 SceneRoot::StartPoint() const { return GetObject().GetTransform().Rotation() * m_startPosition; }
engine::Vector3 SceneRoot::EndPoint() const { return GetObject().GetTransform().Rotation() * m_endPosition; }
engine::Vector3 SceneRoot::EndPointForward() const {
    return GetObject().GetTransform().Rotation() * m_endPointForward;
}

engine::Vector3 SceneRoot::StartPointEditor() const { return GetObject().GetTransform().Position() + m_startPosition; }
// Exact inverse of the getter above: for a root at x = 10, a world point at x = 15 is stored as 5
// and read back as 15.
void SceneRoot::SetStartPointEditor(const engine::Vector3& world) {
    m_startPosition = world - GetObject().GetTransform().Position();
}
engine::Vector3 SceneRoot::EndPointEditor() const { return GetObject().GetTransform().Position() + m_endPosition; }
void SceneRoot::SetEndPointEditor(const engine::Vector3& world) {
    m_endPosition = world - GetObject().GetTransform().Position();
}

}  // namespace BRGameplay
