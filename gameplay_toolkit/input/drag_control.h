#pragma once
// DragControl: reports the finger's movement since the previous frame (in
// screen widths) to an IDragControllable; until the dead zone is first
// left, measured from where it went down. See TouchControlBase.

#include "gameplay_toolkit/input/joy_controllable.h"
#include "gameplay_toolkit/input/touch_control_base.h"

namespace BRGameplay {

class DragControl : public TouchControlBase<IDragControllable, true> {};

}  // namespace BRGameplay
