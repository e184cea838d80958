#pragma once
// How a level index past the end of a level list maps back into it: with n
// levels and a loop buffer b, an index i >= n becomes
// (n - b) + ((i - n) mod b), so the last b levels repeat in order
// (n = 10, b = 3: 10 -> 7, 11 -> 8, 12 -> 9, 13 -> 7).
//
// The buffer is kept to [1, n] here (0 would divide by zero, more than n
// would reach before the list), and a negative index or an empty list maps
// to -1: there is no such level.

#include <algorithm>

namespace BRGameplay {

constexpr int LoopedLevelIndex(int levelIndex, int levelCount, int loopedLevelBuffer) {
    if (levelCount <= 0 || levelIndex < 0) return -1;
    if (levelIndex < levelCount) return levelIndex;
    const int b = std::clamp(loopedLevelBuffer, 1, levelCount);
    return (levelCount - b) + (levelIndex - levelCount) % b;
}

}  // namespace BRGameplay
