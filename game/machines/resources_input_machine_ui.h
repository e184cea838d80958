#pragma once
// ResourcesInputMachineUI: the "stored / capacity" display of a machine's
// input grid, with the icon of the resource it counts.

#include <string>

#include "engine/content/resource_ref.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/events/game_types.h"
#include "game/resources/resource_item_data.h"

namespace engine {
class Image;
class TextLabel;
}  // namespace engine

namespace OilField {

class ResourcesInputMachineUI : public engine::Component {
public:
    // The type shown; OIL_BARREL when no data is set.
    ResourceType GetResourceType() const;
    void SetMaxAmountText(int amount);
    void SetCurrentAmountText(int amount);
    void SetResourceData(engine::ResourceRef<ResourceItemData> data) { m_resourceData = std::move(data); }
    void SetTexts(engine::TextLabel* maxText, engine::TextLabel* currentText);

    void Reflect(engine::Fields& fields) override;

private:
    engine::ResourceRef<ResourceItemData> m_resourceData;
    engine::Ref<engine::TextLabel> m_amountMaxText;
    engine::Ref<engine::TextLabel> m_amountCurrentText;
    engine::Ref<engine::Image> m_icon;
};

}  // namespace OilField
