#pragma once
// TruckInteraction: the truck's loading bay, an interaction area whose one
// stage lists what the truck carries away. It wants every item the
// back-pack holds (items it does not list are taken and destroyed without
// filling a row). The first interaction completes the truck's tutorial
// step. Once full: the completion callbacks (the truck's among them), then
// the stage saved complete, then the display of what it still needs off.
// A truck found saved full while it is set up runs its full sequence again
// one frame later, so it drives off and completes the stage.

#include "engine/core/object.h"
#include "game/interaction/interaction_area.h"

namespace OilField {

class TruckFTUEItem;

class TruckInteraction : public InteractionArea {
public:
    bool TryInteract(CharacterBase& player) override;
    bool CheckResourceNeeded(ResourceType resourceType) override { return true; }
    void SetIsInitialised() override;
    void OnAllItemsRecieved() override;

    void SetPurchaseDisplay(engine::SceneObject* display) { m_purchaseObjectParent = display; }
    void Reflect(engine::Fields& fields) override;

private:
    engine::Routine FullAgainNextFrame();

    engine::Ref<engine::SceneObject> m_purchaseObjectParent;
    engine::Ref<TruckFTUEItem> m_truckFtueItem;
};

}  // namespace OilField
