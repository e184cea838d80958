/*
 * Runs one visit to the box, driven by chest presses. A pressed PrizeBoxCell asks
 * GetNextUnlockValue for its prize, records it through AddToPrizeMoney or SetUnlockID, then calls
 * OpenBox, and OpenAnimFinished once its animation ends. Prizes pile up in members until collect
 * writes them to the bank and the save data. CanOpenMore reads the key and unlock indices, so
 * RefreshCells has to follow a change of either. m_closeDelay holds the one routine that waits at
 * the end of a round.
 */
#include "gameplay_toolkit/prize_box/pop_up_prize_box.h"

#include "core_framework/facades/brelvo.h"
#include "core_framework/save_data/core_buckets.h"
#include "core_framework/ui/ui_animator.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/scene_object.h"
#include "engine/platform/random.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game_settings/gameplay/prize_box_settings.h"
#include "gameplay_toolkit/cosmetics/cosmetic_manager.h"
#include "gameplay_toolkit/economy/simple_bank.h"
#include "gameplay_toolkit/prize_box/prize_box_cell.h"
#include "gameplay_toolkit/prize_box/prize_box_key_cell.h"
#include "gameplay_toolkit/prize_box/prize_manager.h"

namespace BRGameplay {

namespace {
using Keys = BRCore::BucketGameplaySubmodule;
}

void PopUpPrizeBox::Reflect(engine::Fields& f) {
    PopUpBase::Reflect(f);
    f("m_cell", m_cell);
    f("m_key", m_key);
    f("m_cellGrid", m_cellGrid);
    f("m_keyGrid", m_keyGrid);
    f("m_moreKeys", m_moreKeys);
    f("m_moreKeysAnim", m_moreKeysAnim);
    f("m_collectButton", m_collectButton);
    f("m_bestUnlock", m_bestUnlock);
    f("m_bestFallback", m_bestFallback);
}

void PopUpPrizeBox::OnCreated() {
    PopUpBase::OnCreated();
    if (engine::SceneObject* o = m_moreKeys.Get())
        if (auto* b = o->GetComponent<engine::Button>()) b->onClick.Add([this] { OnMoreKeysPressed(); }, *this);
    if (engine::SceneObject* o = m_collectButton.Get())
        if (auto* b = o->GetComponent<engine::Button>()) b->onClick.Add([this] { OnClosePrizePopUpPressed(); }, *this);
}

// The event is sent while the members still hold the result, and IsShowing turns false only after
// Send returns. Stopping the routines also ends Wiggle, which has no exit of its own.
void PopUpPrizeBox::OnDestroyed() {
    PopUpClosed.Send(!m_clientIDOfUnlock.empty(), m_prizeMoney);
    s_isShowing = false;
    StopAllRoutines();
    PopUpBase::OnDestroyed();
}

void PopUpPrizeBox::SetShown(engine::SceneObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

// Call once per pop-up, before any press: the chests and keys are appended to their lists, which
// are not cleared first. The unlock list is indexed by opening order, not by the chest's place in
// the grid.
void PopUpPrizeBox::Config(std::vector<int> unlocks) {
    SetShown(m_moreKeys.Get(), false);
    SetShown(m_collectButton.Get(), false);
    m_unlocks = std::move(unlocks);
    if (engine::Image* best = m_bestUnlock.Get()) {
        CosmeticManager* cosmetics = CosmeticManager::Instance();
        auto next = cosmetics ? cosmetics->GetNextUnlock(true) : nullptr;
        best->SetSprite(next ? next->displayImage : m_bestFallback);
    }
    if (const auto cell = m_cell.Get(); cell && m_cellGrid)
        for (int i = 0; i < NUMBER_OF_CELLS; ++i)
            if (engine::SceneObject* copy = engine::Instantiate(*cell, &m_cellGrid->GetTransform()))
                if (auto* c = copy->GetComponent<PrizeBoxCell>()) {
                    c->SetParent(this);
                    m_cells.emplace_back(c);
                }
    if (const auto key = m_key.Get(); key && m_keyGrid)
        for (int i = 0; i < NUMBER_OF_KEYS; ++i)
            if (engine::SceneObject* copy = engine::Instantiate(*key, &m_keyGrid->GetTransform()))
                if (auto* k = copy->GetComponent<PrizeBoxKeyCell>()) m_keys.emplace_back(k);
    s_isShowing = true;
    // Has to come after SetParent, since a chest without a parent is not interactable.
    RefreshCells();
    StartRoutine(Wiggle());
}

// m_keyIndex is the index of the next key to use, so -1 means that none is left.
bool PopUpPrizeBox::CanOpenMore() const {
    return !m_collected && !IsClosing() && m_keyIndex >= 0 && m_unlockIndex < MAX_CELLS_CAN_UNLOCK;
}

void PopUpPrizeBox::RefreshCells() {
    for (const auto& ref : m_cells)
        if (PrizeBoxCell* cell = ref.Get()) cell->RefreshInteractable();
}

// Each call uses up one position, so it may be made only once per opened chest. A cosmetic takes
// the place of the coins at its position: if position 2 holds it, m_unlocks[2] is never paid.
int PopUpPrizeBox::GetNextUnlockValue() {
    PrizeManager* prizes = PrizeManager::Instance();
    CosmeticManager* cosmetics = CosmeticManager::Instance();
    const auto settings = PrizeManager::Settings();
    const int k = prizes ? prizes->GetCosmeticUnlockIndex() : -1;
    const int i = m_unlockIndex;
    const int n = Brelvo::GetInt(Keys::VISITS_TO_PRIZE_BOX_SCREEN_NO_COSMETIC, 0);
    const int forceAfter = settings ? settings->forceCosmeticAfterX : 0;
    ++m_unlockIndex;
    const bool itemLeft = cosmetics && cosmetics->GetNextUnlock(true) && !cosmetics->HasUnlockedAllItemsInCosmeticOrder();
    // The position rule can match once at most, as i only grows. The forced rule stays true for
    // the whole visit, because n changes only on collect, so the flag keeps it from turning every
    // later chest into a cosmetic.
    if (itemLeft && !m_forceCosmeticApplied && (i == k || n >= forceAfter)) {
        if (n >= forceAfter) m_forceCosmeticApplied = true;
        return -1;
    }
    return i >= 0 && i < static_cast<int>(m_unlocks.size()) ? m_unlocks[static_cast<size_t>(i)] : 0;
}

// Expects GetNextUnlockValue to have run for this chest, so m_unlockIndex already counts it. Keys
// go from the last to the first: m_keyIndex runs 2, 1, 0, and the third opening leaves -1, which
// ends the round.
void PopUpPrizeBox::OpenBox() {
    ++m_cellsWaitingToOpenFinish;
    if (m_keyIndex >= 0 && m_keyIndex < static_cast<int>(m_keys.size()))
        if (PrizeBoxKeyCell* key = m_keys[static_cast<size_t>(m_keyIndex)].Get()) key->UseKey();
    --m_keyIndex;
    RefreshCells();
    if (m_keyIndex >= 0 && m_unlockIndex < MAX_CELLS_CAN_UNLOCK) return;
    // With three keys a round, the offer is made after chests 3 and 6; after chest 9 the other
    // branch collects.
    if (m_numberOfRewardVideosWatched < MAX_REWARD_VIDEOS && m_unlockIndex < MAX_CELLS_CAN_UNLOCK) {
        m_closeDelay.Stop();
        SetShown(m_collectButton.Get(), false);
        m_closeDelay = StartRoutine(RoundOver());
    } else {
        m_closeDelay.Stop();
        m_closeDelay = StartRoutine(CollectLater());
    }
}

void PopUpPrizeBox::OpenAnimFinished() { --m_cellsWaitingToOpenFinish; }

// Waits for the last opening animations, so the offer does not appear over a chest still opening.
// The collect button follows after a delay that OnAdSuccess can cut short by stopping this
// routine.
engine::Routine PopUpPrizeBox::RoundOver() {
    while (!IsScreenResolved()) co_await engine::NextFrame{};
    SetShown(m_moreKeys.Get(), true);
    Brelvo::IncreaseRewardAdOfferedCount();
    if (auto* anim = m_moreKeysAnim.Get()) anim->PlayAnimation(ANIM_DOUBLEBUTTON_INTRO);
    co_await engine::Seconds{static_cast<float>(GetNoThanksDelayTime())};
    SetShown(m_collectButton.Get(), true);
}

engine::Routine PopUpPrizeBox::CollectLater() {
    while (!IsScreenResolved()) co_await engine::NextFrame{};
    co_await engine::Seconds{CLOSE_DELAY};
    OnClosePrizePopUpPressed();
}

// The setting is divided by 1000 and cut to whole seconds: 2500 gives 2.
int PopUpPrizeBox::GetNoThanksDelayTime() const {
    const auto settings = PrizeManager::Settings();
    return settings ? static_cast<int>(settings->timeBeforeNoThanksAppears / 1000) : 0;
}

void PopUpPrizeBox::OnMoreKeysPressed() {
    // The test on m_keyIndex makes a second tap harmless: the first has already set it back to 2.
    if (m_collected || IsClosing() || m_keyIndex >= 0 || m_numberOfRewardVideosWatched >= MAX_REWARD_VIDEOS) return;
    OnAdSuccess();
    SetShown(m_collectButton.Get(), true);
}

// Starts a new round with the same key objects. m_unlockIndex and the prize money are kept, so the
// prize list goes on where the last round stopped.
void PopUpPrizeBox::OnAdSuccess() {
    m_closeDelay.Stop();
    ++m_numberOfRewardVideosWatched;
    ++m_attempts;
    SetShown(m_moreKeys.Get(), false);
    SetShown(m_collectButton.Get(), false);
    m_keyIndex = NUMBER_OF_KEYS - 1;
    for (const auto& ref : m_keys)
        if (PrizeBoxKeyCell* key = ref.Get()) key->ShowKey();
    RefreshCells();
}

void PopUpPrizeBox::OnAdFailed() { SetShown(m_collectButton.Get(), true); }

void PopUpPrizeBox::OnClosePrizePopUpPressed() {
    // The collect button may be pressed while the automatic collect waits,
    // or during the outro: the prizes are paid the first time only.
    if (m_collected || IsClosing()) return;
    // Set before RefreshCells, because CanOpenMore reads it: this is what makes the remaining
    // chests not interactable.
    m_collected = true;
    m_closeDelay.Stop();
    RefreshCells();
    PlaySharedSound(SOUND_BUTTON_POSITIVE);
    // Moves on by the chests opened, not by the size of the list: a saved index of 4 and 3
    // openings make the next box start at 7.
    Brelvo::SetInt(Keys::PRIZE_BOX_CURRENT_INDEX, Brelvo::GetInt(Keys::PRIZE_BOX_CURRENT_INDEX, 0) + m_unlockIndex);
    if (SimpleBank* bank = SimpleBank::Instance()) bank->AddMoney(m_prizeMoney, std::string(BANK_CONTEXT), "collect");
    // This count feeds the forced rule in GetNextUnlockValue, so a visit that won an item starts
    // it again from 0.
    if (m_clientIDOfUnlock.empty()) {
        Brelvo::IncrementAndSetInt(Keys::VISITS_TO_PRIZE_BOX_SCREEN_NO_COSMETIC, 0);
    } else {
        Brelvo::SetInt(Keys::VISITS_TO_PRIZE_BOX_SCREEN_NO_COSMETIC, 0);
        if (CosmeticManager* cosmetics = CosmeticManager::Instance())
            cosmetics->UnlockItemWithClientID(m_clientIDOfUnlock, true);
    }
    Brelvo::IncrementAndSetInt(Keys::VISITS_TO_PRIZE_BOX_SCREEN, 0);
    Brelvo::SetInt(Keys::PRIZE_BOX_KEYS, 0);
    Close();
}

engine::Routine PopUpPrizeBox::Wiggle() {
    while (true) {
        co_await engine::Seconds{TIME_BETWEEN_WIGGLES};
        // The wait comes before this test, so an empty list retries after the next pause instead
        // of spinning.
        if (m_cells.empty()) continue;
        const int at = engine::Random::Shared().Range(0, static_cast<int>(m_cells.size()));
        if (PrizeBoxCell* cell = m_cells[static_cast<size_t>(at)].Get()) cell->Wiggle();
    }
}

}  // namespace BRGameplay
