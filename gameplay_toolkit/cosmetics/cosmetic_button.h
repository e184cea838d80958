#pragma once
// CosmeticButton: a button that cycles the equipped cosmetic through the
// unlocked items of the scene's CosmeticManager. On its first frame it
// remembers the equipped item, draws itself and stays visible only when
// more than one item is unlocked. A press (the Button on its object, or
// OnCosmticButtonPressed) equips the next unlocked item.
//
// The icon shows the next item (m_displayNextItem, the default) or the
// equipped one — its button picture, else its display picture; the label,
// when there is one, the localised name of the item last equipped through
// the button; the counter "{unlocks}/{items}".

#include <memory>

#include "core_framework/utilities/base_behaviour.h"
#include "engine/core/object.h"
#include "gameplay_toolkit/cosmetics/cosmetic_data.h"

namespace engine {
class Image;
class TextLabel;
}  // namespace engine

namespace BRGameplay {

class CosmeticButton : public BRCore::BaseBehaviour {
public:
    static constexpr int MIN_NUM_UNLOCKS = 1;

    void OnCreated() override;
    void OnFirstFrame() override;
    void Reflect(engine::Fields& fields) override;

    void OnCosmticButtonPressed();

    void SetParts(engine::Image* icon, engine::TextLabel* label, engine::TextLabel* counter);
    const std::shared_ptr<CosmeticData>& ActiveCosmetic() const { return m_activeCosmeticData; }

private:
    void UpdateVisuals();

    engine::Ref<engine::Image> m_cosmeticIcon;
    engine::Ref<engine::TextLabel> m_cosmeticLabel;
    engine::Ref<engine::TextLabel> m_unlockNumDisplay;
    bool m_displayNextItem = true;
    std::shared_ptr<CosmeticData> m_activeCosmeticData;
};

}  // namespace BRGameplay
