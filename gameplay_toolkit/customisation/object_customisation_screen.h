#pragma once
// ObjectCustomisationScreen: the shop screen. On its first frame it says it
// is shown (ObjectCustomisationScreenShown true), makes one tab per category
// under m_upgradeTabsRoot and selects the category of the dearest item the
// player can buy now, else the first one. Selecting a category replaces the
// item buttons under m_upgradePanelsRoot with one per item of the category
// and raises CategorySelected. Back raises ObjectCustomisationScreenShown
// false and calls the completion set by SetOnComplete; without one it
// leaves the screen stack as every screen does.
//
// It needs a manager with at least one category; without one it shows no
// tabs.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core_framework/ui/screens/screen.h"
#include "engine/content/resource_ref.h"
#include "engine/core/object.h"
#include "gameplay_toolkit/customisation/object_customisation_category_data.h"

namespace engine {
class Transform;
}

namespace BRGameplay {

class ObjectCustomisationCategoryUIItem;
class ObjectCustomisationUIItem;

class ObjectCustomisationScreen : public BRUserInterface::Screen {
public:
    void OnCreated() override;
    void OnFirstFrame() override;
    void Reflect(engine::Fields& fields) override;
    void OnBackPressed() override;

    void SetOnComplete(std::function<void()> onComplete) { m_onComplete = std::move(onComplete); }
    void SelectCategory(const std::shared_ptr<ObjectCustomisationCategoryData>& category);

    ObjectCustomisationCategoryUIItem* CurrentTab() const { return m_currentSelectedTab.Get(); }
    std::vector<ObjectCustomisationCategoryUIItem*> Tabs() const;
    std::vector<ObjectCustomisationUIItem*> Buttons() const;

private:
    engine::Ref<engine::Transform> m_upgradeTabsRoot;
    engine::Ref<engine::Transform> m_upgradePanelsRoot;
    engine::ResourceRef<engine::Template> m_tabTemplate;
    engine::ResourceRef<engine::Template> m_buttonTemplate;

    engine::Ref<ObjectCustomisationCategoryUIItem> m_currentSelectedTab;
    // Keyed by the category's clientID, in tab order.
    std::vector<std::pair<std::string, engine::Ref<ObjectCustomisationCategoryUIItem>>> m_spawnedTabs;
    std::vector<engine::Ref<ObjectCustomisationUIItem>> m_spawnedButtons;
    std::function<void()> m_onComplete;
};

}  // namespace BRGameplay
