/*
 * Moves an item between ground, grid, back-pack and area by giving it a new parent and starting
 * one of two flight routines. Each kind of flight has its own handle, and a new flight stops the
 * earlier one of its kind first, since two would write the same transform. Landing remembers the
 * machine and the point number, and a pick-up hands the point back and forgets the machine.
 * Leaving the back-pack sets the delivered flag; PickUp does not test it, so that check belongs to
 * the caller.
 */
#include "game/resources/resource_item.h"

#include <cmath>

#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "game/events/hybrid_save_manager.h"
#include "game/resources/landing_point_owner.h"
#include "game/resources/resource_animator.h"

namespace OilField {

namespace {
// Euler angles are mixed number by number: halfway from 350 to 10 is 180, the long way round, so
// end rotations should be chosen with that in mind.
engine::Vector3 Mix(const engine::Vector3& a, const engine::Vector3& b, float t) { return a + (b - a) * t; }
std::string UsedKey(const std::string& id) { return std::string(HybridSaveManager::RESOURCES_USED) + id; }
}  // namespace

void ResourceItemData::Reflect(engine::Fields& f) {
    f("type", type);
    f("item", item);
    f("sprite", sprite);
}

// An item without data counts as an oil barrel.
ResourceType ResourceItem::GetResourceType() const {
    auto data = m_data.Get();
    return data ? data->type : ResourceType::OIL_BARREL;
}

void ResourceItem::Reflect(engine::Fields& f) {
    f("m_data", m_data);
    HybridSaveManager::ReflectSaveId(f, "m_preSpawnedID", m_preSpawnedID);
    f("m_pickUpMovementTimer", m_pickUpMovementTimer);
    f("m_pickUpEndScale", m_pickUpEndScale);
    f("m_pickUpEndRotation", m_pickUpEndRotation);
    f("m_deliverMovementTimer", m_deliverMovementTimer);
    f("m_deliverEndScale", m_deliverEndScale);
    f("m_deliverEndRotation", m_deliverEndRotation);
    f("m_landMovementTimer", m_landMovementTimer);
    f("m_landEndRotation", m_landEndRotation);
    f("m_landArcHeight", m_landArcHeight);
    f("m_landID", m_landID);
    f("m_model", m_model);
}

// An item with an empty id skips the lookup in the save and so never removes itself here.
void ResourceItem::OnCreated() {
    m_trigger = GetComponent<engine::Collider>();
    m_animator = GetComponentInChildren<ResourceAnimator>(true);
    m_isDelivered = false;
    // Collected on an earlier visit of this level.
    if (!m_preSpawnedID.empty() && HybridSaveManager::GetBool(UsedKey(m_preSpawnedID)))
        GetEngine().Destroy(GetObject());
}

void ResourceItem::OnDestroyed() {
    StopLinear();
    StopParabola();
}

// Flights scale what this returns, the separate model if there is one, while position and rotation
// are written to the item's own transform.
engine::Transform& ResourceItem::Model() const {
    engine::Transform* model = m_model.Get();
    return model ? *model : GetTransform();
}

void ResourceItem::StopLinear() { m_movementLinearRoutine.Stop(); }
void ResourceItem::StopParabola() { m_movementParabolaRoutine.Stop(); }

void ResourceItem::SetTriggerEnabled(bool enabled) {
    if (m_trigger) m_trigger->SetEnabled(enabled);
}

// Forgetting the machine makes the hand-back happen once per landing. An item that never landed,
// or whose machine is gone, skips the call; m_landID keeps its old number.
void ResourceItem::FreeLandPoint() {
    if (ILandingPointOwner* machine = m_machine.Get()) machine->PickedLandPoint(m_landID);
    m_machine.Reset();
}

// The id is saved before the flight starts, so the record does not depend on the flight reaching
// its end. The new parent must be set before the flight, which reads its start pose in the
// parent's local space.
void ResourceItem::PickUp(engine::Transform& parent, engine::Vector3 endPos) {
    if (!m_preSpawnedID.empty()) HybridSaveManager::SaveBool(UsedKey(m_preSpawnedID), true);
    StopParabola();
    FreeLandPoint();
    SetTriggerEnabled(false);
    GetTransform().SetParent(&parent, true);
    if (m_animator) m_animator->PlayIdle();
    StopLinear();
    m_movementLinearRoutine =
        StartRoutine(LinearMovement(m_pickUpMovementTimer, endPos, m_pickUpEndRotation, m_pickUpEndScale, {}));
}

// Writes the pose that PickUp's flight would end on. Unlike PickUp, it does not mark a pre-spawned
// id as used.
void ResourceItem::InstantPickup(engine::Transform& parent, engine::Vector3 endPos) {
    StopParabola();
    FreeLandPoint();
    SetTriggerEnabled(false);
    GetTransform().SetParent(&parent, false);
    if (m_animator) m_animator->PlayIdle();
    GetTransform().SetLocalPosition(endPos);
    GetTransform().SetLocalEulerAngles(m_pickUpEndRotation);
    Model().SetLocalScale(m_pickUpEndScale);
}

// A second call returns at once and drops its callBack, so one item is delivered and reported
// once. The zero end position is the origin of `parent`.
void ResourceItem::Deliver(engine::Transform& parent, std::function<void()> callBack) {
    if (m_isDelivered) return;
    GetTransform().SetParent(&parent, true);
    StopLinear();
    m_isDelivered = true;
    m_movementLinearRoutine = StartRoutine(
        LinearMovement(m_deliverMovementTimer, engine::Vector3{}, m_deliverEndRotation, m_deliverEndScale, std::move(callBack)));
}

void ResourceItem::DepositToInputArea(engine::Transform* inputAreaTransform, engine::Vector3 endPos, int id) {
    m_landID = id;
    if (m_animator) m_animator->PlayAir();
    if (inputAreaTransform) GetTransform().SetParent(inputAreaTransform, true);
    StopLinear();
    engine::Transform* parent = GetTransform().Parent();
    // The linear flight works in local space, so the world target is converted after the new
    // parent is set. Under an unrotated, unscaled parent at (10, 0, 0), the point (12, 0, 0)
    // becomes (2, 0, 0). Without a parent, local and world are the same.
    const engine::Vector3 localEnd = parent ? parent->InverseTransformPoint(endPos) : endPos;
    m_isDelivered = true;
    engine::Ref<ResourceItem> self(this);
    // The end scale is the model's present one, so a deposit leaves its size alone.
    m_movementLinearRoutine = StartRoutine(LinearMovement(m_deliverMovementTimer, localEnd, m_landEndRotation,
                                                          Model().LocalScale(), [self] {
                                                              if (auto* me = self.Get(); me && me->m_animator)
                                                                  me->m_animator->PlayLand();
                                                          }));
}

void ResourceItem::Land(engine::Vector3 endPos, int id, engine::SceneObject& machineObject) {
    for (auto& c : machineObject.Components())
        if (auto* owner = dynamic_cast<ILandingPointOwner*>(c.get())) {
            // The interface is not a component itself, so the reference also needs the component
            // that carries it. The first one found on the object is taken.
            m_machine = engine::Ref<ILandingPointOwner>(owner, *c);
            break;
        }
    m_landID = id;
    if (m_animator) m_animator->PlayAir();
    GetTransform().SetParent(&machineObject.GetTransform(), true);
    StopParabola();
    engine::Ref<ResourceItem> self(this);
    // This flight works in world space, so endPos is passed on without the conversion a deposit
    // needs.
    m_movementParabolaRoutine = StartRoutine(ParabolaMovement(m_landMovementTimer, endPos, m_landEndRotation, [self] {
        if (auto* me = self.Get(); me && me->m_animator) me->m_animator->PlayLand();
    }));
}

engine::Routine ResourceItem::LinearMovement(float time, engine::Vector3 endPos, engine::Vector3 endRotation,
                                             engine::Vector3 endScale, std::function<void()> callBack) {
    if (m_animator) m_animator->PlayIdle();
    engine::Transform& t = GetTransform();
    const engine::Vector3 startPos = t.LocalPosition();
    const engine::Vector3 startRotation = t.LocalEulerAngles();
    const engine::Vector3 startScale = Model().LocalScale();
    float timer = 0;
    while (timer < time) {
        // k is taken before the timer moves on, so it starts at 0 and stays below 1. With a time
        // of 0.5 and frames of 0.125 it runs 0, 0.25, 0.5, 0.75, and the lines after the loop set
        // the exact end. A time of 0 skips the loop, so nothing is divided by 0.
        const float k = timer / time;
        timer += GetEngine().GetTime().Delta();
        t.SetLocalPosition(Mix(startPos, endPos, k));
        t.SetLocalEulerAngles(Mix(startRotation, endRotation, k));
        Model().SetLocalScale(Mix(startScale, endScale, k));
        co_await engine::NextFrame{};
    }
    t.SetLocalPosition(endPos);
    t.SetLocalEulerAngles(endRotation);
    Model().SetLocalScale(endScale);
    // Cleared before callBack runs: clearing it afterwards would lose the handle of a flight that
    // callBack itself starts.
    m_movementLinearRoutine = {};
    if (callBack) callBack();
}

engine::Routine ResourceItem::ParabolaMovement(float time, engine::Vector3 endPos, engine::Vector3 endRotation,
                                               std::function<void()> callBack) {
    engine::Transform& t = GetTransform();
    const engine::Vector3 startPos = t.Position();
    const engine::Vector3 startRotation = t.LocalEulerAngles();
    float timer = 0;
    while (timer < time) {
        const float k = timer / time;
        engine::Vector3 p = Mix(startPos, endPos, k);
        // The sine adds nothing at the start, the full height halfway and almost nothing near the
        // end. From y 0 to y 2 with a height of 1, the midpoint lies at 1 + 1 = 2.
        p.y += std::sin(k * 3.14159265f) * m_landArcHeight;
        t.SetPosition(p);
        t.SetLocalEulerAngles(Mix(startRotation, endRotation, k));
        timer += GetEngine().GetTime().Delta();
        co_await engine::NextFrame{};
    }
    t.SetPosition(endPos);
    t.SetLocalEulerAngles(endRotation);
    m_movementParabolaRoutine = {};
    if (callBack) callBack();
}

}  // namespace OilField
