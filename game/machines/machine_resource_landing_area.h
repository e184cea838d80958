#pragma once
// MachineResourceLandingArea: the grid a producer lands its products on.
// Freeing a slot (the player took its item) also lowers the owner's saved
// "_resources_made" by one, once per filled slot: freeing a slot that is
// already free changes nothing, so the count cannot drift below what lies
// on the grid.

#include "game/machines/machine_resource_area_base.h"

namespace OilField {

class MachineResourceLandingArea : public MachineResourceAreaBase {
public:
    void RemoveResourceFromArea(int id) override;
};

}  // namespace OilField
