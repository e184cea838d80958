/*
 * Spawns its copies in a single pass on the first frame, so later changes to the spline or the
 * settings do not move or add any. A missing spline or object is logged and ends the pass before
 * anything is made.
 */
#include "gameplay_toolkit/paths/spline_placer.h"

#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/scene_object.h"
#include "engine/platform/log.h"

namespace BRGameplay {

void SplinePlacer::OnFirstFrame() {
    Spline* spline = m_spline.Get();
    if (!spline) {
        engine::Log::Error("Spline is null");
        return;
    }
    engine::SceneObject* original = m_objectToSpawn.Get();
    if (!original) {
        engine::Log::Error("Object to spawn on spline is null");
        return;
    }
    // Negated so that NaN is refused along with zero and negative values; zero would also break
    // the division below.
    if (!(m_density > 0.0f)) return;
    engine::Transform& self = GetTransform();
    const float step = 1.0f / m_density;
    float t = 0;
    // Density 2.5 gives k = 0, 1, 2 at t = 0, 0.4, 0.8.
    for (int k = 0; static_cast<float>(k) < m_density; ++k) {
        engine::SceneObject* copy =
            engine::Instantiate(*original, spline->GetPoint(t), engine::Quaternion::Identity(), &self);
        if (copy && m_faceDirection) {
            const engine::Vector3 forward = spline->GetVelocity(t);
            // A zero velocity has no direction to look along, so that copy keeps the identity
            // rotation.
            if (forward.SqrLength() > 0.0f)
                copy->GetTransform().SetRotation(
                    engine::Quaternion::LookRotation(forward, DirectionOf(self, m_rotationDirection)));
        }
        t += step;
    }
}

void SplinePlacer::Reflect(engine::Fields& f) {
    f("m_spline", m_spline);
    f("m_density", m_density);
    f("m_objectToSpawn", m_objectToSpawn);
    f("m_faceDirection", m_faceDirection);
    f("m_rotationDirection", m_rotationDirection);
}

}  // namespace BRGameplay
