#pragma once
// IPlayerResourceTransationInterface: what the back-pack asks of a place it
// delivers carried items into, one item at a time:
//
//   CanTransactionHappen          may (another) item be sent now; a delivery
//                                 ends at the first false
//   CheckResourceNeeded(type)     is an item of that type wanted; unwanted
//                                 items stay in the back-pack
//   PreReceiveItem(type)          an item of that type has just left the
//                                 back-pack for here: count it now, so that
//                                 items still in flight are already paid
//   GetTransform                  where delivered items fly to
//   ReceiveItem(item)             the item has arrived; the area owns it now
//                                 (and destroys it)
//   GetMachineID, GetMaxRequiredResourceOfType(type)
//                                 reported with the transaction analytics

#include <string>

#include "game/events/game_types.h"

namespace engine {
class Transform;
}

namespace OilField {

class ResourceItem;

class IPlayerResourceTransationInterface {
public:
    virtual ~IPlayerResourceTransationInterface() = default;
    virtual void PreReceiveItem(ResourceType resourceType) = 0;
    virtual void ReceiveItem(ResourceItem& item) = 0;
    virtual bool CanTransactionHappen() = 0;
    virtual bool CheckResourceNeeded(ResourceType resourceType) = 0;
    virtual engine::Transform& GetTransform() = 0;
    virtual std::string GetMachineID() = 0;
    virtual int GetMaxRequiredResourceOfType(ResourceType resourceType) = 0;
};

}  // namespace OilField
