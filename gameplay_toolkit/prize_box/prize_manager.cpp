/*
 * Decides when a prize box is due and what it holds, from the game settings and saved counters.
 * Levels add keys through TryGiveKey; TryDoUnlockFlow opens the pop-up once there are enough and
 * passes it the next prizes. This code only reads the prize index and the visit count: the pop-up
 * moves both on at collect, so asking for prizes again before that gives the same list.
 */
#include "gameplay_toolkit/prize_box/prize_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core_framework/facades/brelvo.h"
#include "core_framework/save_data/core_buckets.h"
#include "game_settings/document/game_settings.h"
#include "gameplay_toolkit/prize_box/pop_up_prize_box.h"

namespace BRGameplay {

namespace {
using Keys = BRCore::BucketGameplaySubmodule;
namespace GS = BRGameSettings::GameSettings;
}  // namespace

// May return null at any level of the settings, so each caller has its own fallback.
std::shared_ptr<const GS::PrizeBoxSettings> PrizeManager::Settings() {
    auto settings = Brelvo::GetGameSettings<GS::GameSettings>();
    if (!settings || !settings->gameplaySettings) return nullptr;
    return settings->gameplaySettings->prizeBoxSettings;
}

bool PrizeManager::IsEnabled() const {
    auto s = Settings();
    return s && s->enabled;
}

bool PrizeManager::WillLevelGiveKey(int level) const {
    auto s = Settings();
    // Level 0 is a multiple of every number and is ruled out by hand. With giveKeyEveryX at 3,
    // levels 3, 6 and 9 give a key.
    if (!s || !s->enabled || level == 0) return false;
    if (s->giveKeyEveryX == 0) return false;  // no level is a multiple of 0
    return level % s->giveKeyEveryX == 0;
}

bool PrizeManager::TryGiveKey(int level) {
    if (!WillLevelGiveKey(level)) return false;
    Brelvo::IncrementAndSetInt(Keys::PRIZE_BOX_KEYS, 0);
    return true;
}

int PrizeManager::GetKeyCount() const { return Brelvo::GetInt(Keys::PRIZE_BOX_KEYS, 0); }

// With size 5 and repeatLast 2, indices 0 to 4 stay as they are, then 5, 6, 7 become 3, 4, 3.
// Index 7 takes (7 - 4 + 2 - 1) / 2 = 2 steps of 2. An empty list gives -1.
int PrizeManager::WrapIndex(int64_t index, int size, int repeatLast) {
    if (size <= 0) return -1;
    const int64_t last = size - 1;
    if (index > last) {
        // Past the end the last `span` entries repeat; a span below 1 would
        // never bring the index back, so the last entry repeats instead.
        const int64_t span = std::max(repeatLast, 1);
        const int64_t steps = (index - last + span - 1) / span;
        index -= steps * span;
    }
    // The clamp catches negative indices and a span longer than the list: size 3, span 5, index 3
    // gives -2, which becomes 0.
    return static_cast<int>(std::clamp<int64_t>(index, 0, last));
}

int PrizeManager::GetPrizeAmountScaled(int prizeAmount) const {
    auto s = Settings();
    const float scalar = s ? s->prizeOrderScalar : 1.0f;
    const int visits = Brelvo::GetInt(Keys::VISITS_TO_PRIZE_BOX_SCREEN, 0);
    // Prizes grow with each collected visit: 50 coins at scalar 1.5 are 75 on the first visit and
    // 150 on the second.
    const float scaled = static_cast<float>(prizeAmount) * scalar * static_cast<float>(visits + 1);
    // nearbyint under the default rounding mode sends halves to the even
    // neighbour.
    const float rounded = std::nearbyint(scaled);
    // Converting NaN or an out-of-range float to int is undefined, so those cases are settled
    // before the cast. NaN goes first because it would fail both comparisons.
    if (std::isnan(rounded)) return 0;
    if (rounded >= 2147483647.0f) return std::numeric_limits<int>::max();
    if (rounded <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

int PrizeManager::GetWrappedPrize(int index) const {
    auto s = Settings();
    if (!s || !s->prizeOrder) return 0;
    const auto& order = *s->prizeOrder;
    const int at = WrapIndex(index, static_cast<int>(order.size()), s->repeatLastXPrizeOrder);
    if (at < 0) return 0;  // an empty order holds no coins
    return GetPrizeAmountScaled(order[static_cast<size_t>(at)]);
}

std::vector<int> PrizeManager::GetNextUnlocks() const {
    const int first = Brelvo::GetInt(Keys::PRIZE_BOX_CURRENT_INDEX, 0);
    std::vector<int> prizes;
    prizes.reserve(NUMBER_OF_PRIZES);
    for (int i = 0; i < NUMBER_OF_PRIZES; ++i) prizes.push_back(GetWrappedPrize(first + i));
    return prizes;
}

// Gives the opening position of the cosmetic, counted from 0. The pop-up compares it with its own
// index, which starts at 0, so -1 matches no chest.
int PrizeManager::GetCosmeticUnlockIndex() const {
    auto s = Settings();
    if (!s || !s->cosmeticUnlockOrder) return -1;
    const auto& order = *s->cosmeticUnlockOrder;
    const int visits = Brelvo::GetInt(Keys::VISITS_TO_PRIZE_BOX_SCREEN, 0);
    const int at = WrapIndex(visits, static_cast<int>(order.size()), s->repeatLastCosmeticUnlockOrder);
    return at < 0 ? -1 : order[static_cast<size_t>(at)];
}

// Returns true only if a box was opened. The callback goes to the pop-up in that case and runs at
// once if no box is due or none could be made; while a box is already showing, it is not run.
bool PrizeManager::TryDoUnlockFlow(Callback callback) {
    if (PopUpPrizeBox::IsShowing()) return false;
    if (IsEnabled() && GetKeyCount() >= KEYS_NEEDED_FOR_UNLOCK) {
        if (auto* popup = BRCore::UI::PopUpBase::ShowPopup<PopUpPrizeBox>(PopUpPrizeBox::TEMPLATE_NAME, callback)) {
            popup->Config(GetNextUnlocks());
            return true;
        }
    }
    if (callback) callback();
    return false;
}

}  // namespace BRGameplay
