#pragma once
// PlayerHardHat: the player wears the equipped cosmetic — the model of the
// main scene's CosmeticManager::GetEquipped() — under this object, swapped
// whenever another item is equipped. The plain cap (m_defaultCap) shows
// only while nothing is worn (no cosmetic manager, or an item without a
// model).

#include "core_framework/utilities/base_behaviour.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace OilField {

class PlayerHardHat : public BRCore::BaseBehaviour {
public:
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& fields) override;

    void Wear();
    engine::SceneObject* Worn() const { return m_model.Get(); }

private:
    engine::Ref<engine::SceneObject> m_defaultCap;
    engine::Ref<engine::SceneObject> m_model;
    engine::EventToken m_equippedToken;
};

}  // namespace OilField
