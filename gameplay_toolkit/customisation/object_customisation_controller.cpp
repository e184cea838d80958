/*
 * Shows or hides the parts of a model according to the saved equipped lists. The controller
 * collects the parts on creation and calls Config on each, which subscribes the part to
 * ItemEquipped and updates it once. From then on each part reads the store again at every equip
 * event, until StopListening drops its token.
 */
#include "gameplay_toolkit/customisation/object_customisation_controller.h"

#include <algorithm>

#include "core_framework/facades/brelvo.h"
#include "core_framework/save_data/core_buckets.h"
#include "engine/content/fields.h"
#include "engine/core/scene_object.h"
#include "gameplay_toolkit/customisation/object_customisation_events.h"
#include "gameplay_toolkit/customisation/object_customisation_item.h"

namespace BRGameplay {

// --- one part -------------------------------------------------------------------

void ObjectCustomisationItem::Reflect(engine::Fields& f) {
    f("m_data", m_data);
    f("m_automaticallyUpdate", m_automaticallyUpdate);
}

void ObjectCustomisationItem::Config() {
    // Drops an earlier subscription, so calling Config twice does not leave two listeners behind.
    StopListening();
    m_equipToken = ObjectCustomisationEvents::ItemEquipped.Add(
        [this](std::shared_ptr<ObjectCustomisationItemData>) { UpdateItem(); }, *this);
    UpdateItem();
}

// Ignores which item the event carried: equipping hat B must also hide hat A, so every part checks
// its own id. With "hatB" saved as the only worn id, the "hatA" part is hidden and the "hatB" part
// shown.
void ObjectCustomisationItem::UpdateItem() {
    if (!m_automaticallyUpdate) return;
    std::shared_ptr<ObjectCustomisationItemData> item = m_data.Get();
    if (!item) return;
    const auto worn = Brelvo::GetList<std::string>(
        BRCore::BucketGameplaySubmodule::BRGAMEPLAY_OBJECT_CUSTOMISATION_EQUIPPED_ITEMS, item->CategoryID());
    ManuallyUpdate(std::find(worn.begin(), worn.end(), item->clientID) != worn.end());
}

void ObjectCustomisationItem::ManuallyUpdate(bool enable) { GetObject().SetActive(enable); }

void ObjectCustomisationItem::StopListening() {
    ObjectCustomisationEvents::ItemEquipped.Remove(m_equipToken);
    // Clearing the token lets this run again from OnDestroyed after the controller has already
    // called it.
    m_equipToken = {};
}

void ObjectCustomisationItem::OnDestroyed() {
    StopListening();
    BaseBehaviour::OnDestroyed();
}

// --- the model ------------------------------------------------------------------

void ObjectCustomisationController::OnCreated() {
    m_cosmetics.clear();
    m_sortedCosmetics.clear();
    for (ObjectCustomisationItem* part : GetObject().GetComponentsInChildren<ObjectCustomisationItem>(true)) {
        engine::Ref<ObjectCustomisationItem> ref(part);
        m_cosmetics.push_back(ref);
        auto item = part->data();
        // Parts without data are grouped under the empty id.
        m_sortedCosmetics[item ? item->clientID : std::string()].push_back(ref);
        part->Config();
    }
}

void ObjectCustomisationController::OnDestroyed() {
    // A part may be gone before the controller, so each reference is resolved and tested.
    for (const auto& part : m_cosmetics)
        if (ObjectCustomisationItem* p = part.Get()) p->StopListening();
    BaseBehaviour::OnDestroyed();
}

// Returns an empty list for an unknown id and leaves out parts that no longer exist.
std::vector<ObjectCustomisationItem*> ObjectCustomisationController::PartsOf(const std::string& clientID) const {
    std::vector<ObjectCustomisationItem*> out;
    auto it = m_sortedCosmetics.find(clientID);
    if (it != m_sortedCosmetics.end())
        for (const auto& part : it->second)
            if (ObjectCustomisationItem* p = part.Get()) out.push_back(p);
    return out;
}

}  // namespace BRGameplay
