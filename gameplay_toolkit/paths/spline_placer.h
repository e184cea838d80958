#pragma once
// SplinePlacer puts copies of an object along a spline on its first frame:
// one copy for each k with k < density, at t = k / density, under the
// placer; with `m_faceDirection` each copy looks along the path, with the
// placer's chosen axis as up.

#include "engine/core/component.h"
#include "gameplay_toolkit/paths/direction_vector.h"
#include "gameplay_toolkit/paths/spline.h"

namespace BRGameplay {

class SplinePlacer : public engine::Component {
public:
    using DirectionVector = BRGameplay::DirectionVector;

    void SetSpline(Spline* spline) { m_spline = spline; }
    void SetObjectToSpawn(engine::SceneObject* object) { m_objectToSpawn = object; }
    void SetDensity(float density) { m_density = density; }
    void SetFaceDirection(bool on) { m_faceDirection = on; }

    void OnFirstFrame() override;
    void Reflect(engine::Fields& fields) override;

private:
    engine::Ref<Spline> m_spline;
    float m_density = 3;
    engine::Ref<engine::SceneObject> m_objectToSpawn;
    bool m_faceDirection = false;
    DirectionVector m_rotationDirection = DirectionVector::UP;
};

}  // namespace BRGameplay
