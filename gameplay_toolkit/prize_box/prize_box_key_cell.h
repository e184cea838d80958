#pragma once
// PrizeBoxKeyCell: one key symbol of the prize box: used (hidden) when a
// chest opens, shown again with more keys.

#include <functional>

#include "core_framework/utilities/base_behaviour.h"
#include "engine/core/object.h"

namespace BRCore::UI {
class UIAnimator;
}

namespace BRGameplay {

class PrizeBoxKeyCell : public BRCore::BaseBehaviour {
public:
    static constexpr const char* ANIM_KEY_IDLE = "PrizeChest-KeyIdle";
    static constexpr const char* ANIM_KEY_AWARDED = "PrizeChest-KeyAwarded";
    static constexpr const char* ANIM_KEY_LOCKED = "PrizeChest-KeyLocked";
    static constexpr const char* ANIM_KEY_UNLOCKED = "PrizeChest-KeyUnlocked";
    static constexpr const char* SOUND_KEY_UNLOCKED = "PrizeBoxKeyUnlocked";

    void UseKey();
    void ShowKey();
    void PlayLockedAnim();
    void PlayUnlockedAnim();
    // The callback runs once the state has played (at once when it cannot).
    void PlayRewardedAnim(std::function<void()> callBack);

    void Reflect(engine::Fields& fields) override;

private:
    engine::Ref<BRCore::UI::UIAnimator> m_anim;
};

}  // namespace BRGameplay
