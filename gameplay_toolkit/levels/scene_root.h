#pragma once
// SceneRoot: the root object of a streamed scene. Its start and end points
// and the direction it leaves in are kept in the root's own rotation frame;
// StartPoint, EndPoint and EndPointForward turn them by the root's world
// rotation (offsets from the root's position, and a direction).
//
// When it is created and a SceneHandler exists, it turns itself to the
// handler's next direction (when the handler uses orientation), moves so
// that its start point lies on the handler's next position, and registers:
// the next scene of the scenario then starts at this one's end point.

#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace BRGameplay {

class SceneRoot : public engine::Component {
public:
    void Reflect(engine::Fields& f) override;
    void OnCreated() override;

    engine::Vector3 StartPoint() const;
    engine::Vector3 EndPoint() const;
    engine::Vector3 EndPointForward() const;

    // Authoring: the points as world positions, the direction raw.
    engine::Vector3 StartPointEditor() const;
    void SetStartPointEditor(const engine::Vector3& world);
    engine::Vector3 EndPointEditor() const;
    void SetEndPointEditor(const engine::Vector3& world);
    engine::Vector3 EndPointForwardEditor() const { return m_endPointForward; }
    void SetEndPointForwardEditor(const engine::Vector3& forward) { m_endPointForward = forward; }

    void SetStartPoint(const engine::Vector3& p) { m_startPosition = p; }
    void SetEndPoint(const engine::Vector3& p) { m_endPosition = p; }
    void SetEndPointForward(const engine::Vector3& d) { m_endPointForward = d; }

private:
    engine::Vector3 m_endPosition{};
    engine::Vector3 m_startPosition{};
    engine::Vector3 m_endPointForward{0, 0, 1};
};

// A marker on the objects under a root; no behaviour.
class SceneRootHierarchy : public engine::Component {};

}  // namespace BRGameplay
