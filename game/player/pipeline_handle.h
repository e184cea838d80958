#pragma once
// What the player needs of a hose handle and of the machine it plugs into.
// The hose (its handle on the "Pipeline" layer) implements
// IPipelineHandle; a machine that takes a hose (its connector on the
// "Connector" layer, the component on that object or a parent) implements
// IPipelineConnector.
//
//   IsConnected                 already plugged in: the player leaves it
//   Grab(holdPoint)             follows the player's hold point; false
//                               when it cannot be taken now
//   ConnectorType               oil hose or windmill cable
//   OwnerMachinePosition        where the pump or windmill it belongs to
//                               stands (the player stays within reach)
//   MaxMovementRadius           that reach
//   RegisterConnectedToMachineID(id)   records (and saves) where it went
//   TryConnect(hose)            true when the machine took the hose

#include <string>

#include "engine/math/vector.h"
#include "game/events/game_types.h"

namespace engine {
class Transform;
}

namespace OilField {

class IPipelineHandle {
public:
    virtual ~IPipelineHandle() = default;
    virtual bool IsConnected() const = 0;
    virtual bool Grab(engine::Transform& holdPoint) = 0;
    virtual PipelineConnectorType ConnectorType() const = 0;
    virtual engine::Vector3 OwnerMachinePosition() const = 0;
    virtual float MaxMovementRadius() const = 0;
    virtual void RegisterConnectedToMachineID(const std::string& machineID) = 0;
};

class IPipelineConnector {
public:
    virtual ~IPipelineConnector() = default;
    virtual bool TryConnect(IPipelineHandle& hose) = 0;
    virtual std::string ConnectorMachineID() const = 0;
};

}  // namespace OilField
