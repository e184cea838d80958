#pragma once
// ColliderExtension: random spawn points inside collider shapes and boxes.
// ColliderEvent: a bindable event carrying one collider (trigger relays).

#include "engine/core/event.h"
#include "engine/math/bounds.h"
#include "engine/math/vector.h"
#include "engine/physics/collider.h"
#include "engine/platform/random.h"

namespace BRGameplay {

using ColliderEvent = engine::Event<engine::Collider&>;

class ColliderExtension {
public:
    // The collider object's position plus a random point of the unit sphere
    // times the radius times the object's local x scale. The collider's own
    // centre offset is not applied.
    static engine::Vector3 RandomPointInSphere(const engine::SphereCollider& col,
                                               engine::Random& random = engine::Random::Shared());
    // Independent uniform values between the box's minimum and maximum on
    // each axis.
    static engine::Vector3 RandomPointInBounds(const engine::Bounds& bounds,
                                               engine::Random& random = engine::Random::Shared());
};

}  // namespace BRGameplay
