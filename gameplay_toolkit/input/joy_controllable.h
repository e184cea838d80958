#pragma once
// The receivers of the touch controls: what a joystick, an offset control
// or a drag control drives. Offsets are in screen widths (a pixel offset
// divided by the screen width); ControlStart comes when a press opens and
// ControlStop exactly once when it ends (release, disable or destroy).

#include "engine/math/vector.h"

namespace BRGameplay {

class IJoyControllable {
public:
    virtual ~IJoyControllable() = default;
    virtual void ControlChanged(engine::Vector2 offset) = 0;
    virtual void ControlStop() = 0;
    virtual void ControlStart() = 0;
};

class IOffsetControllable {
public:
    virtual ~IOffsetControllable() = default;
    virtual void ControlChanged(engine::Vector2 offset) = 0;
    virtual void ControlStop() = 0;
    virtual void ControlStart() = 0;
};

class IDragControllable {
public:
    virtual ~IDragControllable() = default;
    virtual void ControlChanged(engine::Vector2 offset) = 0;
    virtual void ControlStop() = 0;
    virtual void ControlStart() = 0;
};

}  // namespace BRGameplay
