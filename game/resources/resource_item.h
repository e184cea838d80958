#pragma once
// ResourceItem: one oil barrel or jerry can, with its flights: picked up
// into the back-pack, delivered from it into an area, landed by a machine
// on its output grid, deposited into a machine's input area.
//
// States: free (on the ground or a machine's grid, trigger on) -> carried
// (in a back-pack slot, trigger off) -> delivered (in flight to an area or
// deposited; it can no longer be picked up) -> gone (destroyed by whoever
// received it).
//
// Flights are routines on the item and run on scaled time: the linear
// flight moves the local position, the local Euler rotation and the model's
// scale from where they are to the given end in a given time; the landing
// arc moves the world position along a sine-raised line. Both end exactly
// at their end values and then call back. Destroying the item ends them.
//
// An item placed in a level's scene has a pre-spawned id; picking it up
// saves "_resources_used" + id for the level, and on the next visit the
// item removes itself when it is created.

#include <functional>
#include <string>

#include "engine/content/resource_ref.h"
#include "engine/core/component.h"
#include "engine/math/vector.h"
#include "game/events/game_types.h"
#include "game/resources/resource_item_data.h"

namespace engine {
class Collider;
}

namespace OilField {

class ILandingPointOwner;
class ResourceAnimator;

class ResourceItem : public engine::Component {
public:
    using ResourceType = OilField::ResourceType;

    ResourceType GetResourceType() const;
    const engine::ResourceRef<ResourceItemData>& Data() const { return m_data; }
    void SetData(engine::ResourceRef<ResourceItemData> data) { m_data = std::move(data); }
    bool CanPickup() const { return !m_isDelivered; }
    void SetDelivered(bool delivered) { m_isDelivered = delivered; }
    bool IsDelivered() const { return m_isDelivered; }
    engine::Vector3 GetPickupEndScale() const { return m_pickUpEndScale; }
    const std::string& PreSpawnedID() const { return m_preSpawnedID; }

    // Into the back-pack: attaches to `parent` and flies to local `endPos`.
    void PickUp(engine::Transform& parent, engine::Vector3 endPos);
    // The same placement at once (a back-pack restored from the save).
    void InstantPickup(engine::Transform& parent, engine::Vector3 endPos);
    // Out of the back-pack into `parent` (an area), then `callBack`.
    void Deliver(engine::Transform& parent, std::function<void()> callBack);
    // Into a machine's input area, to the world point `endPos`.
    void DepositToInputArea(engine::Transform* inputAreaTransform, engine::Vector3 endPos, int id);
    // Onto a machine's output grid along the landing arc.
    void Land(engine::Vector3 endPos, int id, engine::SceneObject& machineObject);

    int LandID() const { return m_landID; }
    bool IsFlying() const { return m_movementLinearRoutine.IsRunning() || m_movementParabolaRoutine.IsRunning(); }

    void Reflect(engine::Fields& fields) override;
    void OnCreated() override;
    void OnDestroyed() override;

private:
    engine::Routine LinearMovement(float time, engine::Vector3 endPos, engine::Vector3 endRotation, engine::Vector3 endScale,
                                   std::function<void()> callBack);
    engine::Routine ParabolaMovement(float time, engine::Vector3 endPos, engine::Vector3 endRotation,
                                     std::function<void()> callBack);
    void StopLinear();
    void StopParabola();
    void FreeLandPoint();
    void SetTriggerEnabled(bool enabled);
    engine::Transform& Model() const;

    engine::ResourceRef<ResourceItemData> m_data;
    std::string m_preSpawnedID;
    float m_pickUpMovementTimer = 0.2f;
    engine::Vector3 m_pickUpEndScale{1, 1, 1};
    engine::Vector3 m_pickUpEndRotation{};
    float m_deliverMovementTimer = 0.2f;
    engine::Vector3 m_deliverEndScale{1, 1, 1};
    engine::Vector3 m_deliverEndRotation{};
    float m_landMovementTimer = 0.3f;
    engine::Vector3 m_landEndRotation{};
    float m_landArcHeight = 1.0f;
    int m_landID = -1;
    engine::Ref<ILandingPointOwner> m_machine;
    engine::Ref<engine::Transform> m_model;
    engine::RoutineHandle m_movementLinearRoutine;
    engine::RoutineHandle m_movementParabolaRoutine;
    ResourceAnimator* m_animator = nullptr;
    engine::Collider* m_trigger = nullptr;
    bool m_isDelivered = false;
};

}  // namespace OilField
