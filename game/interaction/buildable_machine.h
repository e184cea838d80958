#pragma once
// IBuildableMachine: what a construction area needs of the machine it
// builds. The machine template's root carries a component implementing it
// (the machines' common base).
//
//   SetMachineID(id)   the machine takes the area's id as its own
//   CheckForUpgrades   on load: re-creates the saved upgrade model; true
//                      when the machine has upgrade data at all
//   HasUpgrades        whether an upgrade is left to switch to
//   TryUpgrade         switches to the next upgrade; false when it cannot

#include <string>

namespace OilField {

class IBuildableMachine {
public:
    virtual ~IBuildableMachine() = default;
    virtual void SetMachineID(const std::string& id) = 0;
    virtual bool CheckForUpgrades() = 0;
    virtual bool HasUpgrades() const = 0;
    virtual bool TryUpgrade() = 0;
};

}  // namespace OilField
