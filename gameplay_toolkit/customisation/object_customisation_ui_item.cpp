/*
 * Runs one shop button from display to purchase. Config copies in the item's look and identity,
 * and Refresh then works out the button's state afresh from the manager, so no owned or worn flag
 * is stored here. While enabled, the button listens to the bank and to equips, and both events
 * lead back to Refresh. A press goes to the equip, video or bank path, and the manager makes the
 * change to the player's lists.
 */
#include "gameplay_toolkit/customisation/object_customisation_ui_item.h"

#include <algorithm>

#include "core_framework/facades/brelvo.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "gameplay_toolkit/animation/animator_helper.h"
#include "gameplay_toolkit/customisation/object_customisation_events.h"
#include "gameplay_toolkit/customisation/object_customisation_manager.h"
#include "gameplay_toolkit/economy/simple_bank.h"

namespace BRGameplay {

void ObjectCustomisationUIItem::Reflect(engine::Fields& f) {
    f("m_icon", m_icon);
    f("m_lockedImage", m_lockedImage);
    f("m_price", m_price);
    f("m_name", m_name);
    f("m_mainButton", m_mainButton);
    f("m_videoRewardButton", m_videoRewardButton);
    f("m_animator", m_animator);
    f("m_vfx", m_vfx);
    f("m_vfxParent", m_vfxParent);
    f("m_priceFormat", m_priceFormat);
}

// Both buttons share one handler. What a press does depends on the item's state at that moment,
// not on which button was hit.
void ObjectCustomisationUIItem::OnCreated() {
    if (engine::Button* main = m_mainButton.Get()) main->onClick.Add([this] { OnButtonPressed(); }, *this);
    if (engine::Button* video = m_videoRewardButton.Get()) video->onClick.Add([this] { OnButtonPressed(); }, *this);
}

void ObjectCustomisationUIItem::OnEnabled() {
    // Dropping old subscriptions first means that enabling twice in a row cannot leave two
    // handlers behind.
    StopListening();
    m_moneyToken = SimpleBank::MoneyValueChanged.Add([this](int64_t) { Refresh(); }, *this);
    // The equipped item is ignored because any equip can change this button too: in a single-equip
    // category, putting on another item takes this one off.
    m_equipToken = ObjectCustomisationEvents::ItemEquipped.Add(
        [this](std::shared_ptr<ObjectCustomisationItemData>) { Refresh(); }, *this);
    // Before Config there is no id and so nothing to show; Config calls Refresh itself.
    if (!m_clientId.empty()) Refresh();
}

void ObjectCustomisationUIItem::OnDisabled() { StopListening(); }

void ObjectCustomisationUIItem::StopListening() {
    SimpleBank::MoneyValueChanged.Remove(m_moneyToken);
    ObjectCustomisationEvents::ItemEquipped.Remove(m_equipToken);
    m_moneyToken = {};
    m_equipToken = {};
}

void ObjectCustomisationUIItem::Config(std::shared_ptr<ObjectCustomisationItemData> data) {
    m_data = std::move(data);
    if (!m_data) return;
    // The id and category are copied before Refresh runs below, because its ownership and equip
    // queries use them.
    m_clientId = m_data->clientID;
    m_upgradeCategory = m_data->category.Get();
    if (engine::Image* icon = m_icon.Get()) {
        icon->SetSprite(m_data->displayImage);
        icon->SetColour(m_data->displayColour);
    }
    if (engine::TextLabel* name = m_name.Get(); name && !m_data->localKey.empty())
        name->SetText(Brelvo::GetLocalisedText(m_data->localKey));
    // With an empty m_priceFormat, a price of 250 reads "$250". Otherwise the amount is passed as
    // text to the localised pattern.
    if (engine::TextLabel* price = m_price.Get()) {
        const std::string amount = std::to_string(m_data->price);
        price->SetText(m_priceFormat.empty() ? "$" + amount : Brelvo::GetLocalisedText(m_priceFormat, {amount}));
    }
    Refresh();
    ObjectCustomisationManager* manager = ObjectCustomisationManager::Instance();
    // Counts an offer only for a video item still locked. It runs on each Config, so selecting the
    // category again, which makes new buttons, counts the offer again.
    if (manager && m_data->isRewardVideo && !manager->HasUnlocked(m_upgradeCategory, m_clientId))
        Brelvo::IncreaseRewardAdOfferedCount();
}

void ObjectCustomisationUIItem::Refresh() {
    ObjectCustomisationManager* manager = ObjectCustomisationManager::Instance();
    if (!manager || !m_data) return;
    const bool u = manager->HasUnlocked(m_upgradeCategory, m_clientId);
    const bool rv = m_data->isRewardVideo;
    // Passing true lets a video item count as affordable whatever the bank holds, which is how it
    // gets past the CantAfford branch below.
    const bool a = manager->CanAfford(m_clientId, true);
    const std::vector<std::string> worn = manager->GetEquippedItems(m_upgradeCategory);
    const bool e = std::find(worn.begin(), worn.end(), m_clientId) != worn.end();
    const bool m = manager->IsItemMultiEquip(m_data);
    const bool p = manager->IsProgressReward(m_data);

    // For a locked item costing 300 with 100 in the bank, u and a are false, so a single-equip
    // button is disabled. In a multi-equip category m keeps it pressable, yet its state is still
    // CantAfford. A locked progress reward is disabled in both cases.
    if (engine::Button* main = m_mainButton.Get()) main->SetInteractable((u || a || m) && !(p && !u));
    if (engine::Button* video = m_videoRewardButton.Get()) video->GetObject().SetActive(!u && rv);
    if (engine::TextLabel* price = m_price.Get()) price->GetObject().SetActive(!u && !rv);
    if (engine::SceneObject* lock = m_lockedImage.Get()) lock->SetActive(!u);

    // The order matters: ownership comes before everything, and a progress reward is caught before
    // the price tests so that it never appears as something to buy.
    if (u) Play(e ? ANIM_EQUIPPED : ANIM_EQUIP);
    else if (p) Play(ANIM_PROGRESSREWARD);
    else if (!a) Play(ANIM_CANTAFFORD);
    else if (rv) Play(ANIM_RVLOCKED);
    else Play(ANIM_HIGHLIGHTEDAVAILABLE);
}

void ObjectCustomisationUIItem::Play(const char* state) {
    m_shownState = state;
    if (AnimatorHelper* animator = m_animator.Get()) animator->Play(state);
}

void ObjectCustomisationUIItem::OnButtonPressed() {
    ObjectCustomisationManager* manager = ObjectCustomisationManager::Instance();
    if (!manager || !m_data) return;
    // Ownership is asked of the manager again rather than taken from the last state shown.
    if (manager->HasUnlocked(m_upgradeCategory, m_clientId)) {
        SpawnEffect();
        manager->TryEquip(m_data);
    } else if (m_data->isRewardVideo) {
        // The video's success may come after this button is gone.
        engine::Ref<ObjectCustomisationUIItem> self(this);
        // The callback holds the item data itself, so a watched video still unlocks the item when
        // the button has been destroyed. Only the effect and the refresh need the button.
        std::shared_ptr<ObjectCustomisationItemData> data = m_data;
        Brelvo::ShowRewardAd(ObjectCustomisationAdLocations::UNLOCK_ITEM, [self, data] {
            if (ObjectCustomisationUIItem* item = self.Get()) item->SpawnEffect();
            if (ObjectCustomisationManager* m = ObjectCustomisationManager::Instance()) m->ItemPurchased(data);
            if (ObjectCustomisationUIItem* item = self.Get()) item->Refresh();
        });
        // Leaves without the Refresh at the end, since nothing has changed until the video
        // succeeds; the callback refreshes then.
        return;
    } else {
        SimpleBank* bank = SimpleBank::Instance();
        // The bank has to accept the payment before ItemPurchased is called, so a refused payment
        // unlocks nothing.
        if (bank && bank->Purchase(m_data->price)) {
            SpawnEffect();
            Play(ANIM_PURCHASE);
            manager->ItemPurchased(m_data);
        }
    }
    Refresh();
}

void ObjectCustomisationUIItem::SpawnEffect() {
    std::shared_ptr<const engine::Template> vfx = m_vfx.Get();
    engine::Transform* parent = m_vfxParent.Get();
    // The effect is optional: without a template or a parent, the press carries on with no effect.
    if (!vfx || !parent) return;
    if (engine::SceneObject* effect = engine::Instantiate(*vfx, parent)) {
        effect->SetActive(true);
        // The delayed destroy removes the copy after VFX_LIFETIME seconds, so repeated presses do
        // not pile up effects under the parent.
        GetEngine().Destroy(*effect, VFX_LIFETIME);
    }
}

}  // namespace BRGameplay
