#pragma once
// InteractionArea: a place on the ground where the player pays carried
// resource items for something (a machine to build, an upgrade, a deposit
// to drill, a truck to fill). It holds the area's stages, each a list of
// rows (a resource type and how many); shows what is still missing on the
// rows of a speech bubble; takes items from the back-pack one at a time;
// keeps the invested counts in the level's save; and when a stage is fully
// paid runs the callbacks registered with ListenForBuild, saves the stage
// complete and moves to the next stage (which waits, not shown, until
// ShowNextUpgrade).
//
// Saved per level, keyed by the area's id:
//   "_resources_needed_purchase_upgrade_index" + stage + id + type name
//       the items of that type paid into that stage (counted as each one
//       leaves the back-pack, so items in flight are not lost on a restart)
//   stage complete (SaveUpgradeComplete), the current stage
//   (SavePurchaseUpgradeTargetLevel)
// Restoring a stage fills its rows from the saved counts and writes nothing
// back, however often the level is loaded.
//
// A stage completes once: items still in flight when it completed are
// taken and destroyed without completing it again. A stage whose saved
// counts already pay every row while its completion was never saved (the
// run ended with the last item in flight) completes when it is set up.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/resource_ref.h"
#include "engine/core/component.h"
#include "game/events/game_types.h"
#include "game/interaction/player_interaction_interface.h"
#include "game/interaction/player_resource_transation_interface.h"
#include "game/interaction/speech_bubble_animator.h"
#include "game/resources/resource_item_data.h"
#include "game/tutorial/ftue_area.h"

namespace engine {
class Image;
class TextLabel;
}  // namespace engine

namespace OilField {


// One row of a stage: a resource asked for, how many, and its row in the
// bubble.
class PurchaseAreaData {
public:
    engine::ResourceRef<ResourceItemData> m_data;
    int m_quantityMax = 0;
    int m_quantity = 0;
    engine::Ref<engine::SceneObject> m_rowObject;
    engine::Ref<engine::TextLabel> m_text;
    engine::Ref<engine::Image> m_image;

    ResourceType GetResourceItemType() const;
    bool IsFilled() const { return m_quantity <= 0; }
    bool HasInvested() const { return m_quantity < m_quantityMax; }
    void Fill() {
        if (m_quantity > 0) --m_quantity;
    }
    void SetText();
    void SetIcon();
    int GetQuantityMax() const { return m_quantityMax; }
    void Initialize();
    void Hide();
    void Reflect(engine::Fields& fields);
};

class InteractionArea : public engine::Component,
                        public IPlayerInteractionInterface,
                        public IPlayerResourceTransationInterface,
                        public IFTUEArea {
public:
    struct BuildingUpgradeData {
        std::vector<PurchaseAreaData> purchaseAreaData;
        void Reflect(engine::Fields& fields);
    };
    using Lookup = std::map<std::string, PurchaseAreaData*, std::less<>>;

    // The engine's hooks: creation reads the stage index from the save,
    // the first frame sets the current stage up.
    void OnCreated() override;
    void OnFirstFrame() override;
    void Reflect(engine::Fields& fields) override;

    virtual void OnPreRequisiteBuilt();
    void TryAppear() override;
    bool TryInteract(CharacterBase& player) override { return false; }
    void InitializeContainers() override;
    virtual void SetIsInitialised() { m_isInitialised = true; }
    bool CheckResourceNeeded(ResourceType resourceType) override;
    std::string GetMachineID() override { return m_interactionID; }
    void ReceiveItem(ResourceItem& item) override;
    virtual void OnAllItemsRecieved();
    void ShowNextUpgrade() override;

    void OnPlayerEnter() override;
    void OnPlayerExit() override;
    void PreReceiveItem(ResourceType resourceType) override;
    bool CanTransactionHappen() override;
    engine::Transform& GetTransform() override { return engine::Component::GetTransform(); }
    engine::Transform& GetTransform() const { return engine::Component::GetTransform(); }
    int GetMaxRequiredResourceOfType(ResourceType resourceType) override;

    const std::string& InteractionID() const override { return m_interactionID; }
    void ListenForBuild(std::function<void()> callback) override;

    bool IsInvested() const;
    bool IsAnythingInvested() const;
    int GetAmountItemsNeeded() const;
    std::string GetNameItemsNeeded() const;
    int CurrentStage() const { return m_buildingDataUpgradeIndex; }
    int StageCount() const { return static_cast<int>(m_upgradeBuildingDatas.size()); }
    bool IsInitialised() const { return m_isInitialised; }
    // The current stage's row of that type, when the stage is set up.
    const PurchaseAreaData* Row(ResourceType type) const;
    SpeechBubbleAnimator* Bubble() const;

    // For areas made in code; content sets these through Reflect. Set
    // before the area is created (on an inactive object).
    void SetInteractionID(std::string id) { m_interactionID = std::move(id); }
    void SetStages(std::vector<BuildingUpgradeData> stages) { m_upgradeBuildingDatas = std::move(stages); }
    void SetSpeechBubble(SpeechBubbleAnimator* bubble) { m_speechBubbleAnimator = bubble; }

    // The saved sub key of the items of `type` paid into `stage`.
    std::string NeededKey(int stage, ResourceType type) const;

protected:
    const Lookup* CurrentLookup() const;
    void ShowSpeechBubble();

    std::vector<BuildingUpgradeData> m_upgradeBuildingDatas;
    std::vector<std::optional<Lookup>> m_purchaseAreaDataSearch;
    std::string m_interactionID;
    engine::Ref<SpeechBubbleAnimator> m_speechBubbleAnimator;
    bool m_isInitialised = false;
    std::vector<std::function<void()>> m_itemCompleteCallbacks;
    int m_buildingDataUpgradeIndex = 0;
    // Stages completed since this area was created, so late items never
    // complete one twice.
    std::vector<bool> m_completedThisRun;
};

}  // namespace OilField
