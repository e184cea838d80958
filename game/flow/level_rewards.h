#pragma once
// LevelRewards: what a completed level gives besides the next level.
//
//   GiveKey  at the level's completion: a prize-box key when the level
//            (counted from 1) is one that gives keys.
//   Run      on the level-complete screen: the progress-reward pop-up fills
//            the bar towards the next hard hat; then, with enough keys, the
//            prize box; then `done`. Each step that does not show goes on at
//            once, so `done` always runs (once).
//
// Both act only where the main scene has the reward managers (its
// "Rewards" object); without them the level goes on at once.

#include <functional>

namespace OilField {

class LevelRewards {
public:
    static void GiveKey(int completedLevelIndex);
    static void Run(int completedLevelIndex, std::function<void()> done);
};

}  // namespace OilField
