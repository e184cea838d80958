/*
 * Writes the stored count and the capacity of an input grid into two separate labels, each updated
 * by its own call.
 */
#include "game/machines/resources_input_machine_ui.h"

#include "engine/content/fields.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"

namespace OilField {

ResourceType ResourcesInputMachineUI::GetResourceType() const {
    const auto data = m_resourceData.Get();
    // The fallback looks the same as real barrel data, so callers cannot tell the two apart.
    return data ? data->type : ResourceType::OIL_BARREL;
}

void ResourcesInputMachineUI::SetMaxAmountText(int amount) {
    // A missing label is skipped, and the amount is not kept for later.
    if (auto* text = m_amountMaxText.Get()) text->SetText(std::to_string(amount));
}

void ResourcesInputMachineUI::SetCurrentAmountText(int amount) {
    if (auto* text = m_amountCurrentText.Get()) text->SetText(std::to_string(amount));
}

void ResourcesInputMachineUI::SetTexts(engine::TextLabel* maxText, engine::TextLabel* currentText) {
    m_amountMaxText = maxText;
    m_amountCurrentText = currentText;
}

void ResourcesInputMachineUI::Reflect(engine::Fields& f) {
    f("m_resourceData", m_resourceData);
    f("m_amountMaxText", m_amountMaxText);
    f("m_amountCurrentText", m_amountCurrentText);
    f("m_icon", m_icon);
}

}  // namespace OilField
