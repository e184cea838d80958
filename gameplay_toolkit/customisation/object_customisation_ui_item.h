#pragma once
// ObjectCustomisationUIItem: one item's button in the shop. Config shows the
// item's picture (tinted), name and price ("$" + price, or the localised
// m_priceFormat with the price as {0}); the button then follows the bank and
// the saved lists:
//
//   u = owned, e = worn, rv = video item, a = the bank can pay (or rv),
//   m = multi-equip category, p = progress-reward category
//   main button interactable: (u || a || m) && !(p && !u)
//   video button shown: !u && rv;  price shown: !u && !rv;  lock shown: !u
//   state: "Equipped" (u, e), "Equip" (u), "ProgressReward" (p),
//          "CantAfford" (!a), "RVLocked" (rv), else "HighlightedAvailable"
//
// A press: an owned item is equipped (or, multi-equip, toggled); a locked
// video item shows a reward video and is bought when it has been watched; a
// locked coin item is bought when the bank pays, else nothing changes. The
// effect template, when set, is spawned under m_vfxParent on every buy or
// equip. The button refreshes on bank changes and on every equip.

#include <memory>
#include <string>

#include "core_framework/utilities/base_behaviour.h"
#include "engine/content/resource_ref.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "gameplay_toolkit/customisation/object_customisation_item_data.h"

namespace engine {
class Button;
class Image;
class SceneObject;
class TextLabel;
class Transform;
}  // namespace engine

namespace BRGameplay {

class AnimatorHelper;

class ObjectCustomisationUIItem : public BRCore::BaseBehaviour {
public:
    static constexpr const char* ANIM_EQUIPPED = "Equipped";
    static constexpr const char* ANIM_EQUIP = "Equip";
    static constexpr const char* ANIM_PURCHASE = "Purchase";
    static constexpr const char* ANIM_RVLOCKED = "RVLocked";
    static constexpr const char* ANIM_CANTAFFORD = "CantAfford";
    static constexpr const char* ANIM_PROGRESSREWARD = "ProgressReward";
    static constexpr const char* ANIM_HIGHLIGHTEDAVAILABLE = "HighlightedAvailable";
    static constexpr const char* ANIM_LOCKED = "Locked";
    static constexpr const char* ANIM_LOCKEDNOPRICE = "LockedNoPrice";
    static constexpr float VFX_LIFETIME = 2;  // seconds an effect copy lives

    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void Reflect(engine::Fields& fields) override;

    void Config(std::shared_ptr<ObjectCustomisationItemData> data);
    void Refresh();
    void OnButtonPressed();

    const std::shared_ptr<ObjectCustomisationItemData>& Data() const { return m_data; }
    const std::string& ClientID() const { return m_clientId; }
    // The state the button last asked its animator for.
    const std::string& ShownState() const { return m_shownState; }

private:
    void SpawnEffect();
    void Play(const char* state);
    void StopListening();

    engine::Ref<engine::Image> m_icon;
    engine::Ref<engine::SceneObject> m_lockedImage;
    engine::Ref<engine::TextLabel> m_price;
    engine::Ref<engine::TextLabel> m_name;  // optional: the item's localised name
    engine::Ref<engine::Button> m_mainButton;
    engine::Ref<engine::Button> m_videoRewardButton;
    engine::Ref<AnimatorHelper> m_animator;
    engine::ResourceRef<engine::Template> m_vfx;
    engine::Ref<engine::Transform> m_vfxParent;
    std::string m_priceFormat;

    std::shared_ptr<ObjectCustomisationItemData> m_data;
    std::string m_clientId;
    std::shared_ptr<ObjectCustomisationCategoryData> m_upgradeCategory;
    std::string m_shownState;
    engine::EventToken m_moneyToken{};
    engine::EventToken m_equipToken{};
};

}  // namespace BRGameplay
