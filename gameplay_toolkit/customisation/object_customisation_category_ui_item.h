#pragma once
// ObjectCustomisationCategoryUIItem: one tab of the shop screen. Configured
// with its screen and category it shows the category's picture (and name);
// a click on its button selects the category on the screen. The screen plays
// "Selected" on the current tab and "Normal" on the one it leaves.

#include <memory>
#include <string>

#include "core_framework/utilities/base_behaviour.h"
#include "engine/core/object.h"
#include "gameplay_toolkit/customisation/object_customisation_category_data.h"

namespace engine {
class Button;
class Image;
class TextLabel;
}  // namespace engine

namespace BRGameplay {

class AnimatorHelper;
class ObjectCustomisationScreen;

class ObjectCustomisationCategoryUIItem : public BRCore::BaseBehaviour {
public:
    static constexpr const char* ANIM_NORMAL = "Normal";
    static constexpr const char* ANIM_SELECTED = "Selected";

    void OnCreated() override;
    void Reflect(engine::Fields& fields) override;

    void Config(ObjectCustomisationScreen* screen, std::shared_ptr<ObjectCustomisationCategoryData> category);
    void Play(const char* state);

    const std::shared_ptr<ObjectCustomisationCategoryData>& categoryData() const { return m_categoryData; }
    engine::Button* button() const { return m_button.Get(); }
    const std::string& ShownState() const { return m_shownState; }

private:
    engine::Ref<engine::Image> m_displayImage;
    engine::Ref<engine::TextLabel> m_name;
    engine::Ref<AnimatorHelper> m_animator;
    engine::Ref<engine::Button> m_button;
    engine::Ref<ObjectCustomisationScreen> m_screen;
    std::shared_ptr<ObjectCustomisationCategoryData> m_categoryData;
    std::string m_shownState;
};

}  // namespace BRGameplay
