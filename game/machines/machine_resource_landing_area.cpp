/*
 * Frees a landing slot and lowers the owner's saved count with it, doing both only for a slot that
 * exists and is filled.
 */
#include "game/machines/machine_resource_landing_area.h"

#include <string>

#include "game/events/hybrid_save_manager.h"
#include "game/machines/machine_base.h"

namespace OilField {

void MachineResourceLandingArea::RemoveResourceFromArea(int id) {
    // Has to come before the base call, which clears the fill tested here.
    if (id < 0 || id >= static_cast<int>(m_resourceAreaDatas.size()) ||
        !m_resourceAreaDatas[static_cast<size_t>(id)].IsFilled())
        return;
    MachineResourceAreaBase::RemoveResourceFromArea(id);
    if (MachineBase* owner = m_connectedMachine.Get())
        HybridSaveManager::DecrementInt(std::string(HybridSaveManager::RESOURCES_MADE) + owner->GetMachineID(), 1);
}

}  // namespace OilField
