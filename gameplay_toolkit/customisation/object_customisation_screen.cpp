/*
 * Builds the shop's category tabs and the item buttons of the chosen category from templates, and
 * holds the tab's own behaviour. A click on a tab leads to SelectCategory, which asks the manager
 * for that category's items and rebuilds the buttons. Tabs are made once, on the first frame,
 * whereas buttons are destroyed and made again on each selection. The screen keeps both as
 * engine::Ref handles and tests what Get() returns before using it. The manager has to have its
 * categories by the time of the first frame, as the tabs are not built later.
 */
#include "gameplay_toolkit/customisation/object_customisation_screen.h"

#include "core_framework/facades/brelvo.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "gameplay_toolkit/animation/animator_helper.h"
#include "gameplay_toolkit/customisation/object_customisation_category_ui_item.h"
#include "gameplay_toolkit/customisation/object_customisation_events.h"
#include "gameplay_toolkit/customisation/object_customisation_manager.h"
#include "gameplay_toolkit/customisation/object_customisation_ui_item.h"

namespace BRGameplay {

// --- tab --------------------------------------------------------------------

void ObjectCustomisationCategoryUIItem::Reflect(engine::Fields& f) {
    f("m_displayImage", m_displayImage);
    f("m_name", m_name);
    f("m_animator", m_animator);
    f("m_button", m_button);
    f("m_screen", m_screen);
}

// The handler reads m_screen and m_categoryData when the click comes, so it can be added here
// before Config has filled them. A click with no screen does nothing, and SelectCategory ignores a
// null category.
void ObjectCustomisationCategoryUIItem::OnCreated() {
    if (engine::Button* b = m_button.Get())
        b->onClick.Add(
            [this] {
                if (ObjectCustomisationScreen* screen = m_screen.Get()) screen->SelectCategory(m_categoryData);
            },
            *this);
}

void ObjectCustomisationCategoryUIItem::Config(ObjectCustomisationScreen* screen,
                                               std::shared_ptr<ObjectCustomisationCategoryData> category) {
    m_screen = engine::Ref<ObjectCustomisationScreen>(screen);
    m_categoryData = std::move(category);
    // The screen and category are stored before this test, so a null category still replaces the
    // old one, while the picture and name stay as they were.
    if (!m_categoryData) return;
    if (engine::Image* image = m_displayImage.Get()) {
        image->SetSprite(m_categoryData->displayImage);
        // A tab without a picture shows its name alone.
        image->GetObject().SetActive(!m_categoryData->displayImage.empty());
    }
    if (engine::TextLabel* name = m_name.Get(); name && !m_categoryData->localKey.empty())
        name->SetText(Brelvo::GetLocalisedText(m_categoryData->localKey));
}

// The state is recorded before the animator is looked up, so m_shownState is right even for a tab
// without an animator.
void ObjectCustomisationCategoryUIItem::Play(const char* state) {
    m_shownState = state;
    if (AnimatorHelper* animator = m_animator.Get()) animator->Play(state);
}

// --- screen -------------------------------------------------------------------

void ObjectCustomisationScreen::Reflect(engine::Fields& f) {
    Screen::Reflect(f);
    f("m_upgradeTabsRoot", m_upgradeTabsRoot);
    f("m_upgradePanelsRoot", m_upgradePanelsRoot);
    f("m_tabTemplate", m_tabTemplate);
    f("m_buttonTemplate", m_buttonTemplate);
}

void ObjectCustomisationScreen::OnCreated() { Screen::OnCreated(); }

void ObjectCustomisationScreen::OnFirstFrame() {
    // Sent before the manager is checked, so listeners hear that the screen opened even when there
    // is nothing to sell.
    ObjectCustomisationEvents::SendObjectCustomisationScreenShown(true);
    ObjectCustomisationManager* manager = ObjectCustomisationManager::Instance();
    std::shared_ptr<const engine::Template> tabTemplate = m_tabTemplate.Get();
    engine::Transform* tabsRoot = m_upgradeTabsRoot.Get();
    if (!manager || manager->Categories().empty()) return;
    for (const auto& category : manager->Categories()) {
        // A missing template or root only stops the tabs. The selection below still runs, so the
        // item buttons can appear without any tab.
        if (!tabTemplate || !tabsRoot) break;
        engine::SceneObject* copy = engine::Instantiate(*tabTemplate, tabsRoot);
        if (!copy) continue;
        copy->SetActive(true);
        auto* tab = copy->GetComponent<ObjectCustomisationCategoryUIItem>();
        if (!tab) continue;
        tab->Config(this, category);
        // The id is kept beside the handle because SelectCategory finds the tab by clientID, not
        // by comparing category pointers.
        m_spawnedTabs.emplace_back(category->clientID, engine::Ref<ObjectCustomisationCategoryUIItem>(tab));
    }
    auto dearest = manager->FindMostExpensiveAffordableItem();
    // The dearest item may have no category that resolves. That gives null here, as does having no
    // affordable item, and the first category is then chosen.
    auto first = dearest ? dearest->category.Get() : nullptr;
    SelectCategory(first ? first : manager->Categories().front());
}

// Selecting the current category again is not a shortcut: its buttons are rebuilt and the event is
// raised once more. A category without a tab still gets its buttons, but then no tab is current.
void ObjectCustomisationScreen::SelectCategory(const std::shared_ptr<ObjectCustomisationCategoryData>& category) {
    ObjectCustomisationManager* manager = ObjectCustomisationManager::Instance();
    if (!manager || !category) return;
    if (ObjectCustomisationCategoryUIItem* previous = m_currentSelectedTab.Get())
        previous->Play(ObjectCustomisationCategoryUIItem::ANIM_NORMAL);
    // Cleared first, so that an id with no matching tab does not leave the previous tab marked as
    // current.
    m_currentSelectedTab = {};
    for (const auto& [id, tab] : m_spawnedTabs)
        if (id == category->clientID) m_currentSelectedTab = tab;

    // The objects must be destroyed before the list is cleared, since these handles are how the
    // screen finds them.
    for (const auto& button : m_spawnedButtons)
        if (ObjectCustomisationUIItem* b = button.Get()) GetEngine().Destroy(b->GetObject());
    m_spawnedButtons.clear();

    std::shared_ptr<const engine::Template> buttonTemplate = m_buttonTemplate.Get();
    engine::Transform* panelsRoot = m_upgradePanelsRoot.Get();
    if (buttonTemplate && panelsRoot) {
        for (const auto& item : manager->GetDataForCategory(category)) {
            engine::SceneObject* copy = engine::Instantiate(*buttonTemplate, panelsRoot);
            if (!copy) continue;
            copy->SetActive(true);
            auto* button = copy->GetComponent<ObjectCustomisationUIItem>();
            if (!button) continue;
            button->Config(item);
            m_spawnedButtons.emplace_back(button);
        }
    }
    // Raised once the new buttons exist and the current tab is set, so a listener that calls
    // Buttons() or CurrentTab() sees the new selection.
    ObjectCustomisationEvents::SendCategorySelected(category);
    if (ObjectCustomisationCategoryUIItem* current = m_currentSelectedTab.Get())
        current->Play(ObjectCustomisationCategoryUIItem::ANIM_SELECTED);
}

// The hidden event goes out before the completion or the base class runs, while this screen is
// still in place. A completion replaces the base class's handling of back; the two do not both
// run.
void ObjectCustomisationScreen::OnBackPressed() {
    ObjectCustomisationEvents::SendObjectCustomisationScreenShown(false);
    if (m_onComplete) m_onComplete();
    else Screen::OnBackPressed();
}

std::vector<ObjectCustomisationCategoryUIItem*> ObjectCustomisationScreen::Tabs() const {
    std::vector<ObjectCustomisationCategoryUIItem*> out;
    for (const auto& [id, tab] : m_spawnedTabs)
        if (auto* t = tab.Get()) out.push_back(t);
    return out;
}

std::vector<ObjectCustomisationUIItem*> ObjectCustomisationScreen::Buttons() const {
    std::vector<ObjectCustomisationUIItem*> out;
    // Destroyed buttons can linger for a while, so those already on their way out are left out as
    // well as those whose handle is empty.
    for (const auto& button : m_spawnedButtons)
        if (auto* b = button.Get(); b && !b->GetObject().IsBeingDestroyed()) out.push_back(b);
    return out;
}

}  // namespace BRGameplay
