#pragma once
// What the flock asks of the game's movers: the leader's mover answers its
// velocity and transform; a follower's mover takes the velocity the flock
// computed for it.

#include "engine/math/vector.h"

namespace engine {
class Transform;
}

namespace BRGameplay {

class IFlockLead {
public:
    virtual ~IFlockLead() = default;
    virtual engine::Vector3 GetVelocity() = 0;
    virtual engine::Transform& GetTransform() = 0;
};

class IFlockableAgent {
public:
    virtual ~IFlockableAgent() = default;
    virtual void SetVelocity(const engine::Vector3& velocity) = 0;
    virtual engine::Vector3 GetCurrentVelocity() = 0;
};

}  // namespace BRGameplay
