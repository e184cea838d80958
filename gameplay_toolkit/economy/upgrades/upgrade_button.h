#pragma once
// UpgradeButton: the scene button that buys the next level of one upgrade
// (m_type) with coins from the bank. It shows the name, level, value and
// cost, is interactable exactly when the bank can afford the cost, shows
// "UpgradeButtons.Max" at the level cap, and a hint object once the
// upgrade is affordable and either was never bought or was affordable at
// enough starts. Every change of the balance refreshes it.
//
// A press at the cap, or one the bank refuses, buys nothing and switches
// the button off; otherwise it plays the upgrade sound, shows the press
// effect for a second, and upgrades. Without a button set in the scene it
// uses the Button on its own object.

#include <cstdint>
#include <string>

#include "core_framework/utilities/base_behaviour.h"
#include "engine/content/resource_ref.h"
#include "engine/content/template.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class SceneObject;
class TextLabel;
}  // namespace engine
namespace BRCore::UI {
class UIAnimator;
}

namespace BRGameplay {

class UpgradeButton : public BRCore::BaseBehaviour {
public:
    enum class CostType : int { MONEY = 0 };
    static constexpr const char* ANIM_DEFAULT = "Default";
    static constexpr const char* ANIM_DISABLED = "Disabled";
    static constexpr const char* ANIM_MAX = "Max";
    static constexpr const char* ANIM_PRESS = "Press";
    static constexpr const char* ANIM_VIDEOREWARD = "VideoReward";
    static constexpr const char* OFFER_PREFIX = "upgrade_";
    static constexpr const char* TEXT_MAX = "UpgradeButtons.Max";
    static constexpr const char* SOUND_UPGRADE = "UpgradeButton";
    static constexpr float VFX_PRESS_SPAWN_TIME = 1.0f;

    void OnCreated() override;
    void OnFirstFrame() override;
    void OnEnabled() override;
    void OnDestroyed() override;

    void UpdateUI();
    void OnPressed();
    void PlayPressAnim();
    bool RandomVideoRewardChance() const;

    int64_t UpgradeCost() const { return m_upgradeCost; }
    void SetType(std::string type) { m_type = std::move(type); }
    void SetCostLabel(engine::TextLabel* label);
    void Reflect(engine::Fields& fields) override;

private:
    void SetHint(bool on);
    void ShowMax();
    void PlayByAffordability();

    std::string m_levelString = "Level {0}";
    engine::Ref<engine::TextLabel> m_level;
    engine::Ref<engine::TextLabel> m_cost;
    engine::Ref<engine::TextLabel> m_name;
    engine::Ref<engine::TextLabel> m_value;
    engine::Ref<engine::Button> m_button;
    std::string m_type;
    engine::Ref<engine::SceneObject> m_FTUEUpgradeArrow;
    engine::Ref<engine::SceneObject> m_uiBlocker;
    engine::Ref<BRCore::UI::UIAnimator> m_uiAnimator;
    engine::ResourceRef<engine::Template> m_onPressVFX;
    std::string m_costValueFormat;
    int64_t m_upgradeCost = 0;
    CostType m_costType = CostType::MONEY;
    bool m_started = false;
    engine::EventToken m_moneyToken;
    bool m_listening = false;
};

}  // namespace BRGameplay
