#pragma once
// PrizeManager: the keys and prizes of the prize box.
//
// Completed levels give keys (every giveKeyEveryX-th level, saved as
// "prize_box_keys"); once KEYS_NEEDED_FOR_UNLOCK are held, TryDoUnlockFlow
// shows PopUpPrizeBox with the next NUMBER_OF_PRIZES coin prizes of the
// settings' prize order. The order is read from "prize_box_current_index"
// on; past its end the last repeatLastXPrizeOrder entries repeat, and every
// amount is scaled by prizeOrderScalar x (boxes collected + 1), rounded
// half to even.
//
// Settings the order cannot honour are answered, never looped on: a repeat
// span below 1 repeats the last entry, an empty prize order holds no coins
// (0), an empty cosmetic order places no item by position, and a
// giveKeyEveryX of 0 gives no keys.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core_framework/utilities/scene_singleton.h"

namespace BRGameSettings::GameSettings {
class PrizeBoxSettings;
}

namespace BRGameplay {

class PrizeManager : public BRCore::SceneSingleton<PrizeManager> {
public:
    static constexpr int NUMBER_OF_PRIZES = 9;
    static constexpr int KEYS_NEEDED_FOR_UNLOCK = 3;
    using Callback = std::function<void()>;

    void Init() override {}

    // The settings in force; null when the gameplay or prize-box record is
    // absent.
    static std::shared_ptr<const BRGameSettings::GameSettings::PrizeBoxSettings> Settings();
    bool IsEnabled() const;

    bool WillLevelGiveKey(int level) const;
    bool TryGiveKey(int level);
    int GetKeyCount() const;

    int GetWrappedPrize(int index) const;
    int GetPrizeAmountScaled(int prizeAmount) const;
    std::vector<int> GetNextUnlocks() const;
    // The opening position (0 = the first chest opened) of this visit's
    // cosmetic item; -1 for none.
    int GetCosmeticUnlockIndex() const;

    // False while a prize box is showing (the callback is not called) and
    // when none can be shown (the callback is called at once).
    bool TryDoUnlockFlow(Callback callback = {});

    // Index into an order of `size` entries, wrapped over its last
    // `repeatLast` entries past the end and clamped into it; -1 when empty.
    static int WrapIndex(int64_t index, int size, int repeatLast);
};

}  // namespace BRGameplay
