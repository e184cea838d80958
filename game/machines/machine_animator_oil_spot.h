#pragma once
// The oil pump's driver: the pump has no cycle animation of its own, so
// every call does nothing.

#include "game/machines/machine_animator.h"

namespace OilField {

class MachineAnimatorOilSpot : public MachineAnimator {
public:
    void ReleaseSpeed() override {}
    void StopSpeed() override {}
};

}  // namespace OilField
