#pragma once
// PopUpPrizeBox: nine closed chests and three keys. Each key opens one
// chest (PrizeBoxCell); a chest holds coins of this box's prize list or, at
// the position the settings choose for this visit (or on the first opening
// after forceCosmeticAfterX boxes without one), the next cosmetic item.
//
// Rounds: when the keys run out, the more-keys button appears once no chest
// is still opening (an offered reward is counted) and the collect button
// NoThanks seconds later. Taking the offer (MAX_REWARD_VIDEOS times at most;
// there is no reward video, the keys come at once) gives three keys and the
// collect button at once. After the last round the box collects by itself
// CLOSE_DELAY seconds after the last opening.
//
// Collect pays each prize once: the coins into the bank, the item unlocked
// and equipped, the prize index moved on by the chests opened, the keys
// reset to 0, the visit counted. A second collect (the button during the
// automatic one, a tap during the outro) and chest presses after it do
// nothing. PopUpClosed (item won, coins) is raised when the pop-up goes.
// The hardware back button does not close it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core_framework/ui/pop_up_base.h"
#include "engine/content/resource_ref.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/routines/routine.h"

namespace engine {
class Image;
}

namespace BRGameplay {

class PrizeBoxCell;
class PrizeBoxKeyCell;

class PopUpPrizeBox : public BRCore::UI::PopUpBase {
public:
    static constexpr const char* TEMPLATE_NAME = "Prefabs/Popups/PopUpPrizeBox";
    static constexpr int MAX_REWARD_VIDEOS = 2;
    static constexpr int NUMBER_OF_CELLS = 9;
    static constexpr int NUMBER_OF_KEYS = 3;
    static constexpr float TIME_BETWEEN_WIGGLES = 2.5f;
    static constexpr int MAX_CELLS_CAN_UNLOCK = 9;
    static constexpr float CLOSE_DELAY = 2.0f;
    static constexpr const char* ANIM_DOUBLEBUTTON_INTRO = "DoubleButton-Intro";
    static constexpr const char* ANIM_DOUBLEBUTTON_PULSE = "DoubleButton-Pulse";
    static constexpr const char* SOUND_TOP_REWARD = "PrizeBoxTopReward";
    static constexpr const char* SOUND_COINS = "PrizeBoxCoins";
    static constexpr const char* BANK_CONTEXT = "prize_box";

    using ClosedDelegate = engine::Event<bool, int64_t>;
    static inline ClosedDelegate PopUpClosed;
    static bool IsShowing() { return s_isShowing; }

    void Config(std::vector<int> unlocks);
    void OpenBox();
    void OpenAnimFinished();
    bool IsScreenResolved() const { return m_cellsWaitingToOpenFinish <= 0; }
    bool CanOpenMore() const;
    // The value of the next chest to open (-1: the cosmetic item).
    int GetNextUnlockValue();
    void OnMoreKeysPressed();
    void OnAdSuccess();
    void OnAdFailed();
    void OnClosePrizePopUpPressed();
    void AddToPrizeMoney(int money) { m_prizeMoney += money; }
    void SetUnlockID(const std::string& unlockID) { m_clientIDOfUnlock = unlockID; }
    int GetNoThanksDelayTime() const;

    bool AllowHardBackButtonPress() const override { return false; }

    const std::vector<engine::Ref<PrizeBoxCell>>& Cells() const { return m_cells; }
    const std::vector<engine::Ref<PrizeBoxKeyCell>>& Keys() const { return m_keys; }
    engine::SceneObject* MoreKeysButton() const { return m_moreKeys.Get(); }
    engine::SceneObject* CollectButton() const { return m_collectButton.Get(); }
    int UnlockIndex() const { return m_unlockIndex; }
    int KeyIndex() const { return m_keyIndex; }
    int64_t PrizeMoney() const { return m_prizeMoney; }
    const std::string& ClientIDOfUnlock() const { return m_clientIDOfUnlock; }
    bool HasCollected() const { return m_collected; }

    void OnCreated() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& fields) override;

private:
    engine::Routine Wiggle();
    engine::Routine RoundOver();
    engine::Routine CollectLater();
    void RefreshCells();
    void SetShown(engine::SceneObject* object, bool shown);

    engine::ResourceRef<engine::Template> m_cell;
    engine::ResourceRef<engine::Template> m_key;
    engine::Ref<engine::SceneObject> m_cellGrid;
    engine::Ref<engine::SceneObject> m_keyGrid;
    engine::Ref<engine::SceneObject> m_moreKeys;
    engine::Ref<BRCore::UI::UIAnimator> m_moreKeysAnim;
    engine::Ref<engine::SceneObject> m_collectButton;
    engine::Ref<engine::Image> m_bestUnlock;
    std::string m_bestFallback;
    std::vector<int> m_unlocks;
    std::vector<engine::Ref<PrizeBoxCell>> m_cells;
    std::vector<engine::Ref<PrizeBoxKeyCell>> m_keys;
    int m_unlockIndex = 0;
    int m_keyIndex = NUMBER_OF_KEYS - 1;
    int m_numberOfRewardVideosWatched = 0;
    std::string m_clientIDOfUnlock;
    int64_t m_prizeMoney = 0;
    int m_cellsWaitingToOpenFinish = 0;
    int m_attempts = 1;
    engine::RoutineHandle m_closeDelay;
    bool m_forceCosmeticApplied = false;
    bool m_collected = false;
    static inline bool s_isShowing = false;
};

}  // namespace BRGameplay
