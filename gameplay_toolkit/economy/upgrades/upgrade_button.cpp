/*
 * Connects one upgrade's button to the bank and the upgrade manager. UpdateUI is the centre: it
 * runs on the first frame, on later enables, on balance changes and after a purchase, and it
 * stores the cost in m_upgradeCost, which OnPressed then charges. A successful press takes the
 * money, resets the saved hint count, raises the level through the manager and refreshes again.
 * The hint depends on two saved entries kept per m_type: the count of affordable starts and the
 * purchased flag.
 */
#include "gameplay_toolkit/economy/upgrades/upgrade_button.h"

#include <random>

#include "core_framework/facades/brelvo.h"
#include "core_framework/save_data/core_buckets.h"
#include "core_framework/ui/ui_animator.h"
#include "core_framework/utilities/text_format.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/text_label.h"
#include "gameplay_toolkit/economy/simple_bank.h"
#include "gameplay_toolkit/economy/upgrades/upgrade_manager.h"

namespace BRGameplay {

namespace {

using Keys = BRCore::BucketGameplaySubmodule;

// False while there is no bank, so the button then shows as unaffordable.
bool CanAfford(int64_t cost) {
    SimpleBank* bank = SimpleBank::Instance();
    return bank && bank->CanAfford(cost);
}

}  // namespace

void UpgradeButton::SetCostLabel(engine::TextLabel* label) { m_cost = engine::Ref<engine::TextLabel>(label); }

void UpgradeButton::OnCreated() {
    // The event is static and outlives this button, so the token is kept for OnDestroyed to
    // unsubscribe with.
    m_moneyToken = SimpleBank::MoneyValueChanged.Add([this](int64_t) { UpdateUI(); }, *this);
    m_listening = true;
    if (!m_button) m_button = engine::Ref<engine::Button>(GetComponent<engine::Button>());
    if (engine::Button* button = m_button.Get()) button->onClick.Add([this] { OnPressed(); }, *this);
}

void UpgradeButton::OnDestroyed() {
    if (m_listening) SimpleBank::MoneyValueChanged.Remove(m_moneyToken);
    m_listening = false;
    BaseBehaviour::OnDestroyed();
}

void UpgradeButton::OnFirstFrame() {
    m_started = true;
    UpgradeManager* manager = UpgradeManager::Instance();
    if (!manager) return;
    if (engine::TextLabel* name = m_name.Get()) name->SetText(manager->GetName(m_type));
    // A negative order, which is the default, leaves the object at its place among its siblings.
    if (const int order = manager->GetOrder(m_type); order >= 0) GetObject().GetTransform().SetSiblingIndex(order);
    // The text replaces its own key in m_levelString, so this may run just once; a second pass
    // would look up the translated text as a key.
    if (manager->Localised()) m_levelString = Brelvo::GetLocalisedText(m_levelString);
    // Done before UpdateUI so that the hint test there includes this start. With a threshold of 3,
    // the third affordable start since the last purchase meets it.
    if (CanAfford(manager->GetCost(m_type))) Brelvo::IncrementAndSetInt(Keys::UPGRADE_AFFORD_COST, 0, m_type, 1);
    UpdateUI();
}

void UpgradeButton::OnEnabled() {
    // An enable before the first frame is skipped, because m_levelString may still hold its key
    // then.
    if (m_started) UpdateUI();
}

void UpgradeButton::UpdateUI() {
    UpgradeManager* manager = UpgradeManager::Instance();
    if (!manager) return;
    m_upgradeCost = manager->GetCost(m_type);
    if (engine::TextLabel* cost = m_cost.Get())
        cost->SetText(manager->GetCostFormatted(m_type, -1, m_costValueFormat.empty() ? "#,##0" : m_costValueFormat));
    if (engine::TextLabel* value = m_value.Get()) value->SetText(manager->GetValueFormatted(m_type));
    // Levels count from 0 but are shown from 1: level 0 reads "Level 1" with the default text.
    if (engine::TextLabel* level = m_level.Get())
        level->SetText(BRCore::TextFormat::Composite(m_levelString, {std::to_string(manager->GetLevel(m_type) + 1)}));
    const bool atCap = manager->IsAtLevelCap(m_type);
    // Without an arrow SetHint is not called, and this button leaves the manager's hint flag as it
    // is.
    if (m_FTUEUpgradeArrow) {
        // A threshold of -1 switches the count off and leaves the never-bought rule; a threshold
        // of 0 is met at once.
        const int attempts = manager->GetAttemptsWhilstAvailableBeforeUpgradeHint(m_type);
        const bool byAttempts = attempts != -1 && Brelvo::GetInt(Keys::UPGRADE_AFFORD_COST, 0, m_type) >= attempts;
        const bool neverBought = !Brelvo::GetBool(Keys::UPGRADE_PURCHASED, false, m_type);
        SetHint(!atCap && CanAfford(m_upgradeCost) && (byAttempts || neverBought));
    }
    // Returns early so that the affordability step below can't switch a capped button on again.
    if (atCap) {
        ShowMax();
        return;
    }
    if (m_costType == CostType::MONEY) {
        if (engine::Button* button = m_button.Get()) button->SetInteractable(CanAfford(m_upgradeCost));
        PlayByAffordability();
    }
}

void UpgradeButton::SetHint(bool on) {
    // Used without a null check: the caller, UpdateUI, has already made sure the manager exists.
    UpgradeManager* manager = UpgradeManager::Instance();
    manager->SetUpgradeHintActive(m_type, on);
    if (engine::SceneObject* arrow = m_FTUEUpgradeArrow.Get()) arrow->SetActive(on);
    // Comes after the flag is stored, because AreAllHintsActive reads it. The blocker shows while
    // every registered upgrade has its hint up.
    if (engine::SceneObject* blocker = m_uiBlocker.Get(); blocker && manager->GetForceUpdateOnHint(m_type))
        blocker->SetActive(manager->AreAllHintsActive());
}

void UpgradeButton::ShowMax() {
    const std::string max = Brelvo::GetLocalisedText(TEXT_MAX);
    if (engine::TextLabel* level = m_level.Get()) level->SetText(max);
    if (engine::TextLabel* cost = m_cost.Get()) cost->SetText(max);
    if (engine::Button* button = m_button.Get()) button->SetInteractable(false);
    if (BRCore::UI::UIAnimator* anim = m_uiAnimator.Get()) anim->PlayAnimation(ANIM_MAX);
}

void UpgradeButton::PlayByAffordability() {
    if (BRCore::UI::UIAnimator* anim = m_uiAnimator.Get())
        anim->PlayAnimation(CanAfford(m_upgradeCost) ? ANIM_DEFAULT : ANIM_DISABLED);
}

void UpgradeButton::OnPressed() {
    UpgradeManager* manager = UpgradeManager::Instance();
    SimpleBank* bank = SimpleBank::Instance();
    // Purchase stands last because it takes the money; a failure of any earlier test costs
    // nothing.
    if (!manager || !bank || manager->IsAtLevelCap(m_type) || !bank->Purchase(m_upgradeCost)) {
        if (engine::Button* button = m_button.Get()) button->SetInteractable(false);
        return;
    }
    Brelvo::PlayOneShotSFX(SOUND_UPGRADE);
    Brelvo::SetInt(Keys::UPGRADE_AFFORD_COST, 0, m_type);
    if (const engine::Template* vfx = m_onPressVFX.Get().get()) {
        if (engine::SceneObject* effect = engine::Instantiate(*vfx, &GetObject().GetTransform())) {
            effect->SetActive(true);
            GetEngine().Destroy(*effect, VFX_PRESS_SPAWN_TIME);
        }
    }
    manager->Upgrade(m_type);
    Brelvo::SetInt(Keys::UPGRADE_UNAFFORD_COST, 0, m_type);
    if (!Brelvo::GetBool(Keys::UPGRADE_PURCHASED, false, m_type)) Brelvo::SetBool(Keys::UPGRADE_PURCHASED, true, m_type);
    // The balance event inside Purchase came before the level rose, so this second refresh is what
    // shows the new level and cost.
    UpdateUI();
    if (m_uiAnimator) {
        if (manager->IsAtLevelCap(m_type)) ShowMax();
        else PlayByAffordability();
    }
}

// The callback tests affordability when it runs, not when the press animation starts, so a balance
// changed in between counts.
void UpgradeButton::PlayPressAnim() {
    if (BRCore::UI::UIAnimator* anim = m_uiAnimator.Get())
        anim->PlayAnimation(ANIM_PRESS, [this] { PlayByAffordability(); });
}

bool UpgradeButton::RandomVideoRewardChance() const {
    static std::mt19937 random{std::random_device{}()};
    UpgradeManager* manager = UpgradeManager::Instance();
    const int chance = manager ? manager->GetFreeUpgradeAfterUpgradingChance(m_type) : 0;
    // Draws 0 to 99: a chance of 25 wins on 0 to 24, 0 never wins and 100 always does.
    return std::uniform_int_distribution<int>(0, 99)(random) < chance;
}

void UpgradeButton::Reflect(engine::Fields& f) {
    f("m_levelString", m_levelString);
    f("m_level", m_level);
    f("m_cost", m_cost);
    f("m_name", m_name);
    f("m_value", m_value);
    f("m_button", m_button);
    f("m_type", m_type);
    f("m_FTUEUpgradeArrow", m_FTUEUpgradeArrow);
    f("m_uiBlocker", m_uiBlocker);
    f("m_uiAnimator", m_uiAnimator);
    f("m_onPressVFX", m_onPressVFX);
    f("m_costValueFormat", m_costValueFormat);
    f("m_costType", m_costType);
}

}  // namespace BRGameplay
