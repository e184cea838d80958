#pragma once
// The axes a placer or a movement may name as "up" when it turns an object
// along a path. Values outside the list give the zero vector.

#include "engine/core/transform.h"

namespace BRGameplay {

enum class DirectionVector { UP = 0, DOWN = 1, FORWARD = 2, BACKWARD = 3, LEFT = 4, RIGHT = 5 };

inline engine::Vector3 DirectionOf(const engine::Transform& t, DirectionVector d) {
    switch (d) {
        case DirectionVector::UP: return t.Up();
        case DirectionVector::DOWN: return -t.Up();
        case DirectionVector::FORWARD: return t.Forward();
        case DirectionVector::BACKWARD: return -t.Forward();
        case DirectionVector::LEFT: return -t.Right();
        case DirectionVector::RIGHT: return t.Right();
    }
    return {};
}

}  // namespace BRGameplay
