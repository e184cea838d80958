#pragma once
// ExpData: an experience table, one row per level: the experience that ends
// the level (nextLevelXP) and the reward for reaching it.

#include <cstdint>
#include <vector>

#include "engine/content/asset.h"

namespace BRGameplay {

class ExpData : public engine::Asset {
public:
    struct LevelData {
        int32_t nextLevelXP = 0;
        int32_t reward = 0;
        void Reflect(engine::Fields& fields);
    };

    std::vector<LevelData> levelData;

    void Reflect(engine::Fields& fields) override;
};

}  // namespace BRGameplay
