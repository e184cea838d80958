#pragma once
// PrizeBoxCell: one chest of the prize box. A press opens it while the box
// has a key left and fewer than nine chests are open: it shows its coins
// (or, where the box puts it, the cosmetic item with its own pop-up) and
// uses a key. An open chest, and every chest while no key is left, is not
// interactable.

#include "core_framework/utilities/base_behaviour.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class Image;
class TextLabel;
}  // namespace engine
namespace BRCore::UI {
class UIAnimator;
}

namespace BRGameplay {

class PopUpPrizeBox;

class PrizeBoxCell : public BRCore::BaseBehaviour {
public:
    static constexpr const char* ANIM_IDLE_SHAKE = "PrizeChestCell-IdleShake";
    static constexpr const char* ANIM_CHEST_OPEN = "PrizeChestCell-ChestOpen";
    static constexpr const char* ANIM_CHEST_OPEN_LOOP = "PrizeChestCell-ChestOpenLoop";
    static constexpr const char* ANIM_DEFAULT = "PrizeChestCell-Default";
    static constexpr const char* ANIM_TOP_PRIZE_OPEN = "PrizeChestCell-TopPrizeOpen";
    static constexpr const char* ANIM_TOP_PRIZE_LOOP = "PrizeChestCell-TopPrizeLoop";

    void SetParent(PopUpPrizeBox* parent);
    void OnPress();
    // Idle shake, then back to the default state; nothing for an open chest.
    void Wiggle();
    // Interactable while closed and the box can open more.
    void RefreshInteractable();

    bool IsOpen() const { return m_isOpen; }
    int PrizeValue() const { return m_prizeValue; }

    void OnCreated() override;
    void Reflect(engine::Fields& fields) override;

private:
    engine::Ref<BRCore::UI::UIAnimator> m_anim;
    engine::Ref<engine::TextLabel> m_prizeAmount;
    engine::Ref<engine::Image> m_prizeImage;
    engine::Ref<engine::SceneObject> m_closedVisual;  // the lid, hidden once open
    engine::Ref<engine::SceneObject> m_openVisual;    // the prize, shown once open
    bool m_isOpen = false;
    int m_prizeValue = 0;
    engine::Ref<PopUpPrizeBox> m_parent;
};

}  // namespace BRGameplay
