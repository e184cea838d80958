#pragma once
// OffsetControl: reports the finger's offset from where it went down (in
// screen widths) to an IOffsetControllable; see TouchControlBase.

#include "gameplay_toolkit/input/joy_controllable.h"
#include "gameplay_toolkit/input/touch_control_base.h"

namespace BRGameplay {

class OffsetControl : public TouchControlBase<IOffsetControllable, false> {};

}  // namespace BRGameplay
